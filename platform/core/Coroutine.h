// platform/core/Coroutine.h — the C++20 coroutine names, on every compiler the game is built with.
// The browser build's standard library still keeps them in <experimental/coroutine>; there they
// are brought into std so that routines are written once.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
