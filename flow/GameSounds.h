#pragma once

#include "engine/audio/SoundMixer.h"
#include "engine/core/Event.h"
#include "flow/SoundBank.h"
#include "game/GameController.h"

#include <map>
#include <vector>

namespace powder {

class LevelController;

/// Plays the game's sounds from what happens in it, listening only: the fuse's crackle while grains burn (louder
/// the more burn at once, up to a cap), the ignition, water taking grains, doors, keys, plates, ropes, rockets
/// and rocket jumpers, and the win and lose stingers. Nothing it does reaches back into the game.
class GameSounds {
public:
    /// The crackle's loudest, however much burns.
    static constexpr float crackleCap = 0.55f;

    GameSounds(SoundMixer& mixer, const SoundBank& bank);
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    /// Listens to `game` (which must outlive this or be let go with `Forget`) and to each level it builds.
    void Listen(GameController& game);
    void Forget();

    /// Plays an effect once, at its usual loudness times `gain`.
    void Play(SoundBank::Effect effect, float gain = 1.0f);
    /// Once per frame shown, with its real length: the loops follow the burning and the ropes' progress of the
    /// frames just run, and fall silent while the game stands still (paused, or under a card).
    void Update(float seconds, bool gameRunning);

    /// Sound on or off as a whole.
    void SetOn(bool on) { mixer.SetMuted(!on); }
    bool On() const { return !mixer.Muted(); }

    /// How loud the crackle plays now, from 0 to `crackleCap`.
    float CrackleGain() const { return crackleGain; }
    /// Burn reports heard since the last `Update`.
    int PendingBurns() const { return burns; }

private:
    void OnState(GameController::GameState state);
    void ListenToLevel(LevelController& level);
    /// Game time now, for spacing out repeats.
    double Now() const;
    /// Plays `effect` unless it played less than `gap` seconds of game time ago under the same key.
    void PlaySpaced(SoundBank::Effect effect, const void* key, double gap, float gain = 1.0f);

    SoundMixer& mixer;
    const SoundBank& bank;
    GameController* game = nullptr;
    std::vector<Connection> gameListening;
    std::vector<Connection> levelListening;
    std::map<const void*, double> lastPlayed;
    int burns = 0;
    int ropeSteps = 0;
    float burnActivity = 0;
    float ropeActivity = 0;
    float crackleGain = 0;
    SoundMixer::VoiceId crackle = 0;
    SoundMixer::VoiceId rope = 0;
};

} // namespace powder
