#pragma once

#include "routines/MultipleCoroutine.h"

namespace powder {

/// The same runner as `MultipleCoroutine`, under its second name.
class MultipleIEnumerator final : public MultipleCoroutine {
public:
    using MultipleCoroutine::MultipleCoroutine;
};

} // namespace powder
