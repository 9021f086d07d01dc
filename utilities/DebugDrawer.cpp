/*
 * Collects sphere requests in a list that is emptied when the behaviour awakes.
 */
#include "utilities/DebugDrawer.h"

namespace powder {

void DebugDrawer::Awake() {
    GetSceneObject().hideInHierarchy = true;
    sphereParams.clear();
}

void DebugDrawer::DrawSphere(Vector3 center, float radius) {
    sphereParams.push_back(SphereParams{center, radius});
}

} // namespace powder
