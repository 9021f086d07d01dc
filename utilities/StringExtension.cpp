/*
 * Expands place holders in one pass from left to right. Format looks for braces, lets ReadItem
 * parse the text up to the closing one, then renders the chosen argument and pads it. What
 * ReadItem rejects is copied one character at a time, so a valid place holder further on is still
 * found: "{a{0}" with the argument 5 gives "{a5".
 */
#include "utilities/StringExtension.h"

#include <charconv>

namespace powder {

namespace {

/// Reads "index[,alignment][:format]"; false when it is not a well-formed place holder for these arguments.
bool ReadItem(std::string_view item, std::size_t argumentCount, std::size_t& index, int& alignment,
              std::string_view& format) {
    // The first colon ends the head, so a comma after it belongs to the format. "0,-6:F2" splits
    // into index 0, alignment -6 and format "F2".
    const std::size_t colon = item.find(':');
    format = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    std::string_view head = item.substr(0, colon);
    const std::size_t comma = head.find(',');
    std::string_view indexText = head.substr(0, comma);
    alignment = 0;
    if (comma != std::string_view::npos) {
        std::string_view alignText = head.substr(comma + 1);
        while (!alignText.empty() && alignText.front() == ' ') {
            alignText.remove_prefix(1);
        }
        const auto result = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
        // The end pointer must reach the end of the text, or "5x" would pass as 5.
        if (alignText.empty() || result.ec != std::errc() || result.ptr != alignText.data() + alignText.size()) {
            return false;
        }
    }
    while (!indexText.empty() && indexText.back() == ' ') {
        indexText.remove_suffix(1);
    }
    const auto result = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    return !indexText.empty() && result.ec == std::errc() && result.ptr == indexText.data() + indexText.size() &&
           index < argumentCount;
}

} // namespace

std::string StringExtension::Format(std::string_view value, const std::vector<internal::FormatArgument>& args) {
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        // Doubled braces are taken before place holders, so "{{0}}" comes out as "{0}" and no
        // argument is read.
        if ((c == '{' || c == '}') && i + 1 < value.size() && value[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = value.find('}', i + 1);
            std::size_t index = 0;
            int alignment = 0;
            std::string_view format;
            if (close != std::string_view::npos &&
                ReadItem(value.substr(i + 1, close - i - 1), args.size(), index, alignment, format)) {
                std::string text = internal::ApplyFormat(args[index], format);
                const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
                const std::size_t length = internal::CharacterCount(text);
                // Text as long as the width or longer is left whole; with alignment -5, a length
                // of 3 gets two spaces on the right.
                if (length < width) {
                    const std::string padding(width - length, ' ');
                    text = alignment < 0 ? text + padding : padding + text;
                }
                out += text;
                // Continues behind the place holder, so braces inside the inserted text are not
                // expanded again.
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace powder
