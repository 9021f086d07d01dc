#pragma once

#include <array>
#include <string>
#include <string_view>

namespace powder {

/// Names of the 32 layers, as the project defines them: each engine's own (see `EngineLocal`).
class LayerNames {
public:
    static constexpr int count = 32;

    /// The layer with that name; -1 when none has it (or the name is empty).
    static int NameToLayer(std::string_view name);
    /// The name of a layer in 0..31; empty for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    /// Names a layer in 0..31 (an empty name clears it); other layers are left alone.
    static void SetName(int layer, std::string name);

private:
    static std::array<std::string, count>& Names();
};

} // namespace powder
