/*
 * Puts spaces between the words of run-together text, so "HTTPServer" becomes "HTTP Server".
 * AddSpaces decodes the UTF-8 input into code points, compares the letter case of neighbours and
 * copies the original bytes of each, so even invalid bytes come through unchanged.
 */
#include "utilities/StringUtils.h"

#include <locale>
#include <vector>

namespace powder {

namespace {

// Offset and length count bytes of the decoded text, which must still be there when they are used
// to cut it.
struct CodePoint {
    char32_t value;
    std::size_t offset;
    std::size_t length;
};

/// Decodes UTF-8; a byte that starts no valid sequence stands for itself.
std::vector<CodePoint> Decode(std::string_view text) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A sequence cut off by the end of the text counts as a single byte, which keeps the loop
        // below within bounds.
        if (i + length > text.size()) {
            length = 1;
        }
        // The mask drops the length bits of the lead byte: C3 A9 gives 3, then (3 << 6) | 0x29 =
        // 0xE9.
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Only the lead byte is consumed here; the byte that broke the sequence is decoded
            // afresh.
            if ((next & 0xC0) != 0x80) {
                length = 1;
                value = lead;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        out.push_back(CodePoint{value, i, length});
        i += length;
    }
    return out;
}

/// Letter cases beyond ASCII come from the C.UTF-8 locale's tables, when the system has that locale.
const std::ctype<wchar_t>* UnicodeCase() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            // Static because the facet pointer is valid only while a locale holding it exists.
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (const std::runtime_error&) {
            return nullptr;
        }
    }();
    return facet;
}

bool Is(std::ctype_base::mask kind, char32_t c) {
    if (c < 0x80) {
        return kind == std::ctype_base::upper ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z');
    }
    const std::ctype<wchar_t>* facet = UnicodeCase();
    // Four-byte sequences can decode to values above 0x10FFFF, which are kept from the facet.
    // Without a facet, a character beyond ASCII is neither upper nor lower case.
    return facet != nullptr && c <= 0x10FFFF && facet->is(kind, static_cast<wchar_t>(c));
}

bool IsUpper(char32_t c) {
    return Is(std::ctype_base::upper, c);
}

bool IsLower(char32_t c) {
    return Is(std::ctype_base::lower, c);
}

} // namespace

std::string StringUtils::AddSpaces(std::string_view inputString) {
    const std::vector<CodePoint> points = Decode(inputString);
    std::string out;
    out.reserve(inputString.size() + inputString.size() / 4);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CodePoint& p = points[i];
        // A capital starts a word after a lower-case letter or before one, the latter ending a run
        // of capitals: "myURLParser" becomes "my URL Parser".
        if (i > 0 && IsUpper(p.value) &&
            (IsLower(points[i - 1].value) || (i + 1 < points.size() && IsLower(points[i + 1].value)))) {
            out += ' ';
        }
        out.append(inputString.substr(p.offset, p.length));
    }
    return out;
}

} // namespace powder
