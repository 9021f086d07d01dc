#include "engine/scene/ProblemSink.h"

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace powder {

namespace {

/// Collects the empty entries of a component's lists of references ("points[1]").
class EmptyEntries final : public ReferenceVisitor {
public:
    using ReferenceVisitor::Visit;
    std::vector<std::string> entries;

    void Visit(const char*, RefField& value) override {
        if (inList > 0 && value.Get() == nullptr) {
            entries.push_back(prefix + "[" + std::to_string(index) + "]");
        }
    }
    void Visit(const char* name, ArrayField& value) override {
        const std::string saved = prefix;
        const std::size_t savedIndex = index;
        prefix = saved + name;
        ++inList;
        for (std::size_t i = 0; i < value.Size(); ++i) {
            index = i;
            value.VisitElement(*this, i);
        }
        --inList;
        prefix = saved;
        index = savedIndex;
    }
    void Visit(const char* name, StructField& value) override {
        // The references inside a list's structs are optional parts of each entry.
        if (inList > 0) {
            return;
        }
        const std::string saved = prefix;
        prefix = saved + name + ".";
        value.VisitFields(*this);
        prefix = saved;
    }

private:
    std::string prefix;
    std::size_t index = 0;
    int inList = 0;
};

} // namespace

std::string ProblemSink::Area::Text() const {
    return name + " (x " + Number(ground.xMin()) + " to " + Number(ground.xMax()) + ", z " + Number(ground.yMin()) +
           " to " + Number(ground.yMax()) + ")";
}

ProblemSink::ProblemSink(const SceneObject& root, std::optional<Area> area) : root(root), area(std::move(area)) {}

void ProblemSink::CheckTree(SceneObject& object) {
    for (const auto& component : object.Components()) {
        component->CheckData(*this);
        AddEmptyEntries(*component);
    }
    for (Transform* child : object.GetTransform().Children()) {
        CheckTree(child->GetSceneObject());
    }
}

void ProblemSink::Add(const Component& component, std::string field, std::string message) {
    const std::string path = PathOf(component.GetSceneObject());
    std::string text = component.TypeName() + " on " + path + ": " + message;
    problems.push_back(Problem{path, component.TypeName(), std::move(field), std::move(text)});
}

void ProblemSink::Add(Problem problem) {
    problems.push_back(std::move(problem));
}

void ProblemSink::Require(const Component& component, std::string field, const RefBase& reference) {
    if (reference.GetObject() == nullptr) {
        std::string message = field + " is not set";
        Add(component, std::move(field), std::move(message));
    }
}

void ProblemSink::RequireTime(const Component& component, std::string field, float seconds, bool zeroAllowed) {
    if (!std::isfinite(seconds) || seconds < 0 || (!zeroAllowed && seconds == 0)) {
        std::string message =
            field + " is " + Number(seconds) + ", expected " + (zeroAllowed ? "0 or more" : "more than 0") + " seconds";
        Add(component, std::move(field), std::move(message));
    }
}

void ProblemSink::RequireInside(const Component& component, std::string field, const std::vector<Vector2>& points,
                                std::string_view what) {
    if (!area) {
        return;
    }
    for (const Vector2& p : points) {
        if (!area->Contains(p.x, p.y)) {
            Add(component, std::move(field),
                std::string(what) + " reaches " + Point(p.x, p.y) + ", outside " + area->Text());
            return;
        }
    }
}

void ProblemSink::RequireBoundsInside(const Component& component, std::string field, const std::vector<Vector3>& points,
                                      std::string_view what) {
    if (!area || points.empty()) {
        return;
    }
    float minX = INFINITY;
    float maxX = -INFINITY;
    float minZ = INFINITY;
    float maxZ = -INFINITY;
    for (const Vector3& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // A hair of slack for the rounding of a transform: a wall authored to end on the border ends there.
    constexpr float slack = 1e-4f;
    const Rect& ground = area->ground;
    const bool inside = minX >= ground.xMin() - slack && maxX <= ground.xMax() + slack &&
                        minZ >= ground.yMin() - slack && maxZ <= ground.yMax() + slack;
    if (!inside) {
        // To a ten-thousandth, so that a turn's rounding does not show.
        const auto shown = [](float v) { return Number(std::round(v * 1e4f) / 1e4f); };
        Add(component, std::move(field),
            std::string(what) + " spans x " + shown(minX) + " to " + shown(maxX) + ", z " + shown(minZ) + " to " +
                shown(maxZ) + ", outside " + area->Text());
    }
}

std::vector<Vector3> ProblemSink::BoxCorners(const Transform& transform, const Vector3& center, const Vector3& size) {
    std::vector<Vector3> corners;
    for (const float x : {-0.5f, 0.5f}) {
        for (const float y : {-0.5f, 0.5f}) {
            for (const float z : {-0.5f, 0.5f}) {
                corners.push_back(transform.TransformPoint(center + Vector3(size.x * x, size.y * y, size.z * z)));
            }
        }
    }
    return corners;
}

std::string ProblemSink::PathOf(const SceneObject& object) const {
    if (&object == &root) {
        return "the root";
    }
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t != nullptr && &t->GetSceneObject() != &root;
         t = t->Parent()) {
        path = t->GetSceneObject().Name() + "/" + path;
    }
    return path;
}

std::string ProblemSink::Number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string ProblemSink::Point(float x, float z) {
    return "(" + Number(x) + ", " + Number(z) + ")";
}

std::vector<Vector2> ProblemSink::DiscExtremes(const Vector3& centre, float radius) {
    return {Vector2(centre.x - radius, centre.z), Vector2(centre.x + radius, centre.z),
            Vector2(centre.x, centre.z - radius), Vector2(centre.x, centre.z + radius)};
}

void ProblemSink::AddEmptyEntries(Component& component) {
    EmptyEntries empty;
    component.Fields(empty);
    for (const std::string& entry : empty.entries) {
        Add(component, entry, entry + " is empty, expected a reference");
    }
}

} // namespace powder
