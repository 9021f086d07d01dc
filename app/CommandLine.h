#pragma once

#include <ostream>

namespace powder {

/// The `powder` program: parses the command line, runs the chosen subcommand and returns the exit status.
/// Help and version go to `out` with status 0; usage errors go to `err`, naming the option, the value and the
/// rule, with status 2.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace powder
