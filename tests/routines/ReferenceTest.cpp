#include "routines/Reference.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace powder {
namespace {

TEST(Reference, CopiesShareOneValue) {
    Reference<float> speed(1.5f);
    Reference<float> copy = speed;
    copy.SetValue(4);
    EXPECT_EQ(speed.Value(), 4.0f);
    EXPECT_TRUE(speed);
    EXPECT_FALSE(Reference<float>());
}

TEST(Reference, TextIsTheValuesShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // A third needs eight digits to read back as the same float, while 0.1 needs one.
    for (const Case c : {Case{1.5f, "1.5"}, Case{0.1f, "0.1"}, Case{-3, "-3"}, Case{1.0f / 3.0f, "0.33333334"}}) {
        EXPECT_EQ(Reference<float>(c.value).ToString(), c.text);
    }
    EXPECT_EQ(Reference<int>(42).ToString(), "42");
    EXPECT_EQ(Reference<bool>(true).ToString(), "True");
    EXPECT_EQ(Reference<std::string>("grain").ToString(), "grain");
}

TEST(Reference, ARoutineReadsTheCallersChangeFromItsNextStep) {
    Engine engine;
    const Engine::Scope use(engine);
    Reference<float> interval(0.5f);
    int passes = 0;
    CoroutineUtils::Start(CoroutineUtils::LoopExecute([&passes] { ++passes; }, interval));
    engine.RunFrame(0.25f);
    interval.SetValue(0.25f); // the current wait was reported with 0.5
    engine.RunFrame(0.25f);
    EXPECT_EQ(passes, 2);
    engine.RunFrame(0.25f);
    EXPECT_EQ(passes, 3) << "the next wait reads the new value";
}

} // namespace
} // namespace powder
