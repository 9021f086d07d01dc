#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A light of the scene. Directional: it shines along its transform's forward from infinitely far away, so its
/// position plays no part. Lit surfaces add `color * intensity` by how squarely they face it to the ambient light.
class Light final : public Behaviour {
public:
    enum class Type { Directional };
    friend constexpr EnumValues ValuesOf(Type) { return {0, 0}; }

    Type type = Type::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;

    void Fields(FieldVisitor& v) override {
        v("type", type);
        v("color", color);
        v("intensity", intensity);
    }
};

} // namespace powder
