/*
 * Feeds hand-made SDL events to an SdlPointer and checks which of them become pointer events, of
 * what kind and at which position. No window is needed, because SetSizes supplies the window and
 * drawable sizes that the positions depend on. Translate answers for one event at once, while
 * Handle keeps the result until Poll collects it. An SdlPointer remembers which finger is down, so
 * the order of the events in each test matters.
 */
#include "app/SdlPointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

// SDL_Event is a union, so the type decides which member may be filled: motion events have their
// own layout, and other types given here are taken as button events. The button argument has no
// effect on a motion event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

using Kind = PointerEvent::Kind;

TEST(SdlPointer, MouseAndFingersBecomeDrawablePixelsFromTheLowerLeft) {
    // A HiDPI window: 200 by 100 in mouse units, 400 by 200 pixels.
    SdlPointer pointer;
    // Both axes scale by 2 here. A mouse position counts as the middle of its unit and y is
    // flipped: (100, 50) gives x = 100.5 * 2 = 201 and y = 200 - 50.5 * 2 = 99. A finger has no
    // such half unit: (0.25, 0.25) gives x = 0.25 * 400 = 100 and y = 200 - 0.25 * 200 = 150.
    pointer.SetSizes(200, 100, 400, 200);
    const struct {
        SDL_Event event;
        Kind kind;
        Vector2 position;
    } cases[] = {
        {Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), Kind::Press, {1.0f, 199.0f}},
        {Mouse(SDL_MOUSEMOTION, 100, 50), Kind::Move, {201.0f, 99.0f}},
        {Mouse(SDL_MOUSEBUTTONUP, 199, 99), Kind::Release, {399.0f, 1.0f}},
        {Finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f), Kind::Press, {100.0f, 150.0f}},
        {Finger(SDL_FINGERMOTION, 5, 1.0f, 1.0f), Kind::Move, {400.0f, 0.0f}},
        {Finger(SDL_FINGERUP, 5, 0.5f, 0.5f), Kind::Release, {200.0f, 100.0f}},
    };
    for (const auto& c : cases) {
        const std::optional<PointerEvent> e = pointer.Translate(c.event);
        // Stops the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(e.has_value()) << c.event.type;
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_FLOAT_EQ(e->position.x, c.position.x) << c.event.type;
        EXPECT_FLOAT_EQ(e->position.y, c.position.y) << c.event.type;
    }
}

TEST(SdlPointer, ATouchCountsOnceAndOnlyTheFirstFingerAndTheLeftButtonPoint) {
    SdlPointer pointer;
    pointer.SetSizes(100, 100, 100, 100);
    // All steps go through one pointer, so each expectation rests on the steps before it. Finger 1
    // stays the pointing finger while finger 2 comes and goes, and once finger 1 is lifted its
    // further motion is refused. The last step shows that the refused events in between do not
    // block a real left press.
    const struct {
        SDL_Event event;
        bool taken;
        const char* why;
    } steps[] = {
        {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), true, "the first finger"},
        {Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), false, "made up from the touch"},
        {Mouse(SDL_MOUSEMOTION, 60, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), false, "made up from the touch"},
        {Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), false, "a second finger"},
        {Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), false, "the second finger moving"},
        {Finger(SDL_FINGERUP, 2, 0.2f, 0.2f), false, "the second finger lifted"},
        {Finger(SDL_FINGERMOTION, 1, 0.6f, 0.6f), true, "the first finger moving"},
        {Finger(SDL_FINGERUP, 1, 0.6f, 0.6f), true, "the first finger lifted"},
        {Mouse(SDL_MOUSEBUTTONUP, 60, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), false, "made up from the touch"},
        {Finger(SDL_FINGERMOTION, 1, 0.7f, 0.7f), false, "a finger no longer down"},
        {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), false, "the right button"},
        {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), true, "the left button"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(pointer.Translate(step.event).has_value(), step.taken) << step.why;
    }
}

TEST(SdlPointer, HandledEventsWaitForTheNextPollInOrder) {
    SdlPointer pointer;
    pointer.SetSizes(10, 10, 10, 10);
    pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1));
    // The middle button leaves nothing in the queue, so three handled events give two polled ones.
    pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_MIDDLE));
    pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 2, 2));
    std::vector<PointerEvent> events;
    pointer.Poll(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Press);
    EXPECT_EQ(events[1].kind, Kind::Release);
    events.clear();
    pointer.Poll(events);
    EXPECT_TRUE(events.empty()) << "each event is polled once";
}

} // namespace
} // namespace powder
