#include "mechanisms/RigidbodyRotationIntermediary.h"

#include "engine/scene/ProblemSink.h"

namespace powder {

Rigidbody* RigidbodyRotationIntermediary::Body() {
    if (!rb) {
        rb = GetSceneObject().GetComponent<Rigidbody>();
    }
    return rb.Get();
}

Quaternion RigidbodyRotationIntermediary::Rotation() {
    Rigidbody* body = Body();
    // With no body, reads give the transform's rotation and writes have no effect.
    return body != nullptr ? body->Rotation() : GetTransform().Rotation();
}

void RigidbodyRotationIntermediary::SetRotation(const Quaternion& value) {
    if (Rigidbody* body = Body()) {
        body->SetRotation(value);
    }
}

void RigidbodyRotationIntermediary::CheckData(ProblemSink& problems) {
    problems.Require(*this, "rb", rb);
}

} // namespace powder
