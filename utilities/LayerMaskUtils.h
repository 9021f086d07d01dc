#pragma once

namespace powder {

/// Tests and edits of layer masks: 32-bit sets of the layers 0..31, bit n for layer n. Layers outside 0..31
/// are in no mask and change none.
class LayerMaskUtils {
public:
    static bool InMask(int mask, int layer);
    /// Sets the layer's bit.
    static void Add(int& mask, int layer);
    /// Flips the layer's bit: clears it when set, sets it when clear.
    static void Remove(int& mask, int layer);
};

} // namespace powder
