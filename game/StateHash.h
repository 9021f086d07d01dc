#pragma once

#include "engine/scene/Scene.h"

#include <cstdint>
#include <string>

namespace powder {

class GameController;

/// A fingerprint of the running game, equal for two runs exactly when they reached the same state: FNV-1a
/// (64 bits) over, in this order,
/// 1. every live object of the running scene, roots in scene order, each followed depth first by its children:
///    its name, its own and its hierarchy active flags, its world position, rotation (x, y, z, w) and scale, the
///    floats as their exact bits;
///    then, for each of its components in order, the state it hands over (`Component::VisitState`: a flag as one
///    byte, a number as the 8-byte little-endian word of its bits, a count as such a word): a grain's (`Powder`)
///    burned flag and whether it can burn; a trigger's (`Trigger`) `IsTriggered`;
/// 2. the game's state (`GameController::State`, its integer value; 255 without a game) and the game time in
///    seconds as the bits of its double.
/// Objects being destroyed at the end of the frame still count until they are gone. Described in
/// docs/levels.md as well.
std::uint64_t StateHash(const Scene& scene, const GameController* game, double gameTime);

/// The same hash without the game time: equal for two states that differ only in when they were reached (a level
/// started afresh and the same level restarted later).
std::uint64_t StateHashApartFromTheClock(const Scene& scene, const GameController* game, double gameTime);

/// The hash as 16 lowercase hexadecimal digits.
std::string StateHashText(std::uint64_t hash);

} // namespace powder
