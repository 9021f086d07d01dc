#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace powder {

/// Shows one sprite on its image while a toggle is on and another while it is off.
class ButtonSpriteSwapper : public Behaviour {
public:
    /// The toggle followed; the one on this SceneObject when empty.
    Ref<Toggle> toggle;
    Ref<Sprite> buttonOn;
    Ref<Sprite> buttonOff;
    /// The image of this SceneObject, found on creation.
    Ref<Image> image;

    void Fields(FieldVisitor& v) override {
        v("toggle", toggle);
        v("buttonOn", buttonOn);
        v("buttonOff", buttonOff);
    }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnValueChanged(bool isOn);
    /// The toggle subscribed to, so that the subscription can be taken back.
    Ref<Toggle> subscribed;
};

} // namespace powder
