#include "game/OfflineTimeTracker.h"

#include "TempFolder.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace powder {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

/// The settings store's default file, for the first use of the store in this program: never the player's.
SettingsStore& TestStore(const std::filesystem::path& file) {
    ::setenv("POWDER_SETTINGS_PATH", file.c_str(), 1);
    // The variable has to be set before this call, since the shared store takes its default path
    // at first use.
    return SettingsStore::Instance();
}

/// Points the settings store at an empty file of the test's own, and off it again after.
class TestSettings {
public:
    // The folder is declared before the store because its path is needed to initialise the
    // reference.
    TestSettings() : store(TestStore(folder.path / "settings.json")) {
        store.SetPath(folder.path / "settings.json");
        store.DeleteAll();
    }
    ~TestSettings() {
        store.DeleteAll();
        store.SetPath(folder.path / "settings.json");
    }
    // A copy's destructor would wipe the shared store while the original is still in use.
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

    TempFolder folder;
    SettingsStore& store;
};

const Clock::TimePoint morning{sys_days{December / 23 / 2026} + 10h};

OfflineTimeTracker& CreateTracker(Engine& engine) {
    return *engine.GetScene().CreateObject("tracker").AddComponent<OfflineTimeTracker>();
}

TEST(OfflineTimeTracker, TheFirstRunHasNoOfflineTime) {
    TestSettings settings;
    Clock::Override clock(morning);
    Engine engine;
    LogCapture capture;
    const OfflineTimeTracker& tracker = CreateTracker(engine);
    EXPECT_EQ(tracker.ApplicationOfflineTimeSeconds(), 0.0f);
    EXPECT_EQ(tracker.ApplicationOfflineTimeHours(), 0.0f);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].text, "ApplicationCloseTime hasn't key");
    EXPECT_EQ(capture.entries[0].level, Log::Level::Info);
}

TEST(OfflineTimeTracker, APauseAtTenAndACreationAtHalfPastTwelveGiveNineThousandSeconds) {
    TestSettings settings;
    Clock::Override clock(morning);
    {
        Engine engine;
        const Engine::Scope use(engine);
        CreateTracker(engine);
        LogCapture capture;
        engine.RunFrame(0.02f);
        engine.RaiseApplicationPause(false);
        EXPECT_FALSE(SettingsStore::Instance().HasKey("ApplicationCloseTime")) << "a resume writes nothing";
        engine.RaiseApplicationPause(true);
        ASSERT_EQ(capture.entries.size(), 1u);
        EXPECT_EQ(capture.entries[0].text, "App Close");
    }
    // Saved at once: a store reading the file sees the close time in the invariant culture's form.
    SettingsStore reread(settings.folder.path / "settings.json");
    reread.Load();
    EXPECT_EQ(reread.GetString("ApplicationCloseTime"), "12/23/2026 10:00:00");

    clock.Set(morning + 2h + 30min);
    Engine engine;
    LogCapture capture;
    const OfflineTimeTracker& tracker = CreateTracker(engine);
    EXPECT_EQ(tracker.ApplicationOfflineTimeSeconds(), 9000.0f);
    EXPECT_EQ(tracker.ApplicationOfflineTimeHours(), 2.5f);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].text, "close time (sec) = 12/23/2026 10:00:00");
}

TEST(OfflineTimeTracker, ACloseTimeNotYetReachedOrDamagedGivesNoOfflineTime) {
    struct Case {
        std::string stored;
        Log::Level level;
    };
    const Case cases[] = {{"12/23/2026 11:00:00", Log::Level::Info},
                          {"yesterday", Log::Level::Warning},
                          {"13/01/2026 10:00:00", Log::Level::Warning}};
    for (const Case& c : cases) {
        TestSettings settings;
        settings.store.SetString("ApplicationCloseTime", c.stored);
        ASSERT_TRUE(settings.store.Save());
        Clock::Override clock(morning);
        // The engine's own store reads the file.
        Engine engine;
        LogCapture capture;
        const OfflineTimeTracker& tracker = CreateTracker(engine);
        EXPECT_EQ(tracker.ApplicationOfflineTimeSeconds(), 0.0f) << c.stored;
        ASSERT_EQ(capture.entries.size(), 1u) << c.stored;
        EXPECT_EQ(capture.entries[0].level, c.level) << c.stored;
    }
}

TEST(OfflineTimeTracker, CloseTimesReadInTheGeneralForm) {
    const sys_days day{December / 23 / 2026};
    // The month comes first and may have one digit, as may day and hour: "1/2/2026" is January 2.
    // The date must exist, so February 29 passes in 2024 but not in 2026. Hour 24, a two-digit
    // year, missing seconds and a trailing space are each refused, so the whole text has to match.
    const std::pair<std::string, std::optional<Clock::TimePoint>> cases[] = {
        {"12/23/2026 10:00:00", Clock::TimePoint{day + 10h}},
        {"1/2/2026 3:04:05", Clock::TimePoint{sys_days{January / 2 / 2026} + 3h + 4min + 5s}},
        {"02/29/2024 23:59:59", Clock::TimePoint{sys_days{February / 29 / 2024} + 23h + 59min + 59s}},
        {"02/29/2026 00:00:00", std::nullopt},
        {"12/23/2026 24:00:00", std::nullopt},
        {"12/23/26 10:00:00", std::nullopt},
        {"12/23/2026 10:00", std::nullopt},
        {"12/23/2026 10:00:00 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(OfflineTimeTracker::ParseCloseTime(text), expected) << '"' << text << '"';
    }
}

} // namespace
} // namespace powder
