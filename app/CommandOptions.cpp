#include "app/CommandOptions.h"

#include "app/RenderCommand.h"
#include "engine/core/CharConv.h"

#include <charconv>
#include <cmath>

namespace powder {

std::string Quoted(const std::string& value) {
    return "'" + value + "'";
}

CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high, const std::string& unit) {
    const std::string rule = (unit.empty() ? std::string("a whole number") : "a whole number of " + unit) + " from " +
                             std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, rule](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || value < low || value > high) {
                return Quoted(text) + " is not " + rule;
            }
            return {};
        },
        "");
}

CLI::Validator PositiveSeconds(float high, const std::string& highText) {
    const std::string rule = "a number of seconds greater than 0 and at most " + highText;
    return CLI::Validator(
        [high, rule](std::string& text) -> std::string {
            float value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = FromChars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0 || value > high) {
                return Quoted(text) + " is not " + rule;
            }
            return {};
        },
        "");
}

CLI::Validator PictureSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            RenderOptions probe;
            return ParseSize(text, probe) ? std::string() : Quoted(text) + " is not WxH with sizes 1 to 8192";
        },
        "");
}

CLI::Validator NonEmpty(const std::string& what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            return text.empty() ? "an empty value is not " + what : std::string();
        },
        "");
}

} // namespace powder
