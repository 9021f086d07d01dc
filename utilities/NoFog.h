#pragma once

#include "engine/scene/Behaviour.h"

namespace powder {

/// Placed on a camera: that camera renders without fog while the others keep the scene's fog setting.
class NoFog : public Behaviour {
public:
    /// The scene's fog setting, as read before the first frame.
    bool isFogEnabled = false;

    void Start() override;
    void OnPreRender() override;
    void OnPostRender() override;
};

} // namespace powder
