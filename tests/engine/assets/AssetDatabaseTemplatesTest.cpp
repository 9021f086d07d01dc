#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

/// A part that names another object and carries a few values, as a mechanism does.
class Part : public Behaviour {
public:
    float size = 1;
    bool open = false;
    Vector3 extent;
    Ref<Transform> target;
    Ref<Part> partner;
    std::vector<Ref<Transform>> points;

    void Fields(FieldVisitor& v) override {
        v("size", size);
        v("open", open);
        v("extent", extent);
        v("target", target);
        v("partner", partner);
        v("points", points);
    }
};

class Tag : public Behaviour {
public:
    std::string label;
    void Fields(FieldVisitor& v) override { v("label", label); }
};

/// A tree as text: names, flags, placement and every field, references as the path of what they name, so that
/// two trees built two ways can be compared whole.
class TreeText final : public FieldVisitor {
public:
    explicit TreeText(const SceneObject& root) : root(root) {}

    std::string Of(const SceneObject& object, int depth = 0) {
        const Transform& t = object.GetTransform();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.Name() << " active "
            << object.ActiveSelf() << " layer " << object.Layer() << " tag " << object.Tag() << " at "
            << Text(t.LocalPosition()) << " turn " << t.LocalRotation().x << "," << t.LocalRotation().y << ","
            << t.LocalRotation().z << "," << t.LocalRotation().w << " scale " << Text(t.LocalScale()) << "\n";
        for (const auto& component : object.Components()) {
            out << std::string(static_cast<std::size_t>(depth) * 2 + 1, ' ') << component->TypeName() << ":";
            component->Fields(*this);
            out << "\n";
        }
        for (const Transform* child : t.Children()) {
            Of(child->GetSceneObject(), depth + 1);
        }
        return out.str();
    }

    void Visit(const char* name, bool& v) override { out << " " << name << "=" << v; }
    void Visit(const char* name, int& v) override { out << " " << name << "=" << v; }
    void Visit(const char* name, float& v) override { out << " " << name << "=" << v; }
    void Visit(const char* name, std::string& v) override { out << " " << name << "=" << v; }
    void Visit(const char* name, Vector2& v) override { out << " " << name << "=" << v.x << "," << v.y; }
    void Visit(const char* name, Vector2Int& v) override { out << " " << name << "=" << v.x << "," << v.y; }
    void Visit(const char* name, Vector3& v) override { out << " " << name << "=" << Text(v); }
    void Visit(const char* name, Quaternion& v) override { out << " " << name << "=" << v.x << "," << v.w; }
    void Visit(const char* name, Color& v) override { out << " " << name << "=" << v.r << "," << v.a; }
    void Visit(const char* name, AnimationCurve& v) override { out << " " << name << "=" << v.keys().size(); }
    void Visit(const char* name, Gradient&) override { out << " " << name; }
    void Visit(const char* name, RefField& v) override { out << " " << name << "=" << PathOf(v.Get()); }
    void Visit(const char* name, ArrayField& v) override {
        out << " " << name << "=[";
        for (std::size_t i = 0; i < v.Size(); ++i) {
            v.VisitElement(*this, i);
        }
        out << " ]";
    }
    void Visit(const char* name, StructField& v) override {
        out << " " << name << "{";
        v.VisitFields(*this);
        out << " }";
    }
    void Visit(const char* name, EnumField& v) override { out << " " << name << "=" << v.Get(); }

private:
    static std::string Text(const Vector3& v) {
        std::ostringstream text;
        text << v.x << "," << v.y << "," << v.z;
        return text.str();
    }
    std::string PathOf(const Object* target) const {
        if (target == nullptr) {
            return "null";
        }
        const SceneObject* object = dynamic_cast<const SceneObject*>(target);
        std::string suffix;
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            object = &component->GetSceneObject();
            suffix = "#" + component->TypeName();
        }
        if (object == nullptr) {
            return "?";
        }
        std::string path;
        for (const Transform* t = &object->GetTransform(); t != nullptr && t != &root.GetTransform(); t = t->Parent()) {
            path = "/" + t->GetSceneObject().Name() + path;
        }
        return (object->GetTransform().IsChildOf(root.GetTransform()) ? "root" : "outside") + path + suffix;
    }

    const SceneObject& root;
    std::ostringstream out;
};

class AssetDatabaseTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Part>("Part");
        ComponentRegistry::Register<Tag>("Tag");
        root =
            std::filesystem::temp_directory_path() / ("powder-placed-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "mechanisms");
        engine.SetAssetsRoot(root);
        // A gate: its root's part names the leaf below it, and the leaf's part its partner on the root.
        Write("mechanisms/gate.json", R"({"format": 1, "kind": "template", "root": {
            "name": "Gate", "layer": 3,
            "components": [{"id": "gatePart", "type": "Part", "fields": {"size": 2, "target": {"ref": "leaf"},
                                                                          "points": [{"ref": "leaf"}, {"ref": "hinge"}]}}],
            "children": [{"id": "leaf", "name": "Leaf", "position": [1, 0, 0], "scale": [2, 1, 1],
                          "components": [{"type": "Part", "fields": {"partner": {"ref": "gatePart"}}},
                                         {"type": "Tag", "fields": {"label": "wood"}}],
                          "children": [{"id": "hinge", "name": "Hinge"}]}]}})");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    /// Loads a template file whose root's children are `children`.
    Result<SceneObject*> LoadLevel(const std::string& name, const std::string& children) {
        Write(name, R"({"format": 1, "kind": "template", "root": {"name": "Level", "children": )" + children + "}}");
        return engine.Assets().LoadTemplate(name);
    }
    std::string Error(const std::string& children) {
        auto loaded = LoadLevel("bad.json", children);
        return loaded ? std::string("loaded") : loaded.Error().Message();
    }

    std::filesystem::path root;
    Engine engine;
};

SceneObject& Child(SceneObject& parent, int index) {
    return parent.GetTransform().GetChild(index)->GetSceneObject();
}

TEST_F(AssetDatabaseTemplates, APlacedTemplateBuildsWhatTheSameObjectsWrittenInPlaceBuild) {
    // The template with every kind of override, and the same objects written out by hand.
    auto placed = LoadLevel("placed.json", R"([{"name": "Before"},
        {"template": "mechanisms/gate.json", "name": "East gate", "position": [2, 0, 3], "rotation": [0, 90, 0],
         "tag": "Door", "fields": {"Part": {"size": 5, "open": true}},
         "overrides": {"Leaf": {"scale": [4, 1, 1], "fields": {"Tag": {"label": "iron"}}},
                       "Leaf/Hinge": {"active": false, "layer": 7}},
         "components": [{"type": "Tag", "fields": {"label": "added"}}],
         "children": [{"name": "Sign"}]}])");
    auto inline_ = LoadLevel("inline.json", R"([{"name": "Before"},
        {"id": "g", "name": "East gate", "layer": 3, "tag": "Door", "position": [2, 0, 3], "rotation": [0, 90, 0],
         "components": [{"id": "gp", "type": "Part", "fields": {"size": 5, "open": true, "target": {"ref": "leaf"},
                                                                  "points": [{"ref": "leaf"}, {"ref": "hinge"}]}},
                        {"type": "Tag", "fields": {"label": "added"}}],
         "children": [{"id": "leaf", "name": "Leaf", "position": [1, 0, 0], "scale": [4, 1, 1],
                       "components": [{"type": "Part", "fields": {"partner": {"ref": "gp"}}},
                                      {"type": "Tag", "fields": {"label": "iron"}}],
                       "children": [{"id": "hinge", "name": "Hinge", "active": false, "layer": 7}]},
                      {"name": "Sign"}]}])");
    ASSERT_TRUE(placed) << placed.Error().Message();
    ASSERT_TRUE(inline_) << inline_.Error().Message();
    const std::string built = TreeText(*placed.Value()).Of(*placed.Value());
    EXPECT_EQ(built, TreeText(*inline_.Value()).Of(*inline_.Value()));
    EXPECT_NE(built.find("target=root/East gate/Leaf"), std::string::npos) << built;
}

