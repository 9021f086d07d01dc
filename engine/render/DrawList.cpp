#include "engine/render/DrawList.h"

namespace powder {

void DrawList::Clear() {
    for (auto* batches : {&meshBatches, &shadowBatches}) {
        for (auto& [key, batch] : *batches) {
            batch.instances.clear();
            batch.depths.clear();
            batch.largestPixels = 0.0f;
        }
    }
    grains = nullptr;
    particles.clear();
    particleRanges.clear();
    translucentRuns.clear();
    depthTestedLines.clear();
    overlaidLines.clear();
}

void DrawList::DropEmptyBatches() {
    std::erase_if(meshBatches, [](const auto& entry) { return entry.second.instances.empty(); });
    std::erase_if(shadowBatches, [](const auto& entry) { return entry.second.instances.empty(); });
}

std::size_t DrawList::MeshInstanceCount() const {
    std::size_t total = 0;
    for (const auto& [key, batch] : meshBatches) {
        total += batch.instances.size();
    }
    return total;
}

} // namespace powder
