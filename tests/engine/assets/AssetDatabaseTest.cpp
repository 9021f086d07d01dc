#include "engine/assets/AssetDatabase.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

// The settings asset that files name as "SpeedSettings". Its values in settings/fast.json differ
// from the defaults here, so reading 3.5 back proves that the file was applied.
class SpeedSettings : public SettingsAsset {
public:
    float speed = 1;
    Color tint = Color::white();
    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("tint", tint);
    }
};

// A component with a field for each shape of JSON the tests feed in: scalars, vectors, a curve, a
// gradient, a list, and references to an object, a component, a settings asset and a template.
class Follower : public Behaviour {
public:
    float delay = 0.5f;
    int count = 0;
    bool loop = false;
    Vector3 offset;
    Quaternion turn;
    AnimationCurve curve = AnimationCurve::Default();
    Gradient colours;
    Ref<Transform> target;
    Ref<Follower> buddy;
    Ref<SpeedSettings> settings;
    Ref<SceneObject> spawn;
    std::vector<float> weights;
    // Left out of Fields, so a file cannot set it; it changes only when Awake runs.
    bool awakeSawTarget = false;

    // The strings are the keys accepted under "fields" in a file. A key that no call here names is
    // an error, which is how the misspelt "dealy" gets caught, so renaming one means changing the
    // JSON in the tests too.
    void Fields(FieldVisitor& v) override {
        v("delay", delay);
        v("count", count);
        v("loop", loop);
        v("offset", offset);
        v("turn", turn);
        v("curve", curve);
        v("colours", colours);
        v("target", target);
        v("buddy", buddy);
        v("settings", settings);
        v("spawn", spawn);
        v("weights", weights);
    }
    // Notes whether target was already resolved when the hook ran. Looking at target after the
    // load could not show the order, as it is set by then either way.
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

// GoogleTest builds a new fixture object for each test, so the engine with its loaded files, size
// limits and scenes does not carry over from one test to the next.
class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Follower>("Follower");
        ComponentRegistry::Register<SpeedSettings>("SpeedSettings");
        // The process id and the test's name keep test programs running at the same time out of
        // each other's folders.
        root =
            std::filesystem::temp_directory_path() / ("powder-assets-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of this name may remain from a run that ended early.
        // It goes first, or its files could satisfy a load that should fail.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "settings");
        engine.SetAssetsRoot(root);
        // Files that several tests refer to: a settings asset, and a template on layer 8 so that
        // the layer can be recognised after loading.
        Write("settings/fast.json", R"({"format": 1, "kind": "asset", "type": "SpeedSettings",
                                        "fields": {"speed": 3.5, "tint": "#FF000080"}})");
        Write("grain.json", R"({"format": 1, "kind": "template", "root": {"name": "Grain", "layer": 8}})");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The stream is a temporary, so the text is flushed and the file closed before the next
    // statement can load it. The parent folder must exist, since opening a stream does not create
    // one.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // Wraps objects, the raw text of a JSON array, in a valid scene header and returns the error
    // message, or "loaded" if nothing was refused. Each call overwrites bad.json, so the loader
    // must read the path afresh after a failure; an outcome remembered by path would give the
    // second case the first one's message.
    std::string LoadSceneError(const std::string& objects) {
        Write("bad.json", R"({"format": 1, "kind": "scene", "objects": )" + objects + "}");
        auto result = engine.Assets().LoadScene("bad.json");
        return result ? std::string("loaded") : result.Error().Message();
    }

    Engine engine;
    std::filesystem::path root;
};

