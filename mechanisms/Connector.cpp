#include "mechanisms/Connector.h"

#include "engine/runtime/Engine.h"

namespace powder {

void Connector::Start() {
    JumpPoint* partner = connect.Get();
    Rope* prefab = ropePrefab.Get();
    if (partner != nullptr && prefab != nullptr) {
        Rope& rope = Engine::Of(*this).Instantiate(*prefab, &GetTransform());
        rope.Init(this, partner);
    }
}

} // namespace powder
