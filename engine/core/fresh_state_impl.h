#pragma once
// Member definitions of FreshState, for the source file where its state type is complete.
#include "engine/core/fresh_state.h"

namespace eng {

template <class S>
FreshState<S>::FreshState() : s_(std::make_unique<S>()) {}
template <class S>
FreshState<S>::FreshState(const FreshState&) : FreshState() {}
template <class S>
FreshState<S>::~FreshState() = default;

}  // namespace eng
