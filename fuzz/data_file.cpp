// Feeds any bytes to the data-file loader as a scene, a template and a settings asset, in an assets folder that
// holds the game's own assets, so a fuzzed file can refer to them. What loads is played within a cost budget: a
// scene or template runs a few frames; a level is played as the game plays it (wired to the game scene's powder
// field, its detonator lit), so that data whose play costs without bound is a finding, not only a crash.

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/LevelController.h"
#include "game/LivePointerInput.h"
#include "mechanisms/Detonator.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::filesystem::path& AssetsCopy() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path path = powder::fuzz::ScratchFolder() / "assets";
        std::filesystem::copy(POWDER_FUZZ_ASSETS, path, std::filesystem::copy_options::recursive);
        return path;
    }();
    return root;
}

void RunFrames(powder::Engine& engine) {
    for (int i = 0; i < powder::fuzz::budgetFrames; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    // Long frames: the fixed steps catch up and timed behaviour moves on.
    for (int i = 0; i < powder::fuzz::budgetLongFrames; ++i) {
        engine.RunFrame(0.5f);
    }
}

/// Plays the level file as an attempt of the game: built and wired at the first frame, then lit.
void PlayLevel(const std::filesystem::path& file) {
    powder::GameSessionDef def;
    def.levels = {file};
    powder::GameSession session(std::move(def), std::make_unique<powder::LivePointerInput>());
    if (!session.Load().empty() || session.Game() == nullptr) {
        return;
    }
    powder::Engine& engine = session.GetEngine();
    session.RunFrame(1.0f / 60.0f);
    {
        const powder::Engine::Scope use(engine);
        if (powder::LevelController* level = session.Game()->currentLevelController.Get()) {
            if (powder::Detonator* detonator = level->GetDetonator()) {
                detonator->Detonate();
            }
        }
    }
    for (int i = 0; i < powder::fuzz::budgetFrames; ++i) {
        session.RunFrame(1.0f / 60.0f);
    }
    for (int i = 0; i < powder::fuzz::budgetLongFrames; ++i) {
        session.RunFrame(0.5f);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    powder::fuzz::SilenceLog();
    powder::RegisterAllTypes();
    // The sessions' engines find the copy as the assets folder, as the program finds its own.
    ::setenv("POWDER_ASSETS", AssetsCopy().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* name = "fuzzed.json";
    powder::fuzz::WriteBytes(AssetsCopy() / name, data, size);
    bool level = false;
    {
        powder::Engine engine;
        engine.SetAssetsRoot(AssetsCopy());
        if (engine.Assets().LoadScene(name)) {
            RunFrames(engine);
            return 0;
        }
        if (auto loaded = engine.Assets().LoadTemplate(name)) {
            level = (*loaded)->GetComponent<powder::LevelController>() != nullptr;
            if (!level) {
                engine.Instantiate(**loaded);
                RunFrames(engine);
                return 0;
            }
        } else {
            (void)engine.Assets().LoadAsset(name);
        }
    }
    if (level) {
        PlayLevel(AssetsCopy() / name);
    }
    return 0;
}
