/*
 * Picks one component of an integer pair by random index.
 */
#include "utilities/Vector2IntUtils.h"

#include "engine/core/Random.h"

namespace powder {

int Vector2IntUtils::Random(Vector2Int v) {
    return v[powder::Random::Range(0, 2)];
}

} // namespace powder
