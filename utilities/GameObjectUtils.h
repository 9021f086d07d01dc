#pragma once

namespace powder {

class Component;
class SceneObject;

/// Scene-object tests and switches; an operation given a component works on its SceneObject.
class GameObjectUtils {
public:
    /// True for a template held outside the running scene (in the engine's template store), whose behaviours
    /// never run; false for an object of the running scene.
    static bool IsPrefab(const SceneObject& object);
    static bool IsPrefab(const Component& component);
    static void SetActive(Component& component, bool isActive);
    /// The object's own active flag, whatever its parents'.
    static bool IsGameObjectActive(const Component& component);
};

} // namespace powder
