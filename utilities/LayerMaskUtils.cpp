/*
 * Tests and edits single bits of a layer mask, working in unsigned arithmetic and converting back
 * to int.
 */
#include "utilities/LayerMaskUtils.h"

#include <cstdint>

namespace powder {

namespace {

bool IsLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Worked unsigned, so that bit 31 is as ordinary as the others.
std::uint32_t Bit(int layer) {
    return std::uint32_t{1} << static_cast<unsigned>(layer);
}

} // namespace

bool LayerMaskUtils::InMask(int mask, int layer) {
    // The range test must come first: shifting a 32-bit value by 32 or more is undefined.
    return IsLayer(layer) && (static_cast<std::uint32_t>(mask) & Bit(layer)) != 0;
}

void LayerMaskUtils::Add(int& mask, int layer) {
    if (IsLayer(layer)) {
        // Adding layer 3 to mask 5 gives 13.
        mask = static_cast<int>(static_cast<std::uint32_t>(mask) | Bit(layer));
    }
}

void LayerMaskUtils::Remove(int& mask, int layer) {
    if (IsLayer(layer)) {
        mask = static_cast<int>(static_cast<std::uint32_t>(mask) ^ Bit(layer));
    }
}

} // namespace powder
