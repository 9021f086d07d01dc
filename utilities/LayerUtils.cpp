/*
 * Compares and changes the layers of scene objects. Component overloads first step to their
 * SceneObject, and layer names are resolved to numbers at each call, so both comparison and
 * assignment work on integers.
 */
#include "utilities/LayerUtils.h"

#include "engine/core/LayerNames.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace powder {

bool LayerUtils::IsLayerAny(const SceneObject& object, const std::vector<int>& layers) {
    return std::find(layers.begin(), layers.end(), object.Layer()) != layers.end();
}

bool LayerUtils::IsLayerAny(const Component& component, const std::vector<int>& layers) {
    return IsLayerAny(component.GetSceneObject(), layers);
}

bool LayerUtils::IsLayerAny(const SceneObject& object, const std::vector<std::string>& layers) {
    // Names are looked up in list order and the search stops at the first match, so later names
    // are then not resolved.
    return std::any_of(layers.begin(), layers.end(),
                       [&object](const std::string& name) { return LayerNames::NameToLayer(name) == object.Layer(); });
}

bool LayerUtils::IsLayerAny(const Component& component, const std::vector<std::string>& layers) {
    return IsLayerAny(component.GetSceneObject(), layers);
}

void LayerUtils::SetLayer(Component& component, int layer) {
    component.GetSceneObject().SetLayer(layer);
}

void LayerUtils::SetLayer(Component& component, const std::string& layer) {
    const int number = LayerNames::NameToLayer(layer);
    // Zero is a valid layer number, so only a negative result counts as an unknown name.
    if (number >= 0) {
        SetLayer(component, number);
    }
}

int LayerUtils::GetLayer(const Component& component) {
    return component.GetSceneObject().Layer();
}

} // namespace powder
