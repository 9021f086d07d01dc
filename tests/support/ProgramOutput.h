#pragma once

#include <string>

namespace powder::testing {

/// What a command prints, run through a shell: for tests that run the program as a process of its own.
std::string ProgramOutput(const std::string& command);

} // namespace powder::testing
