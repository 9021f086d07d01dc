#include "game/PlayerPrefsUtils.h"

#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace powder {
namespace {

/// An engine whose settings live only in memory.
class PrefsFixture {
public:
    PrefsFixture() : store(engine.SetSettings(std::make_unique<SettingsStore>("unused-settings.json"))) {}
    Engine engine;
    Engine::Scope use{engine};
    SettingsStore& store;
};

TEST(PlayerPrefsUtils, DoublesRoundTripExactlyAsText) {
    PrefsFixture f;
    const double values[] = {0.0,
                             -0.0,
                             0.1,
                             1.0 / 3.0,
                             -1e300,
                             5e-324,
                             123456789.125,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        PlayerPrefsUtils::SetDouble("time", value);
        EXPECT_TRUE(f.store.HasKey("time"));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(PlayerPrefsUtils::GetDouble("time", 7)),
                  std::bit_cast<std::uint64_t>(value))
            << f.store.GetString("time");
    }
    PlayerPrefsUtils::SetDouble("time", 0.1);
    EXPECT_EQ(f.store.GetString("time"), "0.1");
    PlayerPrefsUtils::SetDouble("time", std::nan(""));
    EXPECT_TRUE(std::isnan(PlayerPrefsUtils::GetDouble("time", 7)));
}

TEST(PlayerPrefsUtils, AMissingKeyGivesTheDefaultQuietly) {
    PrefsFixture f;
    LogCapture log;
    EXPECT_EQ(PlayerPrefsUtils::GetDouble("absent", 2.5), 2.5);
    EXPECT_TRUE(log.entries.empty());
}

TEST(PlayerPrefsUtils, TextThatDoesNotParseGivesTheDefaultAndAnError) {
    PrefsFixture f;
    struct Case {
        const char* text;
        bool parses;
        double value;
    };
    const Case cases[] = {{"abc", false, 0},    {"1.5x", false, 0}, {"", false, 0},       {"1,5", false, 0},
                          {" 2.5 ", true, 2.5}, {"+4", true, 4},    {"-1e3", true, -1000}};
    for (const Case& c : cases) {
        f.store.SetString("close", c.text);
        LogCapture log;
        const double read = PlayerPrefsUtils::GetDouble("close", -7);
        EXPECT_EQ(read, c.parses ? c.value : -7) << '"' << c.text << '"';
        if (c.parses) {
            EXPECT_TRUE(log.entries.empty()) << c.text;
        } else {
            ASSERT_EQ(log.entries.size(), 1u) << c.text;
            EXPECT_EQ(log.entries[0].level, Log::Level::Error);
            EXPECT_EQ(log.entries[0].text, "PlayerPrefsUtils - GetDouble: Key 'close' try parse error.");
        }
    }
    f.store.SetInt("close", 3);
    LogCapture log;
    EXPECT_EQ(PlayerPrefsUtils::GetDouble("close", -7), -7) << "a value stored as an integer is no text";
    EXPECT_EQ(log.entries.size(), 1u);
}

} // namespace
} // namespace powder