// The references point forward in the text: A's component names its child B and the component "fb"
// on C, both of which come later. They can be resolved only once the objects and components of the
// whole file are known.
TEST_F(AssetDatabaseTest, LoadsASceneWithEveryKindOfFieldAndReference) {
    Write("scene.json", R"({
        "format": 1, "kind": "scene",
        "objects": [
            {"id": "a", "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Player",
             "components": [{"id": "fa", "type": "Follower", "fields": {
                 "delay": 2, "count": 3, "loop": true, "offset": [0, 1, 0], "turn": [0, 0, 90],
                 "curve": [[0, 0, 0, 2], [1, 1, 0, 0]],
                 "colours": {"mode": "Fixed", "colors": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphas": [[0, 1]]},
                 "target": {"ref": "b"}, "buddy": {"ref": "fb"}, "settings": {"asset": "settings/fast.json"},
                 "spawn": {"asset": "grain.json"}, "weights": [0.5, 1.5]}}],
             "children": [{"id": "b", "name": "B", "active": false, "scale": [2, 2, 2]}]},
            {"name": "C", "components": [{"id": "fb", "type": "Follower", "fields": {"target": {"ref": "a"}}}]}
        ]})");
    auto loaded = engine.Assets().LoadScene("scene.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    // B is a child of A, so the result holds the two top-level objects and not all three.
    ASSERT_EQ(loaded->size(), 2u);
    SceneObject& a = *loaded.Value()[0];
    SceneObject& c = *loaded.Value()[1];
    auto* fa = a.GetComponent<Follower>();
    auto* fb = c.GetComponent<Follower>();
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(a.Tag(), "Player");
    EXPECT_EQ(a.GetTransform().Position(), Vector3(1, 2, 3));
    // Rotations are given in degrees: 90 about y turns forward onto right.
    EXPECT_EQ(a.GetTransform().Forward(), Vector3::right());
    EXPECT_EQ(fa->delay, 2);
    EXPECT_EQ(fa->count, 3);
    EXPECT_TRUE(fa->loop);
    // The same form in a component field: [0, 0, 90] turns about z and takes right onto up.
    EXPECT_EQ(fa->turn * Vector3::right(), Vector3::up());
    EXPECT_FLOAT_EQ(fa->curve.Evaluate(1), 1);
    EXPECT_EQ(fa->colours.mode, Gradient::Mode::Fixed);
    EXPECT_EQ(fa->weights, (std::vector<float>{0.5f, 1.5f}));
    // The file gives the object id "b", but the field is a Ref<Transform>, so it holds B's
    // Transform and the object is reached through that.
    SceneObject& b = fa->target->GetSceneObject();
    EXPECT_EQ(b.Name(), "B");
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_TRUE(b.GetTransform().IsChildOf(a.GetTransform()));
    EXPECT_EQ(fa->buddy.Get(), fb);
    EXPECT_EQ(fb->target.Get(), &a.GetTransform()) << "an object id given to a component field names its component";
    EXPECT_TRUE(fa->awakeSawTarget) << "creation hooks run once every reference is in place";
    ASSERT_TRUE(fa->settings);
    EXPECT_FLOAT_EQ(fa->settings->speed, 3.5f);
    // The last two hex digits are alpha: 0x80 is 128, which gives 128/255, about 0.502.
    EXPECT_EQ(fa->settings->tint, Color(1, 0, 0, 128.0f / 255.0f));
    ASSERT_TRUE(fa->spawn);
    EXPECT_EQ(fa->spawn->Layer(), 8);
    // The field refers to the template itself, which is kept in the engine's template scene, apart
    // from the objects of the loaded scene.
    EXPECT_EQ(&fa->spawn->GetScene(), &engine.Templates());
    EXPECT_EQ(engine.Assets().LoadTemplate("grain.json").Value(), fa->spawn.Get()) << "each file loads once";
}

// A message reads as file, place, expectation. The place is a JSON pointer with positions counted
// from 0, so /objects/0/children/0/position is the position of the first child of the first
// object.
TEST_F(AssetDatabaseTest, ErrorsNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* objects;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"components": [{"type": "Follower", "fields": {"delay": "soon"}}]}])",
         "bad.json: /objects/0/components/0/fields/delay: expected a number, found string"},
        {R"([{"components": [{"type": "Follower", "fields": {"target": {"ref": "nobody"}}}]}])",
         "bad.json: /objects/0/components/0/fields/target/ref: expected the id of an object or component in this "
         "file, found \"nobody\""},
        {R"([{"components": [{"type": "Rocket"}]}])",
         "bad.json: /objects/0/components/0/type: expected a registered component type, found \"Rocket\""},
        {R"([{"components": [{"type": "Follower", "fields": {"dealy": 1}}]}])",
         "bad.json: /objects/0/components/0/fields/dealy: expected a known field name"},
        {R"([{"children": [{"position": [1, 2]}]}])", "bad.json: /objects/0/children/0/position: expected [x, y, z]"},
        {R"([{"components": [{"type": "Follower", "fields": {"settings": {"asset": "grain.json"}}}]}])",
         "bad.json: /objects/0/components/0/fields/settings: expected a reference to SpeedSettings"},
        {R"([{"components": [{"type": "Follower", "fields": {"spawn": {"asset": "../outside.json"}}}]}])",
         "bad.json: /objects/0/components/0/fields/spawn/asset: expected a relative path inside the assets folder, "
         "found \"../outside.json\""},
        {R"([{"layer": 40}])", "bad.json: /objects/0/layer: expected a layer from 0 to 31"},
    };
    // Whole messages are compared, so rewording one in the loader means changing it here as well.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadSceneError(c.objects), c.message) << c.objects;
    }
    // Counted once after all the cases, as objects left behind by any of them would still be
    // there.
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u) << "a bad file adds nothing to the scene";
}

