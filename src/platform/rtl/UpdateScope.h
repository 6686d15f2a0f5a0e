// TUpdateScope: brackets a change to anything with BeginUpdate/EndUpdate
// (string lists, list and tree views, collections, combo and list box
// items, data sets) so that the matching EndUpdate runs however the scope
// is left. Listeners then hear of a multi-step change once, also when it
// stops half-way with an exception.
#pragma once

#include <exception>

template <class T>
class TUpdateScope {
public:
  explicit TUpdateScope(T& target) : FTarget(target), FExceptions(std::uncaught_exceptions()) {
    FTarget.BeginUpdate();
  }
  explicit TUpdateScope(T* target) : TUpdateScope(*target) {}

  // An EndUpdate that raises on the normal path reports its error; while
  // another exception is already unwinding, that first error is the one
  // worth reporting and a second one must not end the process.
  ~TUpdateScope() noexcept(false) {
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FTarget.EndUpdate();
      } catch (...) {
      }
    } else {
      FTarget.EndUpdate();
    }
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  T& FTarget;
  int FExceptions;
};
