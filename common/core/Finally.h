#pragma once
// Runs the ending of a scope even when it ends by an exception: Finally f{[&] { ... }};
namespace fw {

template <class F>
struct Finally {
  F Fn;
  ~Finally() { Fn(); }
};
template <class F>
Finally(F) -> Finally<F>;

}  // namespace fw
