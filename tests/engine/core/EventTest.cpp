#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnFire(int value) { log->push_back(name + std::to_string(value)); }
    void OnOther(int value) { log->push_back(name + "other" + std::to_string(value)); }
};

TEST(Event, HandlersRunInOrderAddedAndRaisingEmptyDoesNothing) {
    Event<int> event;
    event.Raise(1);
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    event.Add(Delegate<void(int)>::Bind<&Listener::OnFire>(&a));
    event.Add(Delegate<void(int)>::Bind<&Listener::OnFire>(&b));
    event.Add([&log](int v) { log.push_back("lambda" + std::to_string(v)); });
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "lambda2"}));
}

TEST(Event, MemberHandlersEqualByObjectAndMethodAndRemoveTakesTheLastEqualOne) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    using D = Delegate<void(int)>;
    EXPECT_TRUE(D::Bind<&Listener::OnFire>(&a) == D::Bind<&Listener::OnFire>(&a));
    EXPECT_FALSE(D::Bind<&Listener::OnFire>(&a) == D::Bind<&Listener::OnFire>(&b));
    EXPECT_FALSE(D::Bind<&Listener::OnFire>(&a) == D::Bind<&Listener::OnOther>(&a));

    Event<int> event;
    event += D::Bind<&Listener::OnFire>(&a);
    event += D::Bind<&Listener::OnOther>(&a);
    event += D::Bind<&Listener::OnFire>(&a);
    event -= D::Bind<&Listener::OnFire>(&a);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "aother1"})) << "the last equal handler goes, the first stays";
    event -= D::Bind<&Listener::OnFire>(&b); // never added: nothing happens
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, LambdaHandlersEqualOnlyTheirCopies) {
    int calls = 0;
    Delegate<void()> first = [&calls] { ++calls; };
    Delegate<void()> same = first;
    Delegate<void()> lookalike = [&calls] { ++calls; };
    EXPECT_TRUE(first == same);
    EXPECT_FALSE(first == lookalike);
    Event<> event;
    event += first;
    event -= lookalike;
    event.Raise();
    EXPECT_EQ(calls, 1);
    event -= same;
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, RaiseWalksTheListAsItWasWhenTheRaiseBegan) {
    Event<> event;
    std::vector<std::string> log;
    Delegate<void()> second = [&log] { log.push_back("second"); };
    Delegate<void()> added = [&log] { log.push_back("added"); };
    Delegate<void()> first = [&] {
        log.push_back("first");
        event.Remove(second); // still runs in this raise
        event.Add(added);     // runs from the next raise
    };
    event.Add(first);
    event.Add(second);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    event.Remove(first);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(Event, AHandlerMayClearTheEventItIsRaisedFrom) {
    Event<> event;
    int calls = 0;
    event.Add([&] {
        ++calls;
        event.Clear();
    });
    event.Add([&] { ++calls; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace powder
