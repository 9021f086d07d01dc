#pragma once

#include "game/GameController.h"

#include <string>

namespace powder {

class PlayerController;

/// Where a game session's player takes its input from: the live pointer, a recording replayed in every attempt,
/// or a player made by code. The session calls these at the points of an attempt named below; every call runs
/// on the session's thread, inside or right after the session's frames.
class PlayerInput {
public:
    virtual ~PlayerInput() = default;

    /// Reads what the input needs before the game loads (a recording file): empty, or what failed, naming the
    /// file, the place and what was expected.
    virtual std::string Load() { return {}; }
    /// Gives the game's player its input: the record mode and the recording it reads or writes. Called once, when
    /// the game scene has loaded and before its first frame.
    virtual void Attach(PlayerController& player) = 0;
    /// A new attempt's level is built (the game entered `Prepare`) and its first input step is still to come.
    virtual void AttemptBegun(GameController& /*game*/, float /*fixedStep*/) {}
    /// The running attempt reached its outcome (a win or a loss) in the frame that just ran.
    virtual void OutcomeReached(PlayerController& /*player*/) {}
    /// Asked after every frame of an attempt without an outcome: true to give it up (the session then restarts
    /// the level). `attemptSeconds` is the game time since the attempt began.
    virtual bool GivesUp(double /*attemptSeconds*/, GameController::GameState /*state*/) const { return false; }
    /// The length of frame `attemptFrame` (from 0) of the running attempt, given the front end's own `live` one.
    virtual float FrameLength(int /*attemptFrame*/, float live) const { return live; }
};

} // namespace powder