TEST_F(AssetDatabaseTemplates, EachPlacementIsACopyOfItsOwnWithItsReferencesInsideIt) {
    auto level = LoadLevel("two.json", R"([{"template": "mechanisms/gate.json", "name": "A"},
                                           {"template": "mechanisms/gate.json", "name": "B"}])");
    ASSERT_TRUE(level) << level.Error().Message();
    SceneObject& a = Child(*level.Value(), 0);
    SceneObject& b = Child(*level.Value(), 1);
    Part* partA = a.GetComponent<Part>();
    Part* partB = b.GetComponent<Part>();
    ASSERT_NE(partA, nullptr);
    ASSERT_NE(partB, nullptr);
    EXPECT_EQ(partA->target.Get(), &Child(a, 0).GetTransform());
    EXPECT_EQ(partB->target.Get(), &Child(b, 0).GetTransform());
    EXPECT_EQ(Child(b, 0).GetComponent<Part>()->partner.Get(), partB);
    // The template file itself stays as it was, held once.
    auto gate = engine.Assets().LoadTemplate("mechanisms/gate.json");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate.Value()->Name(), "Gate");
    EXPECT_EQ(gate.Value()->GetComponent<Part>()->size, 2);
}

TEST_F(AssetDatabaseTemplates, TheLevelNamesWhatIsInsideAPlacementByItsIdAndThePlacementNamesTheLevel) {
    auto level = LoadLevel("wired.json", R"([
        {"id": "post", "name": "Post", "components": [{"type": "Part", "fields": {
            "target": {"ref": "gate/hinge"}, "partner": {"ref": "gate/gatePart"}, "points": [{"ref": "gate"}]}}]},
        {"id": "gate", "template": "mechanisms/gate.json", "fields": {"Part": {"target": {"ref": "post"}}},
         "overrides": {"Leaf": {"fields": {"Part": {"partner": {"ref": "post"}}}}}}])");
    ASSERT_TRUE(level) << level.Error().Message();
    SceneObject& post = Child(*level.Value(), 0);
    SceneObject& gate = Child(*level.Value(), 1);
    const Part& postPart = *post.GetComponent<Part>();
    EXPECT_EQ(postPart.target.Get(), &Child(Child(gate, 0), 0).GetTransform());
    EXPECT_EQ(postPart.partner.Get(), gate.GetComponent<Part>());
    ASSERT_EQ(postPart.points.size(), 1u);
    EXPECT_EQ(postPart.points[0].Get(), &gate.GetTransform());
    EXPECT_EQ(gate.GetComponent<Part>()->target.Get(), &post.GetTransform());
    EXPECT_EQ(Child(gate, 0).GetComponent<Part>()->partner.Get(), post.GetComponent<Part>());
    // The template's own references that were not overridden still name its own parts.
    ASSERT_EQ(gate.GetComponent<Part>()->points.size(), 2u);
    EXPECT_EQ(gate.GetComponent<Part>()->points[1].Get(), &Child(Child(gate, 0), 0).GetTransform());
}

TEST_F(AssetDatabaseTemplates, ATemplateMayPlaceAnotherAndIdsNestByPlacement) {
    Write("mechanisms/yard.json", R"({"format": 1, "kind": "template", "root": {"name": "Yard", "children": [
        {"id": "inner", "template": "mechanisms/gate.json", "name": "Inner gate"}]}})");
    auto level = LoadLevel("nested.json", R"([
        {"id": "yard", "template": "mechanisms/yard.json", "overrides": {"Inner gate/Leaf": {"position": [0, 0, 9]}}},
        {"name": "Watcher", "components": [{"type": "Part", "fields": {"target": {"ref": "yard/inner/hinge"}}}]}])");
    ASSERT_TRUE(level) << level.Error().Message();
    SceneObject& leaf = Child(Child(Child(*level.Value(), 0), 0), 0);
    EXPECT_EQ(leaf.Name(), "Leaf");
    EXPECT_EQ(leaf.GetTransform().LocalPosition(), Vector3(0, 0, 9));
    EXPECT_EQ(Child(*level.Value(), 1).GetComponent<Part>()->target.Get(), &Child(leaf, 0).GetTransform());
}

