#pragma once

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Ref.h"

namespace powder {

/// Base of a behaviour of which one instance exists at a time (T is the deriving class). The first T created
/// becomes the instance and is kept across scene loads; a later T destroys its whole SceneObject at the end of
/// the frame. A derived Awake calls this one first, then goes on only if it is the instance.
template <class T>
class MonoSingleton : public Behaviour {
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
            GetSceneObject().keepAcrossLoads = true;
        }
    }

    static inline Ref<T> instance;
};

} // namespace powder
