#pragma once

namespace powder {

/// Keeps every shared library loaded now mapped for the rest of the process, even after its last user closes it.
///
/// Called once a graphics context exists: the GL driver that the context loaded then stays in memory after the
/// context ends, so the leak checker of the sanitizer build can name the driver in what it reports (and the
/// suppressions match it by library name), instead of showing addresses of a library already gone.
void KeepLoadedLibraries();

} // namespace powder
