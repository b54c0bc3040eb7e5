#pragma once
// Runtime state a component keeps out of its header (a physics body, a vehicle): owned through a
// pointer and never copied, so a copy of the component (a template object's copy) starts fresh.
// The members are defined in fresh_state_impl.h; the one source file that knows S includes it and
// says `template class eng::FreshState<S>;`.
#include <memory>

namespace eng {

template <class S>
class FreshState {
public:
    FreshState();
    FreshState(const FreshState&);
    FreshState& operator=(const FreshState&) { return *this; }
    ~FreshState();
    S& operator*() const { return *s_; }
    S* operator->() const { return s_.get(); }

private:
    std::unique_ptr<S> s_;
};

}  // namespace eng
