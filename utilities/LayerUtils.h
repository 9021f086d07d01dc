#pragma once

#include <string>
#include <vector>

namespace powder {

class Component;
class SceneObject;

/// Layers of scene objects; an operation given a component works on its SceneObject.
class LayerUtils {
public:
    /// Whether the object's layer is one of `layers` (false for none).
    static bool IsLayerAny(const SceneObject& object, const std::vector<int>& layers);
    static bool IsLayerAny(const Component& component, const std::vector<int>& layers);
    /// The same with layer names, each looked up by the engine's name-to-layer table.
    static bool IsLayerAny(const SceneObject& object, const std::vector<std::string>& layers);
    static bool IsLayerAny(const Component& component, const std::vector<std::string>& layers);
    /// Sets the object's own layer; its children keep theirs.
    static void SetLayer(Component& component, int layer);
    /// The same with the layer looked up by name; a name no layer has changes nothing.
    static void SetLayer(Component& component, const std::string& layer);
    static int GetLayer(const Component& component);
};

} // namespace powder
