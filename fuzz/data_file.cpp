// Feeds any bytes to the data-file loader as a scene, a template and a settings asset, in an assets folder that
// holds the game's own assets, so a fuzzed file can refer to them. What loads is placed and run for a few frames.

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "game/AllTypes.h"

#include <cstdlib>
#include <filesystem>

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
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    // One long frame: the fixed steps catch up and timed behaviour moves on.
    engine.RunFrame(0.5f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    powder::fuzz::SilenceLog();
    powder::RegisterAllTypes();
    AssetsCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* name = "fuzzed.json";
    powder::fuzz::WriteBytes(AssetsCopy() / name, data, size);
    powder::Engine engine;
    engine.SetAssetsRoot(AssetsCopy());
    if (engine.Assets().LoadScene(name)) {
        RunFrames(engine);
        return 0;
    }
    if (auto loaded = engine.Assets().LoadTemplate(name)) {
        engine.Instantiate(**loaded);
        RunFrames(engine);
        return 0;
    }
    (void)engine.Assets().LoadAsset(name);
    return 0;
}
