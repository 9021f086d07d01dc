#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

// The game's own components bound the sizes and counts that a data file may set, so that no file makes the
// program allocate without end.
class DataFileLimits : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        root =
            std::filesystem::temp_directory_path() / ("powder-limits-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine.SetAssetsRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string Load(const std::string& type, const std::string& fields) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before LoadScene opens it. The fields text is pasted in as it is and has to be a
        // complete JSON object.
        std::ofstream(root / "scene.json") << R"({"format": 1, "kind": "scene", "objects": [{"components": [{"type": ")"
                                           << type << R"(", "fields": )" << fields << "}]}]}";
        auto result = engine.Assets().LoadScene("scene.json");
        return result ? std::string("loaded") : result.Error().Message();
    }

    Engine engine;
    std::filesystem::path root;
};

TEST_F(DataFileLimits, SizesAndCountsPastTheirBoundsAreRefused) {
    struct Case {
        const char* type;
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {"PowderController", R"({"powderChunksCount": [100000, 100000]})",
         "scene.json: /objects/0/components/0/fields/powderChunksCount/0: expected an integer from 1 to 512, found "
         "100000"},
        {"PowderController", R"({"powderChunksCount": [10, 0]})",
         "scene.json: /objects/0/components/0/fields/powderChunksCount/1: expected an integer from 1 to 512, found 0"},
        {"PowderController", R"({"spawnCount": 1000000})",
         "scene.json: /objects/0/components/0/fields/spawnCount: expected an integer from 0 to 10000, found 1000000"},
        {"PowderController", R"({"powderChunkSize": 0})",
         "scene.json: /objects/0/components/0/fields/powderChunkSize: expected a number from 0.01 to 10000, found 0"},
        {"ParticleSystem", R"({"main": {"maxParticles": 2147483647}})",
         "scene.json: /objects/0/components/0/fields/main/maxParticles: expected an integer from 0 to 100000, found "
         "2147483647"},
        {"ParticleSystem", R"({"emission": {"bursts": [{"count": 5000000}]}})",
         "scene.json: /objects/0/components/0/fields/emission/bursts/0/count: expected an integer from 0 to 100000, "
         "found 5000000"},
        {"Camera", R"({"pixelWidth": 99999999999})",
         "scene.json: /objects/0/components/0/fields/pixelWidth: expected an integer from 1 to 16384, found "
         "99999999999"},
        // Ranges that size the sampling of powder: past a float-to-int conversion, past the memory, past a minute.
        {"Detonator", R"({"powderRange": 3e38})",
         "scene.json: /objects/0/components/0/fields/powderRange: expected a number from 0 to 10, found 3e+38"},
        {"Detonator", R"({"powderRange": 1e4})",
         "scene.json: /objects/0/components/0/fields/powderRange: expected a number from 0 to 10, found 10000.0"},
        {"Detonator", R"({"powderRange": 50})",
         "scene.json: /objects/0/components/0/fields/powderRange: expected a number from 0 to 10, found 50"},
        {"Detonator", R"({"powderRange": -1})",
         "scene.json: /objects/0/components/0/fields/powderRange: expected a number from 0 to 10, found -1"},
        {"PowderSpawnerCircle", R"({"range": 20})",
         "scene.json: /objects/0/components/0/fields/range: expected a number from 0 to 10, found 20"},
        {"PowderSpawnerSquare", R"({"size": [1, 1e30]})",
         "scene.json: /objects/0/components/0/fields/size/1: expected a number from 0 to 10, found 1e+30"},
        {"PowderController", R"({"spawnRange": 1000})",
         "scene.json: /objects/0/components/0/fields/spawnRange: expected a number from 0 to 2, found 1000"},
        {"DitonateTrigger", R"({"triggerRange": -1})",
         "scene.json: /objects/0/components/0/fields/triggerRange: expected a number from 0 to 1000, found -1"},
        {"DetonatingPoint", R"({"detonateRange": -0.5})",
         "scene.json: /objects/0/components/0/fields/detonateRange: expected a number from 0 to 1000, found -0.5"},
        // Enumerations take their own values only.
        {"LevelController", R"({"triggerType": 99})",
         "scene.json: /objects/0/components/0/fields/triggerType: expected an enumeration value from 0 to 1, found "
         "99"},
        {"LevelController", R"({"triggerType": -1})",
         "scene.json: /objects/0/components/0/fields/triggerType: expected an enumeration value from 0 to 1, found "
         "-1"},
        {"MovingObject", R"({"movementType": 3})",
         "scene.json: /objects/0/components/0/fields/movementType: expected an enumeration value from 0 to 2, found "
         "3"},
        {"AnalyticsController", R"({"defaultAnalyticsSenders": [3, 4]})",
         "scene.json: /objects/0/components/0/fields/defaultAnalyticsSenders/1: expected an enumeration value from 0 "
         "to 3, found 4"},
        {"Text", R"({"alignment": 7})",
         "scene.json: /objects/0/components/0/fields/alignment: expected an enumeration value from 0 to 2, found 7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.type, c.fields), c.message) << c.fields;
    }
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(DataFileLimits, TheBoundsLeaveRoomForAMillionGrainField) {
    EXPECT_EQ(Load("PowderController", R"({"powderChunksCount": [120, 120], "powderChunkSize": 0.5})"), "loaded");
    EXPECT_EQ(Load("ParticleSystem", R"({"main": {"maxParticles": 100000}})"), "loaded");
    // Powder as wide as the bundled field, and every value of an enumeration.
    EXPECT_EQ(Load("Detonator", R"({"powderRange": 10})"), "loaded");
    EXPECT_EQ(Load("PowderSpawnerSquare", R"({"size": [10, 10]})"), "loaded");
    EXPECT_EQ(Load("LevelController", R"({"triggerType": 0})"), "loaded");
    EXPECT_EQ(Load("MovingObject", R"({"movementType": 2})"), "loaded");
}

TEST_F(DataFileLimits, SettingsThatSizeTheBrushAreBoundedToo) {
    std::ofstream(root / "space.json") << R"({"format": 1, "kind": "asset", "type": "PowderSpaceSettings",
        "fields": {"minPowderSpawnDistance": 0.000001}})";
    auto space = engine.Assets().LoadAsset("space.json");
    ASSERT_FALSE(space);
    EXPECT_EQ(space.Error().Message(), "space.json: /fields/minPowderSpawnDistance: expected a number from 0.05 to 10, "
                                       "found 1e-06");
}

TEST_F(DataFileLimits, NamesInMessagesAreEscapedAndAMissingFileIsNamedWhereItIsReferredTo) {
    // A NUL and an escape in a type name are shown escaped, never printed raw.
    EXPECT_EQ(Load(R"(Bad\u0000Type\u001b[2J)", "{}"),
              "scene.json: /objects/0/components/0/type: expected a registered component type, found "
              "\"Bad\\u0000Type\\u001b[2J\"");
    // The file that is not there is named at the reference to it, with where it was looked for.
    EXPECT_EQ(Load("Stick", R"({"ropePrefab": {"asset": "mechanisms/none.json"}})"),
              "scene.json: /objects/0/components/0/fields/ropePrefab/asset: expected an asset file that can be read, "
              "found \"mechanisms/none.json\": no such file (looked for " +
                  (root / "mechanisms/none.json").string() + ")");
}

} // namespace
} // namespace powder
