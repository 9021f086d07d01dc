/*
 * Checks where AddSpaces puts a space when it splits a joined name into words, first for ASCII
 * names and then for UTF-8 letters of more than one byte.
 */
#include "utilities/StringUtils.h"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>

namespace powder {
namespace {

TEST(StringUtils, AddSpacesSplitsNamesIntoWords) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A capital after the first character gets a space when a lower-case letter stands on either
    // side of it. In "aBCd" the B follows a lower-case letter and the C precedes one, giving "a B
    // Cd"; in "ABC" neither holds, so nothing is added.
    const Case cases[] = {
        {"PowderController", "Powder Controller"},
        {"HTMLParser", "HTML Parser"},
        {"Powder", "Powder"},
        {"powderController", "powder Controller"},
        {"ABC", "ABC"},
        {"ABc", "A Bc"},
        {"aBCd", "a B Cd"},
        {"Level2Door", "Level2 Door"},
        {"Level2door", "Level2door"},
        {"AnalyticsController_AB", "Analytics Controller_AB"},
        {"", ""},
        {"A", "A"},
        {"Already Spaced", "Already  Spaced"}, // the rule looks only at letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::AddSpaces(c.input), c.expected) << c.input;
    }
}

TEST(StringUtils, AddSpacesKnowsLettersBeyondAscii) {
    // Constructing a locale the system lacks throws std::runtime_error, which skips the test
    // rather than failing it.
    try {
        std::locale probe("C.UTF-8");
        (void)probe;
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "the system has no C.UTF-8 locale";
    }
    EXPECT_EQ(StringUtils::AddSpaces("\xC3\xA4rgerWeg"), "\xC3\xA4rger Weg");                 // "ärgerWeg"
    EXPECT_EQ(StringUtils::AddSpaces("gro\xC3\x9F\xC3\x84pfel"), "gro\xC3\x9F \xC3\x84pfel"); // "großÄpfel"
    EXPECT_EQ(StringUtils::AddSpaces("\xCE\xA9mega"), "\xCE\xA9mega") << "a leading capital gets no space";
}

} // namespace
} // namespace powder
