#pragma once

#include "engine/math/Vector3.h"
#include "game/InputRecorder.h"
#include "game/PlayerInput.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace powder {

class LevelController;
class PowderController;

/// A player made of random drags and taps, for soaking the game: each attempt gets input of its own, aimed now
/// and then at what the level holds (from the detonator, towards rockets, triggers and plates) and usually
/// ending with a tap near the detonator. It taps to skip the end-of-level sequence, and gives an attempt up
/// when it was never lit a second after its input ended, or burns on 20 s past it. The same seed plays the same.
class RandomPlayer final : public PlayerInput {
public:
    explicit RandomPlayer(std::uint64_t seed) : random(seed) {}

    void Attach(PlayerController& player) override;
    void AttemptBegun(GameController& game, float fixedStep) override;
    void OutcomeReached(PlayerController& player) override;
    bool GivesUp(double attemptSeconds, GameController::GameState state) const override;

private:
    /// Writes random input for an attempt at the live `level` on `field` into `recorder`, one entry per fixed
    /// step of `stepLength` seconds, in place of what it held.
    void Plan(InputRecorder& recorder, LevelController& level, const PowderController& field, float stepLength);
    static Vector3 Flat(const Vector3& p) { return Vector3(p.x, 0, p.z); }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    int Below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    Vector3 Near(const Vector3& p, float reach) {
        return Vector3(p.x + Uniform(-reach, reach), 0, p.z + Uniform(-reach, reach));
    }
    /// A point of the field, or of its surroundings now and then; else near something of the level.
    Vector3 Somewhere();

    std::mt19937_64 random;
    std::unique_ptr<InputRecorder> recording;
    /// How long the latest plan's input lasts, in seconds of game time.
    float planSeconds = 0;
    std::vector<Vector3> targets;
    float xMin = 0;
    float zMin = 0;
    float xMax = 0;
    float zMax = 0;
};

} // namespace powder
