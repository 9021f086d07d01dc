#include "game/StepHashProbe.h"

#include "engine/runtime/Engine.h"
#include "game/StateHash.h"

namespace powder {

StepHashProbe& StepHashProbe::Attach(Engine& engine, const GameController* game, std::uint64_t every) {
    StepHashProbe* probe = engine.GetScene().CreateObject("StepHashProbe").AddComponent<StepHashProbe>();
    probe->engine = &engine;
    probe->game = game;
    probe->every = every;
    return *probe;
}

void StepHashProbe::FixedUpdate() {
    ++steps;
    if (every != 0 && steps % every == 0) {
        hashes.push_back({steps, StateHash(engine->GetScene(), game, engine->fixedTime)});
        if (onHash) {
            onHash(hashes.back());
        }
    }
}

} // namespace powder
