// A non-owning reference to a callable: a context pointer and a call function, no allocation.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace lodscan {

template <class Signature>
class FunctionRef;

// Refers to a callable that outlives every call made through the reference.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f) noexcept  // NOLINT(google-explicit-constructor): passed as a plain argument
      : context_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* context, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(context))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(context_, std::forward<Args>(args)...); }

 private:
  void* context_;
  R (*call_)(void*, Args...);
};

}  // namespace lodscan
