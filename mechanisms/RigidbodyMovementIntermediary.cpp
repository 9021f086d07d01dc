#include "mechanisms/RigidbodyMovementIntermediary.h"

#include "engine/scene/ProblemSink.h"

namespace powder {

Rigidbody* RigidbodyMovementIntermediary::Body() {
    if (!rb) {
        rb = GetSceneObject().GetComponent<Rigidbody>();
    }
    return rb.Get();
}

Vector3 RigidbodyMovementIntermediary::Position() {
    Rigidbody* body = Body();
    // Without a body the transform answers reads, while writes do nothing.
    return body != nullptr ? body->Position() : GetTransform().Position();
}

void RigidbodyMovementIntermediary::SetPosition(const Vector3& value) {
    if (Rigidbody* body = Body()) {
        body->SetPosition(value);
    }
}

void RigidbodyMovementIntermediary::CheckData(ProblemSink& problems) {
    problems.Require(*this, "rb", rb);
}

} // namespace powder
