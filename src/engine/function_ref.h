// function_ref.h: FunctionRef, a reference to a callable that is passed down
// a call and called there, such as the uniform setup of a draw. It never
// allocates, whatever the callable captures: it keeps only the callable's
// address and a function that calls it. Any thread.
// Invariant: the callable outlives the reference, so a FunctionRef is taken
// as a parameter and never stored.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_object_v<std::remove_reference_t<F>> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& callable) noexcept  // NOLINT: converts from any callable, as a function parameter
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* target, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(target), std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

private:
    void* callable_;
    R (*call_)(void*, Args...);
};
