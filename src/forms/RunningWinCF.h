// RunningWinCF: the small borderless window a report form shows while a
// report is being opened (design and web report), with a playing find-file
// animation, so the user sees that the client waits on purpose.
#pragma once

#include "forms/base/ZUBForm.h"

class TLabel;
class TAnimate;

class TfrmRunningWinC : public TZUBForm {
  KULR_CLASS(TfrmRunningWinC, TZUBForm)
  explicit TfrmRunningWinC(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  TLabel* Label1 = nullptr;
  TAnimate* Animate1 = nullptr;

  void StartAnimation();
  void StopAnimation();
};

// Shows the running window for as long as it lives: created owned by the
// report form, shown and painted at once, its animation started; stopped
// and freed when the scope ends, however it ends.
class TRunningWindowScope {
public:
  explicit TRunningWindowScope(TComponent* owner);
  ~TRunningWindowScope();
  TRunningWindowScope(const TRunningWindowScope&) = delete;
  TRunningWindowScope& operator=(const TRunningWindowScope&) = delete;

  TfrmRunningWinC* Window() const { return FWindow; }
  // Closes it early (before a dialog that follows it).
  void Close();

private:
  TfrmRunningWinC* FWindow = nullptr;
};

void RegisterRunningWindowClasses();
