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
        root =
            std::filesystem::temp_directory_path() / ("powder-limits-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine.SetAssetsRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string Load(const std::string& type, const std::string& fields) {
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.type, c.fields), c.message) << c.fields;
    }
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(DataFileLimits, TheBoundsLeaveRoomForAMillionGrainField) {
    EXPECT_EQ(Load("PowderController", R"({"powderChunksCount": [120, 120], "powderChunkSize": 0.5})"), "loaded");
    EXPECT_EQ(Load("ParticleSystem", R"({"main": {"maxParticles": 100000}})"), "loaded");
}

} // namespace
} // namespace powder