TEST_F(AssetDatabaseTest, ParseErrorsAndWrongHeadersAreReported) {
    Write("broken.json", R"({"format": 1, "kind": "scene", "objects": [)");
    auto broken = engine.Assets().LoadScene("broken.json");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.Error().file, "broken.json");
    // The text is 43 characters long and ends inside the open array, so the parser fails one past
    // the end, at column 44.
    EXPECT_EQ(broken.Error().place, "line 1, column 44");

    // The rest of this file is a valid scene, so only the version number can be what is refused.
    Write("old.json", R"({"format": 0, "kind": "scene", "objects": []})");
    EXPECT_EQ(engine.Assets().LoadScene("old.json").Error().Message(), "old.json: /format: expected format version 1");
    EXPECT_EQ(engine.Assets().LoadScene("missing.json").Error().Message(), "missing.json: no such file");
}

// The level fails on its own field while the same component refers to another file. Taking back
// the level alone would leave behind a template that no successful load asked for.
TEST_F(AssetDatabaseTest, AFailedLoadTakesBackTheFilesItPulledIn) {
    Write("level.json", R"({"format": 1, "kind": "template", "root": {"components": [
        {"type": "Follower", "fields": {"spawn": {"asset": "fresh.json"}, "delay": false}}]}})");
    Write("fresh.json", R"({"format": 1, "kind": "template", "root": {"name": "Fresh"}})");
    // Taken before the load, so the test compares against what the engine holds already and does
    // not assume that it is none.
    const std::size_t held = engine.Templates().ObjectCount();
    auto result = engine.Assets().LoadTemplate("level.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error().place, "/root/components/0/fields/delay");
    EXPECT_EQ(engine.Templates().ObjectCount(), held) << "neither the level nor the template it referenced stays";

    // The same path with the bad field removed. It has to be read again, and fresh.json with it,
    // so neither may stay marked as loaded or failed.
    Write("level.json", R"({"format": 1, "kind": "template", "root": {"components": [
        {"type": "Follower", "fields": {"spawn": {"asset": "fresh.json"}}}]}})");
    auto fixed = engine.Assets().LoadTemplate("level.json");
    ASSERT_TRUE(fixed) << fixed.Error().Message();
    // Reading the name through the reference shows that spawn leads to a live template after the
    // earlier one was taken back.
    EXPECT_EQ(fixed.Value()->GetComponent<Follower>()->spawn->Name(), "Fresh");
}

// a.json needs b.json, which needs a.json again. Neither can be finished first, so following the
// references without a check would never end.
TEST_F(AssetDatabaseTest, FileCyclesAreRefused) {
    Write("a.json", R"({"format": 1, "kind": "template", "root": {"components": [
        {"type": "Follower", "fields": {"spawn": {"asset": "b.json"}}}]}})");
    Write("b.json", R"({"format": 1, "kind": "template", "root": {"components": [
        {"type": "Follower", "fields": {"spawn": {"asset": "a.json"}}}]}})");
    auto result = engine.Assets().LoadTemplate("a.json");
    ASSERT_FALSE(result);
    // Only the word is looked for, which leaves the loader free to word the rest of the message.
    EXPECT_NE(result.Error().expected.find("cycle"), std::string::npos);
}

