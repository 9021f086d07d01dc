#include "engine/core/EngineContext.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace powder {
namespace {

class Thing final : public Object {};

/// A thing made in the given context, whichever was active before.
std::unique_ptr<Thing> MakeIn(EngineContext& context) {
    const EngineContext::Scope scope(context);
    return std::make_unique<Thing>();
}

TEST(EngineContext, AHandleReadsTheObjectOfTheTableThatIssuedItWhicheverIsActive) {
    EngineContext a;
    EngineContext b;
    // The first object of each table takes the same slot and generation there: only the table tells them apart.
    const std::unique_ptr<Thing> inA = MakeIn(a);
    const std::unique_ptr<Thing> inB = MakeIn(b);
    const Ref<Thing> toA(inA.get());
    const Ref<Thing> toB(inB.get());
    EXPECT_NE(toA, toB);
    for (EngineContext* active : {&a, &b, &EngineContext::ThreadOwn()}) {
        const EngineContext::Scope scope(*active);
        EXPECT_EQ(toA.Get(), inA.get());
        EXPECT_EQ(toB.Get(), inB.get());
    }
}

TEST(EngineContext, ObjectsAreNumberedFromOneInEachContextWhateverTheOthersMake) {
    EngineContext a;
    EngineContext b;
    std::vector<std::unique_ptr<Thing>> kept;
    std::vector<std::uint64_t> idsA;
    std::vector<std::uint64_t> idsB;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(MakeIn(a));
        idsA.push_back(kept.back()->GetInstanceID());
        kept.push_back(MakeIn(b));
        kept.push_back(MakeIn(b));
        idsB.push_back(kept[kept.size() - 2]->GetInstanceID());
        idsB.push_back(kept.back()->GetInstanceID());
    }
    EXPECT_EQ(idsA, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(idsB, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
}

TEST(EngineContext, AnObjectOutlivingItsContextKeepsItsHandlesAndTheTableGoesWithTheLastOfThem) {
    auto context = std::make_unique<EngineContext>();
    const std::uint32_t id = context->Id();
    std::unique_ptr<Thing> kept = MakeIn(*context);
    std::unique_ptr<Thing> alsoKept = MakeIn(*context);
    const Ref<Thing> handle(kept.get());
    const Ref<Thing> other(alsoKept.get());
    context.reset();

    EXPECT_EQ(EngineContext::Find(id), nullptr) << "the context itself is gone";
    EXPECT_EQ(handle.Get(), kept.get()) << "a handle reads its object for as long as the object lives";
    alsoKept.reset();
    EXPECT_FALSE(other);
    EXPECT_EQ(handle.Get(), kept.get());
    kept.reset();
    EXPECT_FALSE(handle);

    // A later context never reads as the old one, even where it takes the old table's place.
    EngineContext next;
    const std::unique_ptr<Thing> fresh = MakeIn(next);
    EXPECT_NE(Ref<Thing>(fresh.get()), handle);
    EXPECT_FALSE(handle);
}

TEST(EngineContext, ContextsComeAndGoFarMoreOftenThanTheTableOfTablesHoldsAndOldHandlesStayDead) {
    // Each context gives its slot back; a handle of a context that went never reads the object of one that took
    // the slot since.
    std::vector<Ref<Thing>> old;
    for (std::uint32_t i = 0; i < 3 * internal::Issuers<internal::ObjectTable>::capacity; ++i) {
        EngineContext context;
        const std::unique_ptr<Thing> thing = MakeIn(context);
        for (const Ref<Thing>& handle : old) {
            EXPECT_FALSE(handle);
        }
        if (i % 1000 == 0) {
            old.emplace_back(thing.get());
        }
    }
}

TEST(EngineContext, ScopesNestAndAScopeWhoseContextIsGoneNamesTheThreadsOwn) {
    EngineContext& own = EngineContext::ThreadOwn();
    EXPECT_EQ(&EngineContext::Active(), &own);
    auto outer = std::make_unique<EngineContext>();
    EngineContext inner;
    {
        const EngineContext::Scope first(*outer);
        EXPECT_EQ(&EngineContext::Active(), outer.get());
        {
            const EngineContext::Scope second(inner);
            EXPECT_EQ(&EngineContext::Active(), &inner);
            outer.reset();
            EXPECT_EQ(&EngineContext::Active(), &inner);
        }
        EXPECT_EQ(&EngineContext::Active(), &own) << "the outer scope's context went while it was open";
        const std::unique_ptr<Thing> made = std::make_unique<Thing>();
        EXPECT_TRUE(Ref<Thing>(made.get())) << "what is made there is the thread's";
    }
    EXPECT_EQ(&EngineContext::Active(), &own);
}

TEST(EngineContext, EachContextDrawsItsOwnRandomSequence) {
    const auto draws = [](int count) {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(Random::value());
        }
        return out;
    };
    EngineContext alone;
    std::vector<float> expected;
    {
        const EngineContext::Scope scope(alone);
        Random::InitState(666);
        expected = draws(6);
    }

    EngineContext a;
    EngineContext b;
    for (EngineContext* context : {&a, &b}) {
        const EngineContext::Scope scope(*context);
        Random::InitState(666);
    }
    std::vector<float> seenA;
    std::vector<float> seenB;
    // Turns of one and two draws: each sequence goes on where it stood, untouched by the other's.
    for (int turn = 0; turn < 3; ++turn) {
        {
            const EngineContext::Scope scope(a);
            seenA.push_back(Random::value());
            seenA.push_back(Random::value());
        }
        const EngineContext::Scope scope(b);
        seenB.push_back(Random::value());
    }
    {
        const EngineContext::Scope scope(b);
        for (float v : draws(3)) {
            seenB.push_back(v);
        }
    }
    EXPECT_EQ(seenA, expected);
    EXPECT_EQ(seenB, expected);
}

EngineLocal<int> counter{10};

TEST(EngineContext, EngineLocalValuesStartFromTheInitialValueInEachContextAndGoWithIt) {
    auto a = std::make_unique<EngineContext>();
    EngineContext b;
    {
        const EngineContext::Scope scope(*a);
        counter = 11;
    }
    {
        const EngineContext::Scope scope(b);
        EXPECT_EQ(counter.Get(), 10);
        counter = 20;
    }
    EXPECT_EQ(counter.In(*a), 11);
    EXPECT_EQ(counter.In(b), 20);
    a.reset();
    EngineContext c;
    EXPECT_EQ(counter.In(c), 10) << "nothing of a context that went is seen by the next";
}

TEST(EngineContext, ACaptureTakesItsContextsLinesAndAContextWithoutOnePassesThemToTheThreadsLog) {
    EngineContext quiet;
    EngineContext loud;
    LogCapture threadLog(EngineContext::ThreadOwn());
    LogCapture quietLog(quiet);
    {
        const EngineContext::Scope scope(quiet);
        Log::Info("from quiet");
    }
    {
        const EngineContext::Scope scope(loud);
        Log::Info("from loud");
    }
    Log::Info("from the thread");
    ASSERT_EQ(quietLog.entries.size(), 1u);
    EXPECT_EQ(quietLog.entries[0].text, "from quiet");
    ASSERT_EQ(threadLog.entries.size(), 2u);
    EXPECT_EQ(threadLog.entries[0].text, "from loud");
    EXPECT_EQ(threadLog.entries[1].text, "from the thread");
}

TEST(EngineContext, ACaptureOutlivingItsContextEndsCleanly) {
    auto context = std::make_unique<EngineContext>();
    auto capture = std::make_unique<LogCapture>(*context);
    context.reset();
    LogCapture threadLog;
    Log::Info("after");
    capture.reset();
    EXPECT_TRUE(threadLog.Contains("after"));
}

TEST(EngineContext, ContextsOnTwoThreadsAtOnceKeepTheirTablesDrawsAndLocalsApart) {
    // Each thread makes and drops objects, draws and counts in a context of its own; run side by side they give
    // what one gives alone.
    const auto work = [] {
        EngineContext context;
        const EngineContext::Scope scope(context);
        Random::InitState(7);
        std::vector<std::unique_ptr<Thing>> things;
        std::vector<Ref<Thing>> handles;
        std::uint64_t sum = 0;
        for (int i = 0; i < 20000; ++i) {
            things.push_back(std::make_unique<Thing>());
            handles.emplace_back(things.back().get());
            if (Random::Range(0, 3) == 0) {
                things.erase(things.begin() + Random::Range(0, static_cast<int>(things.size())));
            }
            counter = counter + 1;
        }
        for (const Ref<Thing>& handle : handles) {
            if (const Thing* thing = handle.Get()) {
                sum += thing->GetInstanceID();
            }
        }
        return std::vector<std::uint64_t>{sum, static_cast<std::uint64_t>(counter.Get()), things.size()};
    };
    const std::vector<std::uint64_t> alone = work();
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> second;
    std::thread a([&] { first = work(); });
    std::thread b([&] { second = work(); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

} // namespace
} // namespace powder
