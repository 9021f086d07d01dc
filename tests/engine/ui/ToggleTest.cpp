/*
 * Follows one Toggle through a series of changes and checks which of them reach the listener and
 * with what value.
 */
#include "engine/ui/Toggle.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

TEST(Toggle, ValueChangesRaiseTheNewValueOnlyWhenItChanges) {
    Engine engine;
    Toggle& toggle = *engine.GetScene().CreateObject("toggle").AddComponent<Toggle>();
    EXPECT_TRUE(toggle.IsOn());
    std::vector<bool> seen;
    toggle.onValueChanged.Add([&seen](bool value) { seen.push_back(value); });

    toggle.SetIsOn(true);
    EXPECT_TRUE(seen.empty()) << "setting the value it has raises nothing";
    toggle.SetIsOn(false);
    EXPECT_TRUE(toggle.Click());
    toggle.SetIsOnWithoutNotify(false);
    // SetIsOn(false) and the click back to on were reported; the silent change to false was not,
    // though it did take effect.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle.IsOn());

    // A refused click must leave both the value and the list of reports as they were.
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
} // namespace powder
