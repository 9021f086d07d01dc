#include "utilities/AbbrevationUtility.h"

#include "utilities/TextFormat.h"

#include <cctype>
#include <cmath>
#include <string_view>

namespace powder {

namespace {

std::map<double, std::string> MakeTable() {
    const char* suffixes[] = {"K",  "M",  "B",  "T",  "Q",  "AA", "BB", "CC", "DD", "EE", "FF",
                              "GG", "HH", "II", "JJ", "KK", "LL", "MM", "NN", "OO", "PP", "QQ",
                              "RR", "SS", "TT", "UU", "VV", "WW", "XX", "YY", "ZZ"};
    std::map<double, std::string> table;
    for (int k = 1; k <= 31; ++k) {
        // Read from text, so that each threshold is the double nearest the power of ten, as a literal would be.
        table.emplace(std::stod("1e" + std::to_string(3 * k)), suffixes[k - 1]);
    }
    return table;
}

/// `text` (the quotient) cut to its digits and followed by the suffix.
std::string Shorten(std::string text, std::string suffix, bool capital) {
    std::string sign;
    if (text.starts_with('-')) {
        // The sign stands apart, so that negative numbers keep as many digits as positive ones.
        sign = "-";
        text.erase(0, 1);
    }
    std::size_t keep = 4;
    const std::size_t point = text.find('.');
    const std::size_t comma = text.find(',');
    if ((point != std::string::npos && point >= 3) ||
        (point == std::string::npos && comma != std::string::npos && comma >= 3)) {
        keep = 5;
    }
    text = text.substr(0, keep);
    if (!capital) {
        for (char& c : suffix) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    std::string out = sign + text + suffix;
    for (char& c : out) {
        if (c == ',') {
            c = '.';
        }
    }
    return out;
}

/// Below the first threshold: one decimal kept, cut rather than rounded.
std::string Small(const std::string& text) {
    std::size_t point = text.find(',');
    if (point == std::string::npos) {
        point = text.find('.');
    }
    if (point == std::string::npos) {
        return text;
    }
    return text.substr(0, point + 2);
}

} // namespace

const std::map<double, std::string> AbbrevationUtility::Abbrevations = MakeTable();

std::string AbbrevationUtility::AbbreviateNumber(double number, bool capital) {
    for (auto it = Abbrevations.rbegin(); it != Abbrevations.rend(); ++it) {
        if (std::fabs(number) >= it->first) {
            return Shorten(internal::FormatInvariant(number / it->first), it->second, capital);
        }
    }
    return Small(internal::FormatInvariant(number));
}

std::string AbbrevationUtility::AbbreviateNumber(float number, bool capital) {
    const double wide = number;
    for (auto it = Abbrevations.rbegin(); it != Abbrevations.rend(); ++it) {
        if (std::fabs(wide) >= it->first) {
            return Shorten(internal::FormatInvariant(wide / it->first), it->second, capital);
        }
    }
    return Small(internal::FormatInvariant(number));
}

} // namespace powder
