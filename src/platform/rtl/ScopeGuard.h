// Clean-up guards for what no dedicated scope (TFlagScope, TUpdateScope)
// covers: TScopeExit runs its action however the scope is left, e.g.
// freeing a dialog after it was shown; TFailGuard runs it only when the
// scope is left by an exception, e.g. freeing an object that was to be
// handed on, or putting back state a half-done step changed.
//
// While an exception unwinds, an error raised by the clean-up is dropped:
// the first error is the one worth reporting, and a second would end the
// process. On the normal path TScopeExit lets its action's error through.
#pragma once

#include <exception>
#include <utility>

template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F action) : FAction(std::move(action)), FExceptions(std::uncaught_exceptions()) {}
  ~TScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FAction();
      } catch (...) {
      }
    } else {
      FAction();
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FAction;
  int FExceptions;
};

template <class F>
class TFailGuard {
public:
  explicit TFailGuard(F action) : FAction(std::move(action)), FExceptions(std::uncaught_exceptions()) {}
  ~TFailGuard() {
    if (std::uncaught_exceptions() <= FExceptions) return;
    try {
      FAction();
    } catch (...) {
    }
  }
  TFailGuard(const TFailGuard&) = delete;
  TFailGuard& operator=(const TFailGuard&) = delete;

private:
  F FAction;
  int FExceptions;
};
