/*
 * Exposes the build's version macro as a view, without copying it.
 */
#include "engine/core/Application.h"

#include "engine/core/ApplicationVersion.h"

namespace powder {

std::string_view Application::Version() {
    return POWDER_APPLICATION_VERSION;
}

} // namespace powder
