#include "mechanisms/Connector.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"

namespace powder {

void Connector::Start() {
    JumpPoint* partner = connect.Get();
    Rope* prefab = ropePrefab.Get();
    if (partner != nullptr && prefab != nullptr) {
        Rope& rope = Engine::Of(*this).Instantiate(*prefab, &GetTransform());
        rope.Init(this, partner);
    }
}

std::vector<Component::CopiedTemplate> Connector::CopiedTemplates() const {
    if (const Rope* prefab = ropePrefab.Get(); prefab != nullptr && connect) {
        return {{"ropePrefab", &prefab->GetSceneObject()}};
    }
    return {};
}

void Connector::CheckData(ProblemSink& problems) {
    if (connect && !ropePrefab) {
        problems.Add(*this, "ropePrefab", "connect is set but ropePrefab is not");
    }
}

void Connector::DrawDebug(DebugShapes& shapes) const {
    if (const JumpPoint* partner = connect.Get()) {
        shapes.Line(ConnectPoint(), partner->ConnectPoint(), DebugShapes::wireColor);
    }
}

} // namespace powder