// Covers three limits: what a double can hold, what a float can hold (about 3.4e38), and what an
// int can hold. Each has to be checked before the value is narrowed, because afterwards the damage
// no longer shows: 4294967297 is 2^32 + 1 and would become 1, a valid layer and a valid count.
TEST_F(AssetDatabaseTest, NumbersAndIntegersOutOfRangeAreErrorsNotAbortsOrWraps) {
    struct Case {
        std::string objects;
        const char* message;
    };
    const Case cases[] = {
        // Beyond a double: the JSON reader itself cannot hold it.
        {R"([{"position": [1e400, 0, 0]}])",
         "bad.json: line 1, column 58: expected a number within a double's range, found 1e400"},
        // Beyond a float: would be infinity.
        {R"([{"position": [1e39, 0, 0]}])",
         "bad.json: /objects/0/position/0: expected a number within a float's range, found 1e+39"},
        {R"([{"components": [{"type": "Follower", "fields": {"delay": -1e39}}]}])",
         "bad.json: /objects/0/components/0/fields/delay: expected a number within a float's range, found -1e+39"},
        {R"([{"components": [{"type": "Follower", "fields": {"curve": [[0, 3.5e38]]}}]}])",
         "bad.json: /objects/0/components/0/fields/curve/0/1: expected a number within a float's range, found "
         "3.5e+38"},
        // Integers that would wrap when narrowed to an int.
        {R"([{"layer": 4294967297}])", "bad.json: /objects/0/layer: expected a layer from 0 to 31"},
        {R"([{"layer": -4294967295}])", "bad.json: /objects/0/layer: expected a layer from 0 to 31"},
        {R"([{"components": [{"type": "Follower", "fields": {"count": 4294967297}}]}])",
         "bad.json: /objects/0/components/0/fields/count: expected an integer from -2147483648 to 2147483647, found "
         "4294967297"},
        {R"([{"components": [{"type": "Follower", "fields": {"count": 18446744073709551615}}]}])",
         "bad.json: /objects/0/components/0/fields/count: expected an integer from -2147483648 to 2147483647, found "
         "18446744073709551615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadSceneError(c.objects), c.message) << c.objects;
    }
    // The same wrap in the header: 2^32 + 1 cut to 32 bits is 1, the version that is accepted.
    Write("wraps.json", R"({"format": 4294967297, "kind": "scene", "objects": []})");
    auto wraps = engine.Assets().LoadScene("wraps.json");
    ASSERT_FALSE(wraps) << "a format number that wraps to 1 passed the version check";
    EXPECT_EQ(wraps.Error().Message(), "wraps.json: /format: expected format version 1");
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

// A number stands where "kind" should hold a string, so the loader has to test the type before
// comparing the text. The message names odd.json, where the mistake is, and not bad.json, which
// only refers to it.
TEST_F(AssetDatabaseTest, AReferencedFileWithAKindOfAnotherTypeIsAnError) {
    Write("odd.json", R"({"format": 1, "kind": 5, "type": "SpeedSettings"})");
    EXPECT_EQ(
        LoadSceneError(R"([{"components": [{"type": "Follower", "fields": {"settings": {"asset": "odd.json"}}}]}])"),
        "odd.json: /kind: expected \"asset\"");
}

TEST_F(AssetDatabaseTest, DeepNestingIsRefusedBeforeItIsWalked) {
    // 100,000 objects each the only child of the one before.
    const int depth = 100000;
    std::string nested;
    // Each level adds 14 characters to open and 2 to close, so 16 per level holds the whole text
    // without growing it.
    nested.reserve(static_cast<std::size_t>(depth) * 16);
    for (int i = 0; i < depth; ++i) {
        nested += R"({"children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        nested += "]}";
    }
    // The outer object and its array are levels 1 and 2, and each nested object adds two more, so
    // 63 of them reach 128. The text before the first takes 43 columns, and 43 + 63 * 14 = 925,
    // which puts the brace that opens level 129 at column 926.
    const std::string message = LoadSceneError("[" + nested + "]");
    EXPECT_EQ(message, "bad.json: line 1, column 926: expected arrays and objects nested at most 128 deep");
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);

    // The deepest that is allowed still loads.
    std::string allowed;
    // These 60 objects add 120 levels to the outer two, and the empty object inside them makes
    // 123, within the limit of 128.
    for (int i = 0; i < 60; ++i) {
        allowed += R"({"children": [)";
    }
    allowed += "{}";
    for (int i = 0; i < 60; ++i) {
        allowed += "]}";
    }
    Write("deep.json", R"({"format": 1, "kind": "scene", "objects": [)" + allowed + "]}");
    auto loaded = engine.Assets().LoadScene("deep.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    // The 60 parents and the empty object at the bottom.
    EXPECT_EQ(engine.GetScene().ObjectCount(), 61u);
}

// The list starts with one entry and the loop adds maxListLength more, so it is exactly one over
// the limit: 1000001 against 1000000.
TEST_F(AssetDatabaseTest, ListsLongerThanTheLimitAreRefused) {
    std::string weights = "[0";
    for (std::size_t i = 1; i <= AssetDatabase::maxListLength; ++i) {
        weights += ",0";
    }
    weights += "]";
    EXPECT_EQ(LoadSceneError(R"([{"components": [{"type": "Follower", "fields": {"weights": )" + weights + "}}]}]"),
              "bad.json: /objects/0/components/0/fields/weights: expected a list of 0 to 1000000 entries, found "
              "1000001");
}

// First checks the default limit of 64 MiB, then lowers it to 100 bytes so that a small file can
// cross it.
TEST_F(AssetDatabaseTest, FilesAboveTheSizeLimitAreRefusedUnread) {
    EXPECT_EQ(engine.Assets().FileLimits().maxBytes, 64u * 1024u * 1024u);
    JsonFileLimits small;
    small.maxBytes = 100;
    engine.Assets().SetFileLimits(small);
    // The padding is blank space within the array, so the file is a valid scene and only its size
    // can be refused: 43 + 200 + 2 = 245 bytes.
    Write("big.json", R"({"format": 1, "kind": "scene", "objects": [)" + std::string(200, ' ') + "]}");
    auto big = engine.Assets().LoadScene("big.json");
    ASSERT_FALSE(big) << "a file above the size limit was read";
    EXPECT_EQ(big.Error().Message(), "big.json: is 245 bytes, expected at most 100");
    // At 45 bytes this passes the same limit, so the refusal above came from the size and not from
    // a limit that stops everything.
    Write("small.json", R"({"format": 1, "kind": "scene", "objects": []})");
    EXPECT_TRUE(engine.Assets().LoadScene("small.json"));
}

TEST_F(AssetDatabaseTest, FileProblemsAreToldInTheUsersWords) {
    std::filesystem::create_directory(root / "folder.json");
    EXPECT_EQ(engine.Assets().LoadScene("folder.json").Error().Message(), "folder.json: is a folder, expected a file");
    EXPECT_EQ(engine.Assets().LoadScene("nothere.json").Error().Message(), "nothere.json: no such file");
    // The comma after "scene" is left out. The parser notices at the end of the next string, and
    // the closing quote of "objects" is column 27 of the second line.
    Write("broken.json", "{\"format\": 1,\n  \"kind\": \"scene\" \"objects\": []}");
    const std::string broken = engine.Assets().LoadScene("broken.json").Error().Message();
    EXPECT_EQ(broken, "broken.json: line 2, column 27: broken JSON: syntax error while parsing object - unexpected "
                      "string literal; expected '}'");

    Write("locked.json", R"({"format": 1, "kind": "scene", "objects": []})");
    std::filesystem::permissions(root / "locked.json", std::filesystem::perms::none);
    // Root can read a file whatever its permission bits say, so the load has to run without
    // privileges for the refusal to happen. The body returns an empty string on success and
    // otherwise the message it got, which the check below then prints.
    const std::string failure = testing::RunWithoutPrivileges([&]() -> std::string {
        const std::string message = engine.Assets().LoadScene("locked.json").Error().Message();
        return message == "locked.json: permission denied" ? "" : message;
    });
    EXPECT_EQ(failure, "");
}

// Loaded files must be remembered under a normalised path. Otherwise two spellings would give two
// copies, and references meant to share one asset would point to different objects.
TEST_F(AssetDatabaseTest, OneFileNamedTwoWaysLoadsOnce) {
    auto plain = engine.Assets().LoadAsset("settings/fast.json");
    ASSERT_TRUE(plain) << plain.Error().Message();
    // There is no folder called "other", so the last spelling works only if ".." is resolved in
    // the text of the path before the file system is asked.
    for (const char* other :
         {"./settings/fast.json", "settings//fast.json", "settings/./fast.json", "other/../settings/fast.json"}) {
        auto again = engine.Assets().LoadAsset(other);
        ASSERT_TRUE(again) << other << ": " << again.Error().Message();
        EXPECT_EQ(again.Value(), plain.Value()) << other;
    }
    auto grain = engine.Assets().LoadTemplate("./grain.json");
    ASSERT_TRUE(grain);
    EXPECT_EQ(engine.Assets().LoadTemplate("grain.json").Value(), grain.Value());
    // Both files that user.json refers to are loaded by now, so the count should rise by the new
    // template alone.
    const std::size_t held = engine.Templates().ObjectCount();
    Write("user.json", R"({"format": 1, "kind": "template", "root": {"components": [
        {"type": "Follower", "fields": {"spawn": {"asset": "./grain.json"}, "settings": {"asset": "settings//fast.json"}}}]}})");
    auto user = engine.Assets().LoadTemplate("user.json");
    ASSERT_TRUE(user) << user.Error().Message();
    EXPECT_EQ(user.Value()->GetComponent<Follower>()->spawn.Get(), grain.Value());
    EXPECT_EQ(user.Value()->GetComponent<Follower>()->settings.Get(), plain.Value());
    EXPECT_EQ(engine.Templates().ObjectCount(), held + 1) << "only the new template itself was added";
    // This normalises to ../fast.json, which is above the assets folder, although it begins with a
    // folder inside it.
    EXPECT_FALSE(engine.Assets().LoadAsset("settings/../../fast.json"));
}

} // namespace
} // namespace powder

