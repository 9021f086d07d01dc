#include "mechanisms/TransformReference.h"

#include "engine/scene/ProblemSink.h"

namespace powder {

void TransformReference::CheckData(ProblemSink& problems) {
    problems.Require(*this, "transform", transform);
}

} // namespace powder