TEST_F(AssetDatabaseTemplates, MistakesInAPlacementNameTheFileThePlaceAndWhatWasExpected) {
    Write("mechanisms/broken.json", R"({"format": 1, "kind": "template", "root": {
        "components": [{"type": "Part", "fields": {"size": "big"}}]}})");
    Write("mechanisms/asset.json", R"({"format": 1, "kind": "asset", "type": "Nothing"})");
    Write("mechanisms/loop.json", R"({"format": 1, "kind": "template", "root": {"children": [
        {"template": "mechanisms/loop.json"}]}})");
    const struct {
        const char* children;
        const char* error;
    } cases[] = {
        {R"([{"template": 3}])",
         "bad.json: /root/children/0/template: expected the path of a template file under the assets folder, found "
         "number"},
        {R"([{"template": "../gate.json"}])",
         "bad.json: /root/children/0/template: expected a relative path inside the assets folder, found "
         "\"../gate.json\""},
        {R"([{"template": "mechanisms/none.json"}])", "mechanisms/none.json: no such file"},
        {R"([{"template": "mechanisms/asset.json"}])", "mechanisms/asset.json: /kind: expected \"template\""},
        {R"([{"template": "mechanisms/broken.json"}])",
         "mechanisms/broken.json: /root/components/0/fields/size: expected a number, found string"},
        {R"([{"template": "mechanisms/loop.json"}])",
         "mechanisms/loop.json: /root/children/0/template: expected no cycle of files placing each other, found "
         "\"mechanisms/loop.json\""},
        {R"([{"template": "mechanisms/gate.json", "overrides": {"Leaf/Latch": {"active": false}}}])",
         "bad.json: /root/children/0/overrides/Leaf/Latch: expected the path of names of an object below the root "
         "of mechanisms/gate.json"},
        {R"([{"template": "mechanisms/gate.json", "overrides": {"Leaf": {"colour": 1}}}])",
         "bad.json: /root/children/0/overrides/Leaf/colour: expected one of the known keys"},
        {R"([{"template": "mechanisms/gate.json", "fields": {"Tag": {"label": "x"}}}])",
         "bad.json: /root/children/0/fields/Tag: expected the type of a component that this object of "
         "mechanisms/gate.json carries, found \"Tag\""},
        {R"([{"template": "mechanisms/gate.json", "fields": {"Part": {"sise": 1}}}])",
         "bad.json: /root/children/0/fields/Part/sise: expected a known field name"},
        {R"([{"template": "mechanisms/gate.json", "fields": {"Part": {"target": {"ref": "leaf"}}}}])",
         "bad.json: /root/children/0/fields/Part/target/ref: expected the id of an object or component in this "
         "file, found \"leaf\""},
        {R"([{"template": "mechanisms/gate.json", "children": 1}])",
         "bad.json: /root/children/0/children: expected an array, found number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Error(c.children), c.error) << c.children;
    }
    // Nothing of the failed loads stays behind: the good template still loads, once, as it is.
    auto gate = engine.Assets().LoadTemplate("mechanisms/gate.json");
    ASSERT_TRUE(gate) << gate.Error().Message();
    EXPECT_EQ(engine.Templates().Roots().begin() != engine.Templates().Roots().end(), true);
    EXPECT_TRUE(LoadLevel("good.json", R"([{"template": "mechanisms/gate.json"}])"));
}

TEST_F(AssetDatabaseTemplates, AScenePlacesTemplatesAsALevelDoes) {
    Write("scene.json", R"({"format": 1, "kind": "scene", "objects": [
        {"template": "mechanisms/gate.json", "position": [0, 1, 0]}]})");
    auto objects = engine.Assets().LoadScene("scene.json");
    ASSERT_TRUE(objects) << objects.Error().Message();
    ASSERT_EQ(objects->size(), 1u);
    SceneObject& gate = *objects->front();
    EXPECT_EQ(gate.Name(), "Gate");
    EXPECT_EQ(gate.GetTransform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(gate.GetComponent<Part>()->target.Get(), &Child(gate, 0).GetTransform());
}

} // namespace
} // namespace powder
