/*
 * Checks a keyframed float curve: sampling between and beyond its keys, the ready-made curves, the
 * ordering rules of the key list and the sharing of keys between copies. Expected values are
 * worked by hand from the cubic Hermite form, so they do not lean on the engine's own arithmetic.
 * Keyframe initialisers run time, value, inTangent, outTangent. The last test compares the
 * addresses returned by keys() to tell shared storage from separate storage.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using powder::AnimationCurve;
using powder::Keyframe;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Keeps the stored order, so one vector comparison checks sorting and dropped duplicates together.
std::vector<float> Times(const AnimationCurve& curve) {
    std::vector<float> times;
    for (const Keyframe& key : curve.keys()) {
        times.push_back(key.time);
    }
    return times;
}

TEST(AnimationCurveTest, EmptyCurveEvaluatesToZero) {
    const AnimationCurve curve;
    EXPECT_EQ(curve.length(), 0);
    for (const float t : {-10.0f, 0.0f, 0.5f, 3.0f}) {
        EXPECT_EQ(curve.Evaluate(t), 0.0f) << t;
    }
}

TEST(AnimationCurveTest, SingleKeyIsConstant) {
    // The tangents 3 and -3 must have no effect: following the slope -3 from 7.5 would give 6 at
    // time 2.5, while the curve has to stay at 7.5.
    const AnimationCurve curve({Keyframe{2.0f, 7.5f, 3.0f, -3.0f}});
    for (const float t : {-10.0f, 2.0f, 2.5f, 100.0f}) {
        EXPECT_EQ(curve.Evaluate(t), 7.5f) << t;
    }
}

// Worked example for time 1: t = 0.5, so h = 0.125 * 2 + 0.5 * 4 - 0.125 * 1 = 2.125. The first
// key's inTangent and the last key's outTangent face no segment and play no part.
TEST(AnimationCurveTest, HermiteSegmentMatchesHandComputedValues) {
    // dt = 2, so the slopes scale to m0 = 1 * 2 and m1 = 0.5 * 2 in segment time.
    const AnimationCurve curve({Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{2.0f, 4.0f, 0.5f, 0.0f}});
    struct Case {
        float time, value;
    };
    // h = (t^3 - 2t^2 + t) * 2 + (-2t^3 + 3t^2) * 4 + (t^3 - t^2) * 1 with t = time / 2.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.859375f}, {1.0f, 2.125f}, {1.5f, 3.328125f}, {2.0f, 4.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-6f) << c.time;
    }
}

TEST(AnimationCurveTest, HermitePicksTheSegmentAroundTheTime) {
    const AnimationCurve curve(
        {Keyframe{0.0f, 1.0f, 0.0f, 0.0f}, Keyframe{1.0f, 3.0f, 0.0f, 0.0f}, Keyframe{3.0f, -1.0f, 2.0f, 0.0f}});
    // Flat ends: the first segment is a smoothstep from 1 to 3.
    EXPECT_NEAR(curve.Evaluate(0.25f), 1.0f + 2.0f * 0.15625f, 1e-6f);
    // Time 1 is the key both segments share. Each of them reaches 3 there, so the result holds
    // whichever one is picked.
    EXPECT_NEAR(curve.Evaluate(1.0f), 3.0f, 1e-6f);
    // Second segment, dt = 2, t = 0.5: 0.5 * 3 + 0.5 * -1 + (-0.125) * (2 * 2).
    EXPECT_NEAR(curve.Evaluate(2.0f), 0.5f, 1e-6f);
}

// The steep end tangents would show any extrapolation: slope 5 carried back from time 1 would give
// 2 - 5 = -3 at time 0 instead of the held 2. The comparisons are exact because a held end returns
// the key's value itself.
TEST(AnimationCurveTest, EndValuesAreHeldWithoutExtrapolation) {
    const AnimationCurve curve({Keyframe{1.0f, 2.0f, 5.0f, 5.0f}, Keyframe{3.0f, 6.0f, -5.0f, -5.0f}});
    for (const float t : {-100.0f, 0.0f, 0.999f, 1.0f}) {
        EXPECT_EQ(curve.Evaluate(t), 2.0f) << t;
    }
    for (const float t : {3.0f, 3.001f, 50.0f}) {
        EXPECT_EQ(curve.Evaluate(t), 6.0f) << t;
    }
    // Every ordered comparison with NaN is false, so a search by time cannot place it. The curve
    // must answer with the first key's value and not let NaN through.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(AnimationCurveTest, DefaultIsTheStraightLineFromOriginToOneOne) {
    const AnimationCurve curve = AnimationCurve::Default();
    // ASSERT stops the test here if the count is wrong, before keys()[1] is indexed.
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[0].value, 0.0f);
    EXPECT_EQ(curve.keys()[1].time, 1.0f);
    EXPECT_EQ(curve.keys()[1].value, 1.0f);
    for (const float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(curve.Evaluate(t), t, 1e-6f) << t;
    }
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
}

TEST(AnimationCurveTest, LinearEaseInOutAndConstantFactories) {
    // The slope is (20 - 10) / (3 - 1) = 5, stored on both tangents that face the segment, which
    // makes the cubic collapse to a straight line.
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_EQ(line.keys()[0].outTangent, 5.0f);
    EXPECT_EQ(line.keys()[1].inTangent, 5.0f);
    for (const float t : {1.0f, 1.5f, 2.0f, 2.7f, 3.0f}) {
        EXPECT_NEAR(line.Evaluate(t), 10.0f + 5.0f * (t - 1.0f), 1e-5f) << t;
    }
    // Equal times leave no width to divide by, and two keys may not share a time, so a single key
    // remains.
    EXPECT_EQ(AnimationCurve::Linear(2.0f, 4.0f, 2.0f, 8.0f).length(), 1);

    // Zero tangents give a smoothstep: at 0.25 the weight is 3 * 0.0625 - 2 * 0.015625 = 0.15625,
    // times 10 is 1.5625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 10.0f);
    EXPECT_EQ(ease.keys()[0].outTangent, 0.0f);
    EXPECT_EQ(ease.keys()[1].inTangent, 0.0f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 1.5625f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.75f), 8.4375f, 1e-5f);

    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 2.0f, 7.0f);
    EXPECT_EQ(constant.length(), 2);
    for (const float t : {-1.0f, 0.0f, 0.7f, 2.0f, 3.0f}) {
        EXPECT_EQ(constant.Evaluate(t), 7.0f) << t;
    }
}

TEST(AnimationCurveTest, InfiniteTangentMakesASteppedSegment) {
    struct Case {
        const char* name;
        float outTangent, inTangent;
    };
    // Only the two tangents that face the first segment vary. The last case pairs a finite slope
    // of 3 with an infinite one to show that one infinite side is enough.
    const Case cases[] = {
        {"out +inf", kInfinity, 0.0f},
        {"out -inf", -kInfinity, 0.0f},
        {"in +inf", 0.0f, kInfinity},
        {"in -inf", 3.0f, -kInfinity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationCurve curve({Keyframe{0.0f, 1.0f, 0.0f, c.outTangent}, Keyframe{1.0f, 5.0f, c.inTangent, 0.0f},
                                    Keyframe{2.0f, 3.0f, 0.0f, 0.0f}});
        EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
        EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
        // The step falls exactly on the right key: 0.999 still reads 1, while 1.0 already reads 5.
        EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
        // The next segment is smooth again.
        EXPECT_NEAR(curve.Evaluate(1.5f), 4.0f, 1e-6f);
    }
}

TEST(AnimationCurveTest, KeysAreKeptSortedWithOneKeyPerTime) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed. Time 0 goes in front of 2 and gets 0, time 1
    // lands between them and gets 1, and 5 follows three keys and gets 3.
    EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.AddKey(5.0f, 50.0f), 3);
    // A taken time and a NaN time are both refused with -1 and change nothing, so the key at time
    // 1 still holds 10 below.
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 1, 2, 5}));
    EXPECT_EQ(curve.keys()[1].value, 10.0f);
    EXPECT_EQ(curve.keys()[1].inTangent, 0.0f);
    EXPECT_EQ(curve.keys()[1].outTangent, 0.0f);
    EXPECT_EQ(curve.AddKey(Keyframe{3.0f, 30.0f, 1.0f, 2.0f}), 3);
    EXPECT_EQ(curve.keys()[3].outTangent, 2.0f);

    // The constructor follows the same rules as AddKey: five keys go in, the second key at time 1
    // and the NaN key are dropped, and three come out sorted.
    const AnimationCurve fromList({Keyframe{3, 0, 0, 0}, Keyframe{1, 1, 0, 0}, Keyframe{1, 2, 0, 0},
                                   Keyframe{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, Keyframe{2, 0, 0, 0}});
    EXPECT_EQ(Times(fromList), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(fromList.keys()[0].value, 1.0f); // the first of the equal times is kept

    curve.SetKeys({Keyframe{4, 0, 0, 0}, Keyframe{-1, 0, 0, 0}});
    EXPECT_EQ(Times(curve), (std::vector<float>{-1, 4}));
}

TEST(AnimationCurveTest, MoveKeyResortsAndRemoveKeyDeletes) {
    AnimationCurve curve({Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0}, Keyframe{2, 20, 0, 0}});
    // MoveKey returns the index after sorting: moving time 0 to 1.5 puts the key between 1 and 2,
    // at index 1.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{1.5f, 15, 0, 0}), 1);
    EXPECT_EQ(Times(curve), (std::vector<float>{1, 1.5f, 2}));
    EXPECT_EQ(curve.keys()[1].value, 15.0f);
    // Moving onto another key's time keeps the old time but takes the new value.
    EXPECT_EQ(curve.MoveKey(1, Keyframe{2, -5, 0, 0}), 1);
    EXPECT_EQ(Times(curve), (std::vector<float>{1, 1.5f, 2}));
    EXPECT_EQ(curve.keys()[1].value, -5.0f);
    EXPECT_EQ(curve.keys()[2].value, 20.0f);
    // Moving a key onto its own time just updates it.
    EXPECT_EQ(curve.MoveKey(2, Keyframe{2, 25, 0, 0}), 2);
    EXPECT_EQ(curve.keys()[2].value, 25.0f);
    // With three keys the valid indices are 0 to 2, so 3 and -1 are the nearest bad ones on either
    // side.
    EXPECT_THROW(curve.MoveKey(3, Keyframe{}), std::out_of_range);
    EXPECT_THROW(curve.MoveKey(-1, Keyframe{}), std::out_of_range);

    curve.RemoveKey(0);
    EXPECT_EQ(Times(curve), (std::vector<float>{1.5f, 2}));
    // Two keys are left, so index 2 is now out of range, and the failed call must not remove
    // anything.
    EXPECT_THROW(curve.RemoveKey(2), std::out_of_range);
    EXPECT_EQ(curve.length(), 2);
}

} // namespace

namespace powder {
namespace {

// Copies hold one set of keys until one of them changes; a change to one never shows in the other.
TEST(AnimationCurveTest, CopiesShareKeysUntilOneChanges) {
    const AnimationCurve original({Keyframe{0, 1, 0, 0}, Keyframe{0.5f, 1.6f, 0, 0}, Keyframe{1, 0.2f, 0, 0}});
    AnimationCurve copy = original;
    EXPECT_EQ(&copy.keys(), &original.keys());
    // Both temporaries live until the end of the statement, so equal addresses mean one shared key
    // list and not reused memory.
    EXPECT_EQ(&AnimationCurve::Default().keys(), &AnimationCurve::Default().keys());

    using Change = void (*)(AnimationCurve&);
    // Lambdas without captures convert to plain function pointers, which lets every kind of change
    // run through the same checks.
    const Change changes[] = {
        [](AnimationCurve& c) { c.AddKey(0.25f, 3); },
        [](AnimationCurve& c) {
            c.MoveKey(1, Keyframe{0.6f, 2, 0, 0});
        },
        [](AnimationCurve& c) { c.RemoveKey(0); },
        [](AnimationCurve& c) {
            c.SetKeys({Keyframe{0, 5, 0, 0}});
        },
    };
    for (const Change change : changes) {
        // A fresh copy for each change starts out sharing, so each change has to split the keys by
        // itself.
        AnimationCurve changed = original;
        change(changed);
        EXPECT_NE(&changed.keys(), &original.keys());
        EXPECT_EQ(original.length(), 3);
        EXPECT_FLOAT_EQ(original.Evaluate(0.5f), 1.6f);
    }
    // A refused change leaves the copy sharing.
    AnimationCurve refused = original;
    // Time 0.5 is taken, so nothing changes and no separate key list may be made.
    EXPECT_EQ(refused.AddKey(0.5f, 9), -1);
    EXPECT_EQ(&refused.keys(), &original.keys());
}

} // namespace
} // namespace powder
