#include "utilities/Vector3Utils.h"

#include "engine/core/Random.h"

#include <cmath>

namespace powder {

bool Vector3Utils::IsNearZero(Vector3 v, float error) {
    return std::fabs(v.x) < error && std::fabs(v.y) < error && std::fabs(v.z) < error;
}

Vector3 Vector3Utils::RandomDirection() {
    // One statement per draw: the order of function arguments is unspecified.
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(-1.0f, 1.0f);
    return Vector3(x, y, z).normalized();
}

} // namespace powder
