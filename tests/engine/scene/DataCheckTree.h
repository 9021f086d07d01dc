#pragma once

#include "engine/runtime/Engine.h"
#include "engine/scene/ProblemSink.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace powder {

/// Shown by gtest as the four parts a problem names.
inline void PrintTo(const ProblemSink::Problem& p, std::ostream* out) {
    *out << "{object \"" << p.object << "\", type \"" << p.type << "\", field \"" << p.field << "\", \"" << p.text
         << "\"}";
}

namespace testing {

/// A small tree of objects built in code for data checks, below a root named "Level". Inactive unless asked, so
/// no behaviour wakes and the check sees the fields exactly as the test set them; an active one is what a live
/// level is, where lookups on a behaviour's own objects find what lies there.
struct DataCheckTree {
    Engine engine;
    SceneObject& root = engine.GetScene().CreateObject("Level");

    explicit DataCheckTree(bool active = false) { root.SetActive(active); }

    /// A new object under `parent`, or under the root.
    SceneObject& Object(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject(name);
        object.GetTransform().SetParent(&(parent != nullptr ? *parent : root).GetTransform(), false);
        return object;
    }
    template <class T>
    T& Add(SceneObject& object) {
        return *object.AddComponent<T>();
    }

    /// What a check of the whole tree finds, in the order found.
    std::vector<ProblemSink::Problem> Problems(std::optional<ProblemSink::Area> area = std::nullopt) {
        ProblemSink sink(root, std::move(area));
        sink.CheckTree(root);
        return sink.Problems();
    }
};

/// The field of the game scene: x and z from -5 to 5.
inline ProblemSink::Area TenByTen() {
    return {Rect(-5, -5, 10, 10), "the powder field"};
}

} // namespace testing
} // namespace powder