namespace powder {
namespace {

// The file given by a full path may lie anywhere, but the asset paths inside it still start from
// the assets root. No settings folder is made beside it, so looking there would fail.
TEST_F(AssetDatabaseTest, ATemplateFileOutsideTheFolderLoadsWithItsAssetsFromTheFolder) {
    // Placed next to root and named after it, which keeps the name as distinct as the folder's
    // own.
    const std::filesystem::path outside = root.parent_path() / (root.filename().string() + "-level.json");
    std::ofstream(outside) << R"({"format": 1, "kind": "template", "root": {"name": "Level",
        "components": [{"type": "Follower", "fields": {"settings": {"asset": "settings/fast.json"}}}]}})";
    auto loaded = engine.Assets().LoadTemplateFile(outside);
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    EXPECT_EQ(loaded.Value()->Name(), "Level");
    ASSERT_TRUE(loaded.Value()->GetComponent<Follower>()->settings);
    EXPECT_EQ(engine.Assets().LoadTemplateFile(outside).Value(), loaded.Value()) << "each file loads once";

    // A scene where a template is expected, to see that the kind is checked on this way in too.
    const std::filesystem::path wrong = root.parent_path() / (root.filename().string() + "-scene.json");
    std::ofstream(wrong) << R"({"format": 1, "kind": "scene", "objects": []})";
    auto refused = engine.Assets().LoadTemplateFile(wrong);
    // TearDown clears only root, so these two are removed by hand, and before the assertion below,
    // which would leave the test on failure.
    std::filesystem::remove(outside);
    std::filesystem::remove(wrong);
    ASSERT_FALSE(refused);
    // With no assets-relative name to give, the error carries the full path as it was passed in.
    EXPECT_EQ(refused.Error().file, wrong.string());
}

} // namespace
} // namespace powder
