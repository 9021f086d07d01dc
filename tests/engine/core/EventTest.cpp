/*
 * Exercises Event and Delegate: which handlers a raise runs, when two handlers count as equal, and
 * how handlers leave, either by equality or through the Connection that Add returns. The tests let
 * handlers append to a local log or bump a counter, raise the event and compare the outcome, so a
 * handler that is lost, doubled or out of order shows up. Several tests change, move or destroy
 * the event from inside its own handlers; they rest on one rule, that a raise walks the handler
 * list it began with.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

// The log is borrowed, so it must outlive the listener. The two methods write different text for
// the same value, "a1" against "aother1", which lets a test tell which binding ran.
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
    event.AddForever(Delegate<void(int)>::Bind<&Listener::OnFire>(&a));
    event.AddForever(Delegate<void(int)>::Bind<&Listener::OnFire>(&b));
    event.AddForever([&log](int v) { log.push_back("lambda" + std::to_string(v)); });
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
    // The list here is OnFire, OnOther, OnFire, all on a. Taking the last equal one leaves "a1"
    // before "aother1"; taking the first would have logged them the other way round.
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
    // The same body as first, yet a separate closure. Equality follows copies of one delegate, not
    // what the code does, so a caller who wants to remove a lambda by equality must keep a copy of
    // it.
    Delegate<void()> lookalike = [&calls] { ++calls; };
    EXPECT_TRUE(first == same);
    EXPECT_FALSE(first == lookalike);
    Event<> event;
    event += first;
    // Matches nothing, so the next raise still counts 1. Removing the real copy below then keeps
    // the count at 1.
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
        event.Remove(second);    // still runs in this raise
        event.AddForever(added); // runs from the next raise
    };
    event.AddForever(first);
    event.AddForever(second);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // After the first raise the list is first, added. Without this removal the next raise would
    // run first again, logging it and adding another copy of added.
    event.Remove(first);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(Event, AHandlerMayClearTheEventItIsRaisedFrom) {
    Event<> event;
    int calls = 0;
    event.AddForever([&] {
        ++calls;
        // The second handler still runs in this raise, giving 2 calls. The second raise finds an
        // empty list and adds none.
        event.Clear();
    });
    event.AddForever([&] { ++calls; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(Event, AConnectionTakesItsHandlerOffWhenAskedOrWhenItGoes) {
    Event<> event;
    int calls = 0;
    {
        // The connection has to be held in a named variable: its destruction at the end of the
        // block is what takes the handler off.
        const Connection scoped = event.Add([&calls] { ++calls; });
        event.Raise();
        EXPECT_TRUE(scoped.Connected());
    }
    event.Raise();
    EXPECT_EQ(calls, 1) << "a fresh lambda goes with its connection, with no equal handler needed";

    // Adds 10 rather than 1, so a handler surviving Disconnect would show as 11 in the count.
    Connection asked = event.Add([&calls] { calls += 10; });
    asked.Disconnect();
    EXPECT_FALSE(asked.Connected());
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.Empty());
}

TEST(Event, AMovedConnectionKeepsTheHandlerAndReassigningDropsTheOldOne) {
    Event<int> event;
    std::vector<int> seen;
    Connection kept;
    {
        Connection made = event.Add([&seen](int v) { seen.push_back(v); });
        // The move empties made, so its destruction at the end of the block leaves the handler
        // attached for the raise of 1.
        kept = std::move(made);
        EXPECT_FALSE(made.Connected());
    }
    event.Raise(1);
    // Add runs before the assignment, so both handlers are attached for a moment; the assignment
    // then drops the old one. Raising 2 therefore logs only -2, with no plain 2 beside it.
    kept = event.Add([&seen](int v) { seen.push_back(-v); });
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, -2})) << "the first handler went when its connection was replaced";
    std::vector<Connection> many;
    many.push_back(std::move(kept));
    // The vector may reallocate here and relocate the connection already stored; its handler must
    // survive that. Raising 3 then gives -3 from the first and 300 from the second.
    many.push_back(event.Add([&seen](int v) { seen.push_back(v * 100); }));
    event.Raise(3);
    EXPECT_EQ(seen, (std::vector<int>{1, -2, -3, 300}));
    many.clear();
    EXPECT_TRUE(event.Empty());
}

TEST(Event, ConnectionsAndEqualHandlersRemoveWhatTheyNameOnly) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    using D = Delegate<void(int)>;
    Event<int> event;
    Connection first = event.Add(D::Bind<&Listener::OnFire>(&a));
    event += D::Bind<&Listener::OnFire>(&a);
    // Removal by an equal member handler takes the last equal one; the connection then names a handler that
    // is still there.
    event -= D::Bind<&Listener::OnFire>(&a);
    EXPECT_TRUE(first.Connected());
    event.Raise(1);
    first.Disconnect();
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
}

TEST(Event, AConnectionMayOutliveItsEventAndACopyOfTheEventIsNotItsOwn) {
    int calls = 0;
    Connection outliving;
    {
        Event<> event;
        outliving = event.Add([&calls] { ++calls; });
        // Copied while the handler is attached. Disconnecting afterwards reaches only the
        // original, so copy.Raise brings calls to 1 and event.Raise adds nothing.
        Event<> copy = event;
        outliving.Disconnect();
        copy.Raise();
        event.Raise();
        outliving = event.Add([&calls] { calls += 10; });
    }
    EXPECT_FALSE(outliving.Connected());
    outliving.Disconnect(); // the event is gone: nothing to do
    EXPECT_EQ(calls, 1) << "the copy kept its own handler; the original lost its own";
}

TEST(Event, AHandlerMayTakeItselfAndOthersOffWhileRaised) {
    Event<int> event;
    std::vector<std::string> log;
    // Declared ahead of the handlers and captured by reference, since a handler can name its own
    // connection only through a variable that is filled in after Add returns.
    Connection self;
    Connection other;
    // The handler reads its own captured state after taking itself off: that state lives until the raise ends.
    self = event.Add([&, name = std::string("self")](int v) {
        self.Disconnect();
        // Taking other off before its turn does not skip it in the running raise: raising 1 logs
        // self1, other1, last1, and raising 2 logs only last2.
        other.Disconnect();
        log.push_back(name + std::to_string(v));
    });
    other = event.Add([&log](int v) { log.push_back("other" + std::to_string(v)); });
    event.AddForever([&log](int v) { log.push_back("last" + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self1", "other1", "last1", "last2"}));
    EXPECT_FALSE(self.Connected());
    EXPECT_FALSE(other.Connected());
}

TEST(Event, AHandlerMayDestroyTheEventsOwnerWhileRaised) {
    struct Owner {
        Event<> fired;
    };
    std::vector<std::string> log;
    auto owner = std::make_unique<Owner>();
    Connection kept;
    owner->fired.AddForever([&] {
        log.push_back("first");
        // Destroys the event while its Raise is still on the stack. The handlers after this one
        // must run all the same, and this closure must stay alive for the lines below.
        owner.reset();
        // The event is gone; its handlers' table is not, until the raise ends.
        kept.Disconnect();
    });
    kept = owner->fired.Add([&log] { log.push_back("second"); });
    // The tag lives inside the closure and is read after the owner is gone, so it checks that
    // captured state is kept along with the list.
    owner->fired.AddForever([&log, tag = std::string("third")] { log.push_back(tag); });
    owner->fired.Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(kept.Connected());
}

TEST(Event, RaisesNestedInTheirHandlersEachWalkTheirOwnList) {
    Event<int> event;
    std::vector<std::string> log;
    Connection late;
    event.AddForever([&](int depth) {
        log.push_back("outer" + std::to_string(depth));
        if (depth == 0) {
            // Raise 0 began before late was added, so "late0" never appears. Raise 1 sees both
            // handlers, and raise 2 comes after the disconnect and sees only the outer one. The
            // depth check stops the recursion, as the nested raises pass 1 and 2.
            late = event.Add([&log](int d) { log.push_back("late" + std::to_string(d)); });
            event.Raise(1);
            late.Disconnect();
            event.Raise(2);
        }
    });
    event.Raise(0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", "late1", "outer2"}));
    // Moving the event away while it is raised leaves the raise with the same handlers.
    Event<int> moved;
    // Added second, so "outer5" is logged before the move. Raising 6 on the new owner runs both
    // handlers, but the depth check keeps this one silent.
    event.AddForever([&](int depth) {
        if (depth == 5) {
            moved = std::move(event);
            log.push_back("moved");
        }
    });
    log.clear();
    event.Raise(5);
    moved.Raise(6);
    EXPECT_EQ(log, (std::vector<std::string>{"outer5", "moved", "outer6"}));
}

} // namespace
} // namespace powder
