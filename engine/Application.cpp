/*
 * Exposes POWDER_APPLICATION_VERSION as a string view, so callers get no owning copy.
 */
#include "engine/Application.h"

#include "powder/ApplicationVersion.h"

namespace powder {

std::string_view Application::Version() {
    return POWDER_APPLICATION_VERSION;
}

} // namespace powder
