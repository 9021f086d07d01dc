#pragma once

#include <map>
#include <string>

namespace powder {

/// Short labels for large numbers: 1500 as "1.5K", 1234567 as "1.23M".
class AbbrevationUtility {
public:
    /// Threshold to suffix, 10^3 ("K") up to 10^93 ("ZZ"), one step of 10^3 per row.
    static const std::map<double, std::string> Abbrevations;

    /// The number over the largest threshold it reaches, cut to three significant digits (four from 100 up) and
    /// followed by the suffix, lower-cased unless `capital`; below 1000, the number cut to one decimal. The sign
    /// is kept in front and does not count as a digit.
    static std::string AbbreviateNumber(float number, bool capital = true);
    static std::string AbbreviateNumber(double number, bool capital = true);
};

} // namespace powder
