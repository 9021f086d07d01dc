#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace powder::internal {

/// One instance of T at a time: the first T created claims the role (and, with `keepAcrossLoads`, keeps its
/// object across scene loads); a later T destroys its whole SceneObject at the end of the frame.
template <class T, bool keepAcrossLoads>
class SingletonBase : public Behaviour {
public:
    /// The instance; null before the first T is created and once it is destroyed. Never searches or creates.
    static T* Instance() { return instance->Get(); }

protected:
    /// A derived Awake calls this first, then goes on only if it is the instance.
    void Awake() override { InitInstance(); }

private:
    void InitInstance() {
        T* self = static_cast<T*>(this);
        T* current = instance->Get();
        if (current != nullptr && current != self) {
            Engine::Of(*this).Destroy(GetSceneObject());
            return;
        }
        if (current == nullptr) {
            instance = self;
            if constexpr (keepAcrossLoads) {
                GetSceneObject().keepAcrossLoads = true;
            }
        }
    }

    static inline EngineLocal<Ref<T>> instance;
};

} // namespace powder::internal
