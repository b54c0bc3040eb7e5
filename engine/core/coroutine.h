#pragma once
// The coroutine library types under one name: the standard header where the library has it, the
// Coroutines TS header where it has only that (the libc++ of the browser build's compiler, whose
// clang looks the types up there).
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
