#pragma once

#include <functional>
#include <string>

namespace powder::testing {

/// Runs check where file permissions hold: directly for an ordinary user, and for root (which ignores them, as
/// in CI) in a forked child that has given up root for the "nobody" user. check returns an empty string when
/// it passes, else what went wrong; the result is that text, or a note of how the child ended.
std::string RunWithoutPrivileges(const std::function<std::string()>& check);

} // namespace powder::testing
