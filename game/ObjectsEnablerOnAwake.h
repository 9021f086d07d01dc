#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// Switches on, when created, the objects kept inactive in the scene data so that they are active at run time.
class ObjectsEnablerOnAwake : public Behaviour {
public:
    std::vector<Ref<SceneObject>> objectsToEnableOnAwake;

    void Fields(FieldVisitor& v) override { v("objectsToEnableOnAwake", objectsToEnableOnAwake); }

    void Awake() override;
};

} // namespace powder
