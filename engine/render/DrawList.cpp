#include "engine/render/DrawList.h"

namespace powder {

void DrawList::Clear() {
    for (auto& [key, batch] : meshBatches) {
        batch.instances.clear();
        batch.depths.clear();
        batch.largestPixels = 0.0f;
    }
    particles.clear();
    particleRanges.clear();
    translucentRuns.clear();
    depthTestedLines.clear();
    overlaidLines.clear();
}

void DrawList::DropEmptyBatches() {
    std::erase_if(meshBatches, [](const auto& entry) { return entry.second.instances.empty(); });
}

std::size_t DrawList::MeshInstanceCount() const {
    std::size_t total = 0;
    for (const auto& [key, batch] : meshBatches) {
        total += batch.instances.size();
    }
    return total;
}

} // namespace powder
