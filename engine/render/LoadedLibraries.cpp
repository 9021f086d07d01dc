#include "engine/render/LoadedLibraries.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace powder {

void KeepLoadedLibraries() {
#ifndef __EMSCRIPTEN__
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            // The program itself and the kernel's vDSO have no file to open.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // Opened outside the walk, which holds the loader's lock. NOLOAD only takes what is already there; NODELETE
    // keeps it mapped for good. The handles are never closed, on purpose.
    for (const std::string& name : names) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
    // A browser's module is one program, with no shared libraries to keep.
}

} // namespace powder
