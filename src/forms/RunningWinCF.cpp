/*
 * Runs the running window: TRunningWindowScope creates it, shows and repaints it at once, then
 * starts its animation, and Close stops the animation and frees the window.
 */
#include "forms/RunningWinCF.h"

#include "platform/vcl/Animate.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"

TfrmRunningWinC::TfrmRunningWinC(TComponent* owner) : TZUBForm(owner) {}

void TfrmRunningWinC::StartAnimation() {
  // Animate1 is null when the resource binds no such component, and then both animation calls do
  // nothing.
  if (Animate1 != nullptr) Animate1->SetActive(true);
}

void TfrmRunningWinC::StopAnimation() {
  if (Animate1 != nullptr) Animate1->SetActive(false);
}

TRunningWindowScope::TRunningWindowScope(TComponent* owner) {
  FWindow = NewObject<TfrmRunningWinC>(owner);
  FWindow->Show();
  FWindow->Repaint();
  FWindow->StartAnimation();
}

TRunningWindowScope::~TRunningWindowScope() { Close(); }

void TRunningWindowScope::Close() {
  if (FWindow == nullptr) return;
  TfrmRunningWinC* window = FWindow;
  // Cleared before the window is stopped and freed, so any later Close, such as the destructor's
  // after an early Close, returns at once.
  FWindow = nullptr;
  window->StopAnimation();
  Free(window);
}

const TClass& TfrmRunningWinC::StaticClass() {
  static const TClass& record = TClassBuilder<TfrmRunningWinC>()
                                    .Field("Label1", &TfrmRunningWinC::Label1)
                                    .Field("Animate1", &TfrmRunningWinC::Animate1)
                                    .Factory()
                                    .Build();
  return record;
}

void RegisterRunningWindowClasses() { RegisterClass(TfrmRunningWinC::StaticClass()); }
