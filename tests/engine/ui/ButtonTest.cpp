/*
 * Checks that Button::Click raises its listeners in the order they were added, returns whether it
 * did so, and does nothing while the button is unusable.
 */
#include "engine/ui/Button.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

TEST(Button, ClickRaisesTheListenersInOrderWhileUsable) {
    Engine engine;
    Button& button = *engine.GetScene().CreateObject("button").AddComponent<Button>();
    std::vector<int> calls;
    // Kept in a variable because Remove needs the same handler that was given to Add.
    const Event<>::Handler second = [&calls] { calls.push_back(2); };
    button.onClick.Add([&calls] { calls.push_back(1); });
    button.onClick.Add(second);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    button.onClick.Remove(second);
    calls.clear();
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<int>{1}));

    struct Case {
        bool interactable;
        bool enabled;
        bool active;
    };
    // Each case turns off just one condition and sets all three again, so the one before is
    // restored and the refusal can be traced to a single cause.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        button.interactable = c.interactable;
        button.SetEnabled(c.enabled);
        button.GetSceneObject().SetActive(c.active);
        calls.clear();
        EXPECT_FALSE(button.Click());
        EXPECT_TRUE(calls.empty());
    }
}

} // namespace
} // namespace powder
