#include "app/SceneRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace powder {
namespace {

TEST(SceneRunner, RunsTheBundledSceneAndReportsWhatItDid) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunScene(SceneRun{"scenes/field.json", 30, 0.02f}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("objects: 8 loaded"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("frames: 30"), std::string::npos);
    EXPECT_NE(out.str().find("game time: 0.600 s"), std::string::npos);
}

TEST(SceneRunner, ABadSceneFileIsReportedAndFails) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScene(SceneRun{"scenes/missing.json", 1, 0.02f}, out, err), 1);
    EXPECT_EQ(err.str(), "powder: cannot load scene: scenes/missing.json: expected a readable file\n");
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace powder
