#include "flow/SavedProgress.h"

#include "engine/assets/SettingsStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::TempFolder;

TEST(SavedProgress, KeepsEachLevelsFewestGrainsAndFastestWinApart) {
    TempFolder folder;
    SettingsStore store(folder / "store.json");
    SavedProgress progress(store);
    EXPECT_FALSE(progress.Completed("Trail"));
    struct Win {
        int grains;
        double seconds;
        bool first, fewer, faster;
        SavedProgress::Best best;
    };
    const Win wins[] = {
        {300, 8.0, true, true, true, {300, 8.0}},
        {250, 9.5, false, true, false, {250, 8.0}},
        {280, 6.25, false, false, true, {250, 6.25}},
        {400, 12.0, false, false, false, {250, 6.25}},
    };
    for (const Win& win : wins) {
        const SavedProgress::Recorded recorded = progress.RecordWin("Trail", win.grains, win.seconds);
        EXPECT_EQ(recorded.first, win.first) << win.grains;
        EXPECT_EQ(recorded.fewerGrains, win.fewer) << win.grains;
        EXPECT_EQ(recorded.faster, win.faster) << win.grains;
        EXPECT_EQ(recorded.best, win.best) << win.grains;
        EXPECT_EQ(progress.BestOf("Trail"), win.best);
    }
    EXPECT_FALSE(progress.Completed("Door and plate")) << "levels are kept apart";

    // Each win is saved: the store read again from its file holds it.
    SettingsStore reread(folder / "store.json");
    reread.Load();
    EXPECT_EQ(SavedProgress(reread).BestOf("Trail"), (SavedProgress::Best{250, 6.25}));
}

TEST(SavedProgress, ADamagedEntryCountsAsNone) {
    TempFolder folder;
    SettingsStore store(folder / "store.json");
    SavedProgress progress(store);
    const char* damaged[] = {
        "",
        "grains 12",
        "grains x seconds 2",
        "grains -3 seconds 2",
        "grains 12 seconds -1",
        "grains 12 seconds nan",
        "grains 12 seconds inf",
        "grains 12 seconds 2 and more",
        "grains 999999999999 seconds 2",
        "grains 12 seconds 1e300",
        "seconds 2 grains 12",
    };
    for (const char* text : damaged) {
        store.SetString(SavedProgress::KeyOf("Trail"), text);
        EXPECT_FALSE(progress.BestOf("Trail")) << '"' << text << '"';
    }
    store.SetInt(SavedProgress::KeyOf("Trail"), 5);
    EXPECT_FALSE(progress.BestOf("Trail")) << "stored as another type";
    // A win over a damaged entry is the level's first.
    EXPECT_TRUE(progress.RecordWin("Trail", 10, 3.0).first);
    EXPECT_EQ(progress.BestOf("Trail"), (SavedProgress::Best{10, 3.0}));
}

TEST(SavedProgress, TextReadsBackExactly) {
    for (const SavedProgress::Best best : {SavedProgress::Best{0, 0.0}, SavedProgress::Best{184, 6.2},
                                           SavedProgress::Best{12, 1.0 / 3.0}, SavedProgress::Best{7, 86399.5}}) {
        EXPECT_EQ(SavedProgress::Parse(SavedProgress::Text(best)), best) << SavedProgress::Text(best);
    }
}

TEST(SavedProgress, SoundIsOnUntilSwitchedOffAndTheChoiceIsSaved) {
    TempFolder folder;
    SettingsStore store(folder / "store.json");
    SavedProgress progress(store);
    EXPECT_TRUE(progress.SoundOn());
    progress.SetSoundOn(false);
    EXPECT_FALSE(progress.SoundOn());
    SettingsStore reread(folder / "store.json");
    reread.Load();
    EXPECT_FALSE(SavedProgress(reread).SoundOn());
    store.SetString(SavedProgress::soundKey, "off");
    EXPECT_TRUE(progress.SoundOn()) << "a damaged setting counts as none: on";
}

} // namespace
} // namespace powder
