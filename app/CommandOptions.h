#pragma once

// Rules that several commands' options share. For the commands' own files only: it brings in CLI11.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace powder {

constexpr std::uint64_t maxFrames = 10'000'000;
constexpr float maxFrameLength = 1.0f;
constexpr const char* maxFrameLengthText = "1";
constexpr std::uint64_t maxAttempts = 1000;
constexpr float maxTimeLimit = 3600.0f;
constexpr const char* maxTimeLimitText = "3600";

/// The value as the error messages show it: in single quotes.
std::string Quoted(const std::string& value);
/// A whole number from `low` to `high`, both included, of `unit` ("frames"; empty for a plain number).
CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high, const std::string& unit);
/// A finite number of seconds greater than 0 and at most `high` (written `highText`).
CLI::Validator PositiveSeconds(float high, const std::string& highText);
/// A picture or window size, WxH, each from 1 to 8192.
CLI::Validator PictureSize();
/// Any value but an empty one, which would otherwise silently mean none: `what` names what is expected ("a
/// recording file").
CLI::Validator NonEmpty(const std::string& what);

} // namespace powder
