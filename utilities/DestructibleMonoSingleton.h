#pragma once

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Ref.h"

namespace powder {

/// As MonoSingleton, except that the instance ends with its scene: it is not kept across scene loads, and once
/// it is gone the next T created takes over.
template <class T>
class DestructibleMonoSingleton : public Behaviour {
public:
    /// The instance; null before the first T is created and once it is destroyed. Never searches or creates.
    static T* Instance() { return instance.Get(); }

protected:
    void Awake() override { InitInstance(); }

private:
    void InitInstance() {
        T* self = static_cast<T*>(this);
        T* current = instance.Get();
        if (current != nullptr && current != self) {
            Engine::Current().Destroy(GetSceneObject());
            return;
        }
        if (current == nullptr) {
            instance = self;
        }
    }

    static inline Ref<T> instance;
};

} // namespace powder
