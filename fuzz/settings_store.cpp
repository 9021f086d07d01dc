// Feeds any bytes to the settings store as its file. Whatever loads must save and load back to the same values.

#include "engine/assets/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    powder::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = powder::fuzz::ScratchFolder() / "settings";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "settings.json";
    powder::fuzz::WriteBytes(path, data, size);

    powder::SettingsStore store(path);
    store.Load();
    if (!store.Save()) {
        return 0;
    }
    // What was saved loads back whole: saving it again writes the same text.
    const std::string saved = Read(path);
    powder::SettingsStore again(path);
    again.Load();
    Require(again.Save());
    Require(Read(path) == saved);
    return 0;
}
