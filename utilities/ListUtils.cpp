/*
 * Simplifies a list of points in place, the same vector being input and output.
 */
#include "utilities/ListUtils.h"

#include "engine/math/LineUtility.h"

namespace powder {

std::vector<Vector3>& ListUtils::Simplify(std::vector<Vector3>& source, float simplifyValue) {
    LineUtility::Simplify(source, simplifyValue, source);
    return source;
}

} // namespace powder
