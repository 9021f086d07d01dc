#include "engine/core/LayerNames.h"

#include "engine/core/EngineLocal.h"

namespace powder {

namespace {

/// Each engine's own, from the built-in layers every project starts with.
const EngineLocal<std::array<std::string, LayerNames::count>> names([] {
    std::array<std::string, LayerNames::count> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}());

} // namespace

std::array<std::string, LayerNames::count>& LayerNames::Names() {
    return names.Get();
}

int LayerNames::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3
    // of the built-in set.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    // SetName allows duplicates; the lowest layer wins.
    for (int i = 0; i < count; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= count) {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

void LayerNames::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= count) {
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

} // namespace powder
