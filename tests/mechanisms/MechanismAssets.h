#pragma once

#include "effects/EffectsTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineTypes.h"
#include "mechanisms/MechanismsTypes.h"
#include "powder/PowderTypes.h"
#include "routines/RoutinesTypes.h"
#include "utilities/UtilitiesTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace powder::testing {

/// Registers the types of every layer up to this one under their data-file names, as the program does for all
/// of them: enough for the bundled scenes and templates that hold no game objects.
inline void RegisterTypesThroughMechanisms() {
    RegisterEngineTypes();
    RegisterUtilitiesTypes();
    RegisterRoutinesTypes();
    RegisterEffectsTypes();
    RegisterPowderTypes();
    RegisterMechanismsTypes();
}

/// The project's own template at `path` under assets/, held by `engine`; null (and a test failure) when it does
/// not load.
inline SceneObject* LoadMechanismTemplate(Engine& engine, const std::string& path) {
    RegisterEngineTypes();
    RegisterMechanismsTypes();
    engine.SetAssetsRoot(POWDER_ASSETS_DIR);
    Result<SceneObject*> loaded = engine.Assets().LoadTemplate(path);
    if (!loaded) {
        ADD_FAILURE() << loaded.Error().Message();
        return nullptr;
    }
    return loaded.Value();
}

} // namespace powder::testing
