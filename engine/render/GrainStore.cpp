#include "engine/render/GrainStore.h"

#include "engine/math/Mathf.h"
#include "engine/render/GrainShading.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace powder {

namespace {

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

/// The colour a grain burns towards; its own colour when the material names none.
Color BurnColorOf(const Material& material) {
    return material.HasProperty("_BurnColor") ? material.GetColor("_BurnColor") : material.color;
}

} // namespace

std::uint64_t GrainStore::NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

GrainStore::~GrainStore() {
    for (Slot& slot : slots) {
        slot.renderer->GetTransform().drawWatch = nullptr;
        slot.renderer->grains = nullptr;
        slot.renderer->listed = MeshRenderer::Listed::No;
        slot.renderer->listIndex = -1;
    }
}

void GrainStore::Add(MeshRenderer& renderer) {
    const auto index = static_cast<std::uint32_t>(slots.size());
    renderer.listed = MeshRenderer::Listed::AsGrain;
    renderer.listIndex = static_cast<std::int32_t>(index);
    renderer.grains = this;
    Transform& transform = renderer.GetTransform();
    transform.drawWatch = &moved;
    transform.drawQueued = false;
    const MeshRenderer& seen = renderer;
    slots.push_back({&renderer, seen.sharedMaterial().color, Vector3::zero(), 0.0f, false, -1, generation});
    instances.push_back({});
    const std::uint8_t seed = GrainShading::SeedOf(renderer.GetInstanceID());
    instances.back().color[3] = seed;
    MarkDirty(index);
}

void GrainStore::Remove(MeshRenderer& renderer) {
    if (renderer.grains != this || renderer.listIndex < 0) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(renderer.listIndex);
    const Slot& slot = slots[index];
    if (slot.hotIndex >= 0 && slot.hotGeneration == generation) {
        AddMark(slot);
        if ((instances[index].color[3] % 5) == 0) {
            smoke.push_back({{slot.position.x, slot.position.y, slot.position.z, slot.size},
                             {static_cast<float>(lastNow), static_cast<float>(instances[index].color[3]), 0.0f, 0.0f}});
        }
    }
    Transform& transform = renderer.GetTransform();
    if (transform.drawQueued) {
        std::erase(moved, &transform);
        transform.drawQueued = false;
    }
    transform.drawWatch = nullptr;
    TakeOut(index);
    renderer.listed = MeshRenderer::Listed::No;
    renderer.listIndex = -1;
    renderer.grains = nullptr;
}

void GrainStore::TakeOut(std::uint32_t index) {
    Slot& slot = slots[index];
    if (slot.hotIndex >= 0) {
        const auto at = static_cast<std::size_t>(slot.hotIndex);
        hot[at] = hot.back();
        slots[hot[at]].hotIndex = static_cast<std::int32_t>(at);
        hot.pop_back();
        slot.hotIndex = -1;
    }
    const auto last = static_cast<std::uint32_t>(slots.size() - 1);
    if (index != last) {
        slots[index] = slots[last];
        instances[index] = instances[last];
        Slot& movedSlot = slots[index];
        movedSlot.renderer->listIndex = static_cast<std::int32_t>(index);
        if (movedSlot.hotIndex >= 0) {
            hot[static_cast<std::size_t>(movedSlot.hotIndex)] = index;
        }
        // Its data now sits elsewhere on the GPU too.
        movedSlot.dirty = false;
        MarkDirty(index);
    }
    slots.pop_back();
    instances.pop_back();
    anyChange = true;
}

void GrainStore::MarkDirty(std::uint32_t index) {
    Slot& slot = slots[index];
    if (!slot.dirty) {
        slot.dirty = true;
        dirty.push_back(index);
    }
}

void GrainStore::Touch(MeshRenderer& renderer) {
    if (renderer.grains == this && renderer.listIndex >= 0) {
        MarkDirty(static_cast<std::uint32_t>(renderer.listIndex));
    }
}

void GrainStore::AddMark(const Slot& slot) {
    const auto cellX = static_cast<std::int64_t>(std::floor(slot.position.x / markCell));
    const auto cellZ = static_cast<std::int64_t>(std::floor(slot.position.z / markCell));
    const std::uint64_t key = (static_cast<std::uint64_t>(cellX) << 32) ^ static_cast<std::uint32_t>(cellZ);
    if (!markedCells.insert(key).second) {
        return;
    }
    const std::uint8_t seed = instances[static_cast<std::size_t>(slot.renderer->listIndex)].color[3];
    // On the ground below the grain, a little larger than the grain at its largest.
    marks.push_back({{slot.position.x, 0.0f, slot.position.z, std::max(slot.size, 0.1f) * 3.0f},
                     {static_cast<float>(seed), 0.0f, 0.0f, 0.0f}});
}

