#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// What colour and alpha animations act on: an adapter, placed beside a visible component, that reads and
/// writes one colour for its kind of component. An object without an adapter is not animated.
class Renderable : public Behaviour {
public:
    /// The highest alpha an alpha animation may give this adapter; a colour animation ignores it.
    float UpperBound = 1;

    /// The adapted component's colour as this adapter sees it; clear when the component is missing.
    virtual Color GetColor() = 0;
    /// Writes the colour into the adapted component; does nothing when the component is missing.
    virtual void SetColor(const Color& value) = 0;

    /// Set once the adapter has switched its component off at alpha 0: only then may it switch it on again.
    bool DisabledFromAnimator() const { return disabledFromAnimator; }

    void Fields(FieldVisitor& v) override { v("UpperBound", UpperBound); }

protected:
    Renderable() = default;

    /// The adapted component: the field's own when set, else the first of its kind on this object, kept in the
    /// field. With `againWhenGone`, a kept component that no longer exists is looked up afresh.
    template <class T>
    T* Fetch(Ref<T>& field, bool againWhenGone) {
        if (!field.IsSet() || (againWhenGone && !field)) {
            field = GetSceneObject().GetComponent<T>();
        }
        return field.Get();
    }

    /// Switches off at alpha 0 or less, remembering that it did; switches on at a positive alpha only a component
    /// this adapter switched off, never one that something else disabled.
    void SwitchOwnedComponent(Behaviour& component, float alpha);
    /// Switches off at alpha 0 or less and on at a positive alpha, whoever switched it off.
    static void SwitchComponent(Behaviour& component, float alpha);

private:
    bool disabledFromAnimator = false;
};

} // namespace powder
