/*
 * Subscribes a recorder to the events of three event assets, with no, one and two arguments, and
 * checks that Invoke passes its arguments on to the subscribers. The shared list of calls also
 * shows that a removed handler is no longer reached.
 */
#include "utilities/ScriptableEvent.h"

#include "utilities/ScriptableEventInt.h"
#include "utilities/ScriptableEventIntInt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

TEST(ScriptableEvent, InvokeRaisesTheEventOfEachAsset) {
    ScriptableEvent plain;
    ScriptableEventInt withInt;
    ScriptableEventIntInt withTwo;
    plain.Invoke();
    withInt.Invoke(1);
    withTwo.Invoke(1, 2); // no subscribers: nothing happens

    std::vector<std::string> calls;
    plain.Event.AddForever([&calls] { calls.push_back("plain"); });
    withInt.Event.AddForever([&calls](int v) { calls.push_back("int " + std::to_string(v)); });
    // Kept in a named variable because Remove is later given the same handler that was added.
    const Event<int, int>::Handler pair = [&calls](int a, int b) {
        calls.push_back("pair " + std::to_string(a) + " " + std::to_string(b));
    };
    withTwo.Event.AddForever(pair);
    plain.Invoke();
    withInt.Invoke(5);
    withTwo.Invoke(3, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "int 5", "pair 3 4"}));

    withTwo.Event.Remove(pair);
    withTwo.Invoke(7, 8);
    EXPECT_EQ(calls.size(), 3u) << "a removed subscriber hears nothing more";
}

} // namespace
} // namespace powder