bool GrainStore::Write(std::uint32_t index, double now) {
    Slot& slot = slots[index];
    slot.dirty = false;
    const MeshRenderer& renderer = *slot.renderer;
    const Material& material = renderer.sharedMaterial();
    if (material.shader != "Grain") {
        return false;
    }
    const Transform& transform = renderer.GetTransform();
    slot.position = transform.Position();
    const Vector3 scale = transform.LossyScale();
    slot.size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    Instance& instance = instances[index];
    instance.positionSize[0] = slot.position.x;
    instance.positionSize[1] = slot.position.y;
    instance.positionSize[2] = slot.position.z;
    instance.positionSize[3] = slot.size;
    const Color c = material.color;
    instance.color[0] = Byte(c.r);
    instance.color[1] = Byte(c.g);
    instance.color[2] = Byte(c.b);
    instance.heat = GrainShading::Heat(c, slot.rest, BurnColorOf(material));
    if (instance.heat > 0.0f && slot.hotIndex < 0) {
        slot.hotIndex = static_cast<std::int32_t>(hot.size());
        slot.hotGeneration = generation;
        hot.push_back(index);
        if ((instance.color[3] % 4) == 0) {
            sparks.push_back({{slot.position.x, slot.position.y, slot.position.z, slot.size},
                              {static_cast<float>(now), static_cast<float>(instance.color[3]), 0.0f, 0.0f}});
        }
    }
    Wrote(index);
    return true;
}

void GrainStore::Wrote(std::uint32_t index) {
    if (!anyChange || changedFirst >= changedEnd) {
        changedFirst = index;
        changedEnd = index + 1;
    } else {
        changedFirst = std::min<std::size_t>(changedFirst, index);
        changedEnd = std::max<std::size_t>(changedEnd, index + 1);
    }
    anyChange = true;
}

void GrainStore::Prepare(double now, std::uint64_t marksGeneration, std::vector<MeshRenderer*>& left) {
    lastNow = now;
    bool marksCleared = false;
    if (marksGeneration != generation) {
        generation = marksGeneration;
        marks.clear();
        markedCells.clear();
        marksCleared = true;
    }
    anyChange = false;
    changedFirst = changedEnd = 0;

    for (Transform* transform : moved) {
        transform->drawQueued = false;
        if (auto* renderer = transform->GetSceneObject().GetComponent<MeshRenderer>();
            renderer != nullptr && renderer->grains == this && renderer->listIndex >= 0) {
            MarkDirty(static_cast<std::uint32_t>(renderer->listIndex));
        }
    }
    moved.clear();
    // Writing may take slots out (and move others into their place, marking them again): walk by index.
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        const std::uint32_t index = dirty[i];
        if (index >= slots.size() || !slots[index].dirty) {
            continue;
        }
        if (!Write(index, now)) {
            MeshRenderer* renderer = slots[index].renderer;
            renderer->GetTransform().drawWatch = nullptr;
            TakeOut(index);
            renderer->listed = MeshRenderer::Listed::No;
            renderer->listIndex = -1;
            renderer->grains = nullptr;
            left.push_back(renderer);
        }
    }
    dirty.clear();
    // A store that only shrank needs nothing written: its copy draws fewer.
    baseVersion = version;
    if (changedEnd > changedFirst) {
        ++version;
    }

    glows.clear();
    for (const std::uint32_t index : hot) {
        const Instance& g = instances[index];
        glows.push_back({{g.positionSize[0], g.positionSize[1], g.positionSize[2], g.positionSize[3]},
                         {g.heat, static_cast<float>(g.color[3]), 0.0f, 0.0f}});
    }
    auto expire = [now](std::vector<Effect>& effects, float life) {
        std::erase_if(effects, [now, life](const Effect& e) { return now - e.extra[0] > life; });
    };
    expire(sparks, sparkLife);
    expire(smoke, smokeLife);

    if (marksCleared) {
        // No copy made before matches: whatever there is now is new.
        marksVersion += 2;
        marksBaseVersion = marksVersion - 1;
        marksKept = 0;
        marksPrepared = marks.size();
    } else if (marks.size() != marksPrepared) {
        marksBaseVersion = marksVersion;
        ++marksVersion;
        marksKept = marksPrepared;
        marksPrepared = marks.size();
    } else {
        marksBaseVersion = marksVersion;
        marksKept = marks.size();
    }
}

} // namespace powder
