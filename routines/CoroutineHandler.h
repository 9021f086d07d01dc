#pragma once

#include "engine/scene/Behaviour.h"

namespace powder {

/// The one hidden behaviour that hosts every routine started through `CoroutineUtils`. It lives on its own
/// object, kept across scene loads, so routines outlive the objects that started them.
class CoroutineHandler final : public Behaviour {
public:
    void Awake() override;
};

} // namespace powder
