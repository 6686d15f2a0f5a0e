/*
 * Implements the form layer: streaming class records, lifetime, showing and hiding, the modal
 * loop, closing and deferred release, focus tracking, key routing and message handling. A form
 * registers with Screen on construction and leaves it on teardown. Visibility changes run through
 * ShowForm and HideForm, which keep FShown and raise OnShow and OnHide. Focus is held as
 * FActiveControl, where it should be, and FFocusedControl, how far enters have run; ChangeFocus
 * moves between them with exit and enter chains. THandlerScope counts this form's handlers on the
 * stack, and DeferMessage uses that count with the modal state to hold back a posted CM_RELEASE
 * until freeing is possible.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdButtons.h"
#include "platform/vcl/StdCtrls.h"

// Sections: class records; lifetime; showing; closing and release; focus;
// keys; messages; helpers.

// ---- Class records ----

TMainMenu* TCustomForm::Menu() const { return GetFormMenu(this); }

void TCustomForm::SetMenu(TMainMenu* menu) { SetFormMenu(this, menu); }

const TClass& TCustomForm::StaticClass() {
  // A function-local static, so the record is built once, on the first call, and C++ makes that
  // first initialisation thread-safe.
  static const TClass& record = TClassBuilder<TCustomForm>().Build();
  return record;
}

const TClass& TForm::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TForm> b;
    TControl::PublishInherited<TForm>(
        b, published::Caption, published::Color, published::Font, published::ClientWidth, published::ClientHeight,
        published::Enabled, published::ShowHint, published::PopupMenu, published::OnClick, published::OnDblClick,
        published::OnMouseDown, published::OnMouseUp, published::OnMouseMove, published::OnResize, published::OnKeyDown,
        published::OnKeyUp, published::OnKeyPress);
    // Visible is published on its own so its default can be false, which matches the constructor
    // hiding every new form.
    TControl::PublishInherited<TForm>(b, published::Visible).Default(false);
    b.Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl)
        .Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
        .Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle)
        .Default(bsSizeable)
        .Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview)
        .Default(false)
        .Property("Menu", &TForm::Menu, &TForm::SetMenu)
        .Property("Position", &TForm::Position, &TForm::SetPosition)
        .Default(poDesigned)
        .Property("Scaled", &TForm::Scaled, &TForm::SetScaled)
        .Default(true)
        .Property("WindowState", &TForm::WindowState, &TForm::SetWindowState)
        .Default(wsNormal)
        .Property("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate)
        .Property("OnClose", &TForm::OnClose, &TForm::SetOnClose)
        .Property("OnCloseQuery", &TForm::OnCloseQuery, &TForm::SetOnCloseQuery)
        .Property("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate)
        .Property("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate)
        .Property("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy)
        .Property("OnHide", &TForm::OnHide, &TForm::SetOnHide)
        .Property("OnShow", &TForm::OnShow, &TForm::SetOnShow)
        .Factory();
    return b.Build();
  }();
  return record;
}

// Each StaticClass call builds its record on first use, so registering also builds both records.
void RegisterFormsClasses() { RegisterClasses({&TCustomForm::StaticClass(), &TForm::StaticClass()}); }

// ---- Lifetime ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // A form starts hidden; set the flag before anything can watch it.
  TWinControl::SetVisible(false);
  // Kept for DeferMessage. For example, a form made at level 0 and released while another form's
  // ShowModal runs at level 1 keeps its CM_RELEASE waiting until the level drops back to 0.
  FModalLevelAtCreation = Application().ModalLevel();
  // Removed again both here in the destructor and in BeforeDestruction, so forms freed either way
  // leave the list.
  Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
  // A form on the stack (never freed through Free) still leaves the screen.
  Screen().RemoveForm(this);
  // FModalAlive points at ShowModal's local flag; clearing it tells a running modal loop that the
  // form is gone, so the loop stops touching members.
  if (FModalAlive != nullptr) *FModalAlive = false;
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  InitInheritedComponent(this);
  // OnCreate runs only after the base AfterConstruction and InitInheritedComponent, so the handler
  // sees the form in that state.
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  if (FModalAlive != nullptr) *FModalAlive = false;
  FModalAlive = nullptr;
  // FDestroyRaised makes OnDestroy run at most once, even if BeforeDestruction is reached again.
  if (!FDestroyRaised) {
    FDestroyRaised = true;
    Destroying();
    // The form must go whatever OnDestroy does, so its error is shown, not
    // passed on half-way through the teardown.
    try {
      DoDestroy();
    } catch (...) {
      Application().HandleException(std::current_exception());
    }
  }
  Screen().RemoveForm(this);
  // Cleared before the base teardown so notifications raised during it do not use controls that
  // may already be gone.
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  FExiting.clear();
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  // Counting this as a handler of the form keeps a posted release from freeing the form while
  // OnCreate runs.
  THandlerScope scope(this);
  if (FOnCreate) FOnCreate(this);
}

void TCustomForm::DoDestroy() {
  THandlerScope scope(this);
  if (FOnDestroy) FOnDestroy(this);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A resource that says Visible = True shows the form once it is whole.
  if (Visible() && !FShown) ShowForm();
}

TCustomForm::THandlerScope::THandlerScope(TCustomForm* form) : FForm(form) {
  // A null form is allowed and leaves every depth untouched.
  if (FForm != nullptr) ++FForm->FHandlerDepth;
}

TCustomForm::THandlerScope::~THandlerScope() {
  if (FForm != nullptr) --FForm->FHandlerDepth;
}

// ---- Showing ----

void TCustomForm::SetVisible(bool value) {
  // During loading or destruction only the flag changes: no OnShow or OnHide runs and Screen is
  // not told.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) {
    TWinControl::SetVisible(value);
    return;
  }
  if (value) {
    // Also catches a form whose flag was set to true while loading but which was never really
    // shown.
    if (!Visible() || !FShown) ShowForm();
  } else {
    if (Visible() || FShown) HideForm();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // Show raises and activates the form even when it was already visible.
  BringToFront();
  Screen().ActivateForm(this);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::ShowForm() {
  THandlerScope scope(this);
  TWinControl::SetVisible(true);
  // Positioning comes before FShown and OnShow, so OnShow sees the final bounds.
  ApplyPosition();
  FShown = true;
  DoShow();
  if (!Visible()) return;  // OnShow hid it again
  Screen().ActivateForm(this);
  // Activation can run handlers that hide the form or activate another one; the focus is then left
  // alone.
  if (Screen().ActiveForm() != this || !FShown) return;
  // The enters of a focus recorded while the form was hidden run now.
  TWinControl* target = FActiveControl;
  if (target == nullptr || !target->CanFocus())
    target = FindNextControl(nullptr, true, true, false);
  if (target != nullptr && target != FFocusedControl) ChangeFocus(target);
}

void TCustomForm::HideForm() {
  THandlerScope scope(this);
  const bool wasShown = FShown;
  TWinControl::SetVisible(false);
  FShown = false;
  // OnHide runs only for a form that was really shown; Screen is told in every case.
  if (wasShown) DoHide();
  Screen().FormHidden(this);
}

void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}

void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}

void TCustomForm::Activate() {
  THandlerScope scope(this);
  if (FOnActivate) FOnActivate(this);
}

void TCustomForm::Deactivate() {
  THandlerScope scope(this);
  if (FOnDeactivate) FOnDeactivate(this);
}

void TCustomForm::SetPosition(TPosition value) {
  // A value cast from an out-of-range integer raises EConvertError with that integer in the
  // message, and the field keeps its old value.
  if (value < poDesigned || value > poOwnerFormCenter)
    throw EConvertError("TCustomForm.Position: " + std::to_string(static_cast<int>(value)) +
                        " is not a TPosition");
  FPosition = value;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value < bsNone || value > bsSizeToolWin)
    throw EConvertError("TCustomForm.BorderStyle: " + std::to_string(static_cast<int>(value)) +
                        " is not a TFormBorderStyle");
  FBorderStyle = value;
}

void TCustomForm::SetWindowState(TWindowState value) {
  if (value < wsNormal || value > wsMaximized)
    throw EConvertError("TCustomForm.WindowState: " + std::to_string(static_cast<int>(value)) +
                        " is not a TWindowState");
  FWindowState = value;
}

void TCustomForm::ApplyPosition() {
  // Only a form in wsNormal state is positioned; other states keep their bounds.
  if (FWindowState != wsNormal) return;
  TRect area = Rect(0, 0, Screen().Width(), Screen().Height());
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* centre = FPosition == poMainFormCenter ? Application().MainForm()
                                                          : dynamic_cast<TCustomForm*>(Owner());
      if (centre != nullptr && centre != this) area = centre->BoundsRect();
      break;
    }
    default:
      // Any other position keeps the current bounds.
      return;
  }
  // Integer division centres the form. On a 1920x1080 screen an 800x600 form goes to (560, 240).
  // Over a 400x300 owner at (100,100), a 200x100 form goes to (200, 200).
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
            Width(), Height());
}

int TCustomForm::ShowModal() {
  // Raised before any state changes, so a refused call leaves the form as it was.
  if (FModal || Visible())
    throw EInvalidOperation("Cannot make a visible window modal (" + ClassName() + " " + Name() + ")");
  if (FReleasing)
    throw EInvalidOperation("Cannot show a released form modally (" + ClassName() + " " + Name() + ")");
  TApplication& app = Application();
  bool alive = true;
  // The record shows the form as the caller left it (a dialog's rewritten
  // captions included), journalled before OnShow can show anything else.
  TDialogRecord record;
  // The base version returns false. A subclass that fills the record in is answered through
  // AnswerDialog instead of the message loop.
  const bool dialog = DescribeDialog(record);
  if (!dialog) {
    record.Kind = dkModalForm;
    record.DlgType = mtCustom;
    record.FormClass = ClassName();
    record.FormName = Name();
    record.Caption = Caption();
    record.FontName = Font()->Name();
    record.FontCharset = Font()->Charset();
    record.FontHeight = Font()->Height();
  }
  TCustomForm* over = Screen().ActiveForm();
  // The owner is named from the form active before showing. The name is empty when no form is
  // active or the active form is this one.
  record.Owner = over != nullptr && over != this ? over->Name() : AnsiString();
  // The serial pairs this entry with the JournalClose on either the normal path or the error path.
  const uint64_t serial = app.JournalOpen(record);
  AnsiString answeredBy;
  // Always leaves the modal level. If the form was destroyed (alive false), it touches no member
  // of the form.
  auto finish = [&] {
    app.LeaveModal();
    if (!alive) return;
    FModalAlive = nullptr;
    FModal = false;
    if (Visible() || FShown) HideForm();
  };
  FModalAlive = &alive;
  FModal = true;
  FModalResult = mrNone;
  app.EnterModal();
  {
    // Runs only if the block is left by an exception. The normal path calls finish below instead,
    // so finish runs once either way.
    TFailGuard closeOnError([&] {
      finish();
      app.JournalClose(serial, mrNone, AnsiString());
    });
    Show();
    if (dialog) {
      record.Form = this;
      TModalResult answer = app.AnswerDialog(record, answeredBy);
      if (alive) {
        FModalResult = answer;
        CloseModal();
        // CloseModal resets the result to mrNone when OnCloseQuery or OnClose refuses. The answer
        // is put back, so a dialog ends even when refused.
        if (FModalResult == mrNone) FModalResult = answer;  // a dialog always ends
      }
    } else {
      // Rounds: let queued messages run, let the driver act, check.
      const int kMaxRounds = 100;
      for (int round = 0;; ++round) {
        app.ProcessMessages();
        if (!alive) break;
        bool driven = false;
        // The driver acts only while there is no result and the form is still shown.
        if (FModalResult == mrNone && FShown) {
          if (app.ModalDriver()) {
            app.ModalDriver()(*this);
            driven = true;
            if (!alive) break;
            app.ProcessMessages();
            if (!alive) break;
            answeredBy = "driver";
          } else {
            answeredBy = "default";
          }
        }
        bool forced = false;
        if (FModalResult == mrNone) {
          // Closed or hidden by a handler, left open by the driver, or no
          // driver at all: the form is cancelled, as closing its window does.
          FModalResult = mrCancel;
          forced = true;
        }
        if (CloseModal()) break;
        // A driver that keeps answering gets up to 100 rounds. For example, if OnCloseQuery always
        // refuses, CloseModal clears the result each round, and round 99 throws.
        if (forced || !driven || round + 1 >= kMaxRounds)
          throw EInvalidOperation("The modal form " + ClassName() + " " + Name() +
                                  " refused to close (OnCloseQuery or OnClose kept it open)");
      }
    }
  }
  finish();
  // A form destroyed during the loop counts as cancelled.
  const TModalResult result = alive ? FModalResult : mrCancel;
  app.JournalClose(serial, result, answeredBy);
  return result;
}

bool TCustomForm::DescribeDialog(TDialogRecord&) const { return false; }

bool TCustomForm::CloseModal() {
  THandlerScope scope(this);
  TCloseAction action = caNone;
  // A refused CloseQuery leaves the action at caNone, and OnClose can also set caNone. Either way
  // the result is reset to mrNone.
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone:
      FModalResult = mrNone;
      return false;
    case caFree:
      Release();
      break;
    case caMinimize:
      // The field is set directly, so the range check in SetWindowState does not run.
      FWindowState = wsMinimized;
      break;
    default:
      // For caHide nothing happens here; ShowModal's finish hides the form.
      break;
  }
  return true;
}

// ---- Closing and release ----

bool TCustomForm::CloseQuery() {
  THandlerScope scope(this);
  bool canClose = true;
  if (FOnCloseQuery) FOnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (FOnClose) FOnClose(this, action);
}

void TCustomForm::Close() {
  // A form already released takes no further closes.
  if (FReleasing) return;
  THandlerScope scope(this);
  if (FModal) {
    // A modal form only gets a result; the modal loop then runs CloseQuery and OnClose through
    // CloseModal.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

void TCustomForm::Release() {
  // Posts at most one CM_RELEASE per form. The form is freed later, in WndProc, unless
  // DeferMessage holds the message.
  if (FReleasing) return;
  FReleasing = true;
  PostMessage(Handle(), CM_RELEASE);
}

bool TCustomForm::DeferMessage(UINT msg, WPARAM, LPARAM) {
  if (msg != CM_RELEASE) return false;
  // Freed only with none of its handlers on the stack, and not from a
  // modal loop that began after the form was made: code of this form may
  // be waiting below that loop.
  return FHandlerDepth > 0 || FModal || Application().ModalLevel() > FModalLevelAtCreation;
}

// ---- Focus ----

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control != nullptr && GetParentFormControl(control) != this)
    throw EInvalidOperation("Invalid active control: " + control->Name() + " is not on " + Name());
  // During loading or destruction the control is only recorded, with no exits or enters.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) {
    Track(control);
    FActiveControl = control;
    return;
  }
  // A null control means the form itself, which clears the focus to the form.
  FormFocusControl(control != nullptr ? control : this);
}

void TCustomForm::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TCustomForm::FormFocusControl(TWinControl* control) {
  if (control == nullptr) control = this;
  if (GetParentFormControl(control) != this)
    throw EInvalidOperation("Invalid active control: " + control->Name() + " is not on " + Name());
  // The form itself is stored as nullptr in the focus fields.
  TWinControl* target = control == this ? nullptr : control;
  if (!FShown || !Visible()) {
    // Nothing has the focus on a hidden form: remember where it goes.
    Track(target);
    FActiveControl = target;
    return;
  }
  if (target != nullptr && !target->CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window (" + target->Name() + ")");
  // Nothing runs when both the target and the finished enters already match.
  if (target == FActiveControl && target == FFocusedControl) return;
  ChangeFocus(target);
}

// Until the form is shown, no control counts as focused.
TWinControl* TCustomForm::FormFocusedControl() const { return FShown ? FActiveControl : nullptr; }

void TCustomForm::FormDefocusControl(TWinControl* control, bool removing) {
  if (control == nullptr || control == this) return;
  const bool holdsActive = control->ContainsControl(FActiveControl);
  const bool holdsFocused = control->ContainsControl(FFocusedControl);
  if (removing) {
    // A control leaving or dying gets no exit: its handlers may not be safe
    // to run any more. The focus chain continues above it.
    FExiting.erase(std::remove_if(FExiting.begin(), FExiting.end(),
                                  [control](TWinControl* c) { return control->ContainsControl(c); }),
                   FExiting.end());
    // FocusParent gives nullptr when the parent is the form, so the focus then rests on the form.
    if (holdsFocused) FFocusedControl = FocusParent(control);
    if (holdsActive) FActiveControl = FFocusedControl;
    return;
  }
  if (!holdsActive && !holdsFocused) return;
  // On a hidden or dying form no exits run; only the remembered active control is dropped.
  if (FShown && Visible() && !ComponentState().Contains(csDestroying)) {
    // Hiding or disabling the focused control moves the focus to the form:
    // the exits of the controls it leaves run.
    ChangeFocus(nullptr);
  } else if (holdsActive) {
    FActiveControl = nullptr;
  }
}

TWinControl* TCustomForm::FocusParent(const TWinControl* control) const {
  TWinControl* parent = control->Parent();
  // The form is represented as nullptr, so walks up the focus chain end at nullptr.
  return parent == this ? nullptr : parent;
}

bool TCustomForm::IsExiting(const TWinControl* control) const {
  return std::find(FExiting.begin(), FExiting.end(), control) != FExiting.end();
}

void TCustomForm::Track(TWinControl* control) {
  // FreeNotification lets Notification clear the focus fields when the control is freed.
  if (control != nullptr) control->FreeNotification(this);
}

void TCustomForm::ChangeFocus(TWinControl* target) {
  THandlerScope scope(this);
  // Every focus change bumps the serial. A handler that changes focus again makes the serial
  // differ, and this outer call stops so the newer change wins.
  const uint64_t serial = ++FFocusSerial;
  TWinControl* const oldActive = FActiveControl;
  TWinControl* const oldFocused = FFocusedControl;
  Track(target);
  FActiveControl = target;

  // Exits, innermost first, up to the control that also contains the target.
  for (TWinControl* node = FFocusedControl; node != nullptr && node != this;) {
    // Exits stop at the first ancestor that also contains the target. For example, moving from
    // Edit1 to Edit3 in the same Panel1 exits only Edit1.
    if (target != nullptr && node->ContainsControl(target)) break;
    TWinControl* parent = FocusParent(node);
    // A node already being exited by an outer call is not exited twice, but the focus still moves
    // past it.
    if (!IsExiting(node)) {
      FExiting.push_back(node);
      {
        // The node always leaves FExiting, even when DoExit raises.
        TScopeExit doneExiting([&] { std::erase(FExiting, node); });
        TFailGuard keepFocus([&] {
          if (serial == FFocusSerial) {
            // An exit that raises keeps the focus where it was.
            FActiveControl = oldActive;
            FFocusedControl = oldFocused;
          }
        });
        node->DoExit();
      }
      if (serial != FFocusSerial) return;  // a focus change in the handler won
    }
    // FFocusedControl climbs with each finished exit, so it always marks how far the exits have
    // run.
    FFocusedControl = parent;
    node = parent;
  }

  FocusChanged(target);
  if (serial != FFocusSerial) return;

  // Enters, outermost first, below the control that stays entered.
  std::vector<TWinControl*> path;
  // The path stops at the control that stayed entered. For example, moving from Edit1 in Panel1 to
  // Edit2 in Panel2 exits Edit1 and Panel1, then enters Panel2 and then Edit2.
  for (TWinControl* node = target; node != nullptr && node != this && node != FFocusedControl;
       node = FocusParent(node))
    path.push_back(node);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    FFocusedControl = *it;
    Track(*it);
    (*it)->DoEnter();
    if (serial != FFocusSerial) return;
  }
}

// Hook called between exits and enters; the base version does nothing.
void TCustomForm::FocusChanged(TWinControl*) {}

// ---- Keys ----

bool TCustomForm::DispatchKeyDown(uint16_t& key, TShiftState shift) {
  THandlerScope scope(this);
  if (FKeyPreview) {
    KeyDown(key, shift);
    // A preview handler that zeroes the key consumes it; the call then returns false.
    if (key == 0) return false;
  }
  // The menu bar's short cuts come before the focused control.
  if (DispatchMenuShortCut(this, key, shift)) {
    key = 0;
    return true;
  }
  // Keys reach the active control only after the form has been shown.
  if (FActiveControl != nullptr && FShown) {
    FActiveControl->KeyDown(key, shift);
    if (key == 0) return false;
    // Keys the focused control left are offered to the controls that
    // contain it (a page control turns pages on Ctrl+Tab).
    for (TWinControl* c = FActiveControl->Parent(); c != nullptr && c != this; c = c->Parent())
      if (c->DialogKey(key, shift)) {
        key = 0;
        return true;
      }
  }
  // Alt with a letter or digit: the control whose caption has it as its
  // accelerator ("&Save").
  if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl) &&
      ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
    if (DispatchAccelerator(this, static_cast<char>(key))) {
      key = 0;
      return true;
    }
  }
  const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (key == VK_TAB && plain) {
    // Plain Tab moves forward and Shift+Tab moves back; the key counts as handled either way.
    SelectNext(FActiveControl, !shift.Contains(ssShift), true);
    return true;
  }
  // Enter and Esc act only with no modifier held.
  if ((key == VK_RETURN || key == VK_ESCAPE) && shift.Empty()) return PressDialogButton(key);
  return false;
}

bool TCustomForm::PressDialogButton(uint16_t key) {
  // Enter: the focused button, else the default button; Esc: the cancel
  // button. Only a button that could take the focus answers.
  if (key == VK_RETURN) {
    if (auto* focused = dynamic_cast<TButton*>(FActiveControl); focused != nullptr && focused->CanFocus()) {
      focused->Click();
      return true;
    }
  }
  std::vector<TWinControl*> list;
  // Buttons are searched in tab order, so the first one that matches wins.
  GetTabOrderList(list);
  for (TWinControl* c : list) {
    auto* button = dynamic_cast<TButton*>(c);
    if (button == nullptr || !button->CanFocus()) continue;
    if ((key == VK_RETURN && button->Default()) || (key == VK_ESCAPE && button->Cancel())) {
      button->Click();
      return true;
    }
  }
  return false;
}

void TCustomForm::DispatchKeyPress(char& key) {
  THandlerScope scope(this);
  if (FKeyPreview) {
    KeyPress(key);
    // A preview handler that zeroes the character keeps it from the active control.
    if (key == 0) return;
  }
  if (FActiveControl != nullptr && FShown) FActiveControl->KeyPress(key);
}

void TCustomForm::DispatchKeyUp(uint16_t& key, TShiftState shift) {
  THandlerScope scope(this);
  if (FKeyPreview) {
    KeyUp(key, shift);
    if (key == 0) return;
  }
  if (FActiveControl != nullptr && FShown) FActiveControl->KeyUp(key, shift);
}

// ---- Messages ----

LRESULT TCustomForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CM_RELEASE:
      Free(this);  // nothing of this form may be touched after this
      return 0;
    case WM_CLOSE: {
      THandlerScope scope(this);
      Close();
      return 0;
    }
    case UM_CONTROL: {
      THandlerScope scope(this);
      // lParam is treated as an object only after its address is found among this form's owned
      // components or child controls. Any other value gets 0 and is never dereferenced.
      if (!IsOwnComponent(static_cast<uintptr_t>(lParam))) return 0;
      auto* control = dynamic_cast<TControl*>(reinterpret_cast<TComponent*>(lParam));
      return control != nullptr ? ControlMessage(control, wParam) : 0;
    }
    default: {
      THandlerScope scope(this);
      // Every other message also counts as a handler, so a release posted during it stays held.
      return TWinControl::WndProc(msg, wParam, lParam);
    }
  }
}

LRESULT TCustomForm::ControlMessage(TControl*, WPARAM) { return 0; }

namespace {

bool OwnsAddress(const TComponent* owner, uintptr_t value) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    const TComponent* c = owner->Components(i);
    // A depth-first search through Components at every level. It compares addresses only, never
    // dereferencing the value.
    if (reinterpret_cast<uintptr_t>(c) == value || OwnsAddress(c, value)) return true;
  }
  return false;
}

bool ParentsAddress(const TWinControl* parent, uintptr_t value) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    // Cast to TComponent first, so the address compared is the same one that WndProc reinterprets
    // from lParam.
    if (reinterpret_cast<uintptr_t>(static_cast<const TComponent*>(c)) == value) return true;
    if (auto* w = dynamic_cast<const TWinControl*>(c); w != nullptr && ParentsAddress(w, value)) return true;
  }
  return false;
}

}  // namespace

bool TCustomForm::IsOwnComponent(uintptr_t value) const {
  // 0 never names a component.
  if (value == 0) return false;
  return OwnsAddress(this, value) || ParentsAddress(this, value);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  // Clearing the pointer here keeps a freed control from being focused later.
  if (component == FActiveControl) FActiveControl = nullptr;
  if (component == FFocusedControl) {
    auto* control = static_cast<TWinControl*>(FFocusedControl);
    TWinControl* parent = FocusParent(control);
    // The focus falls back to the parent unless that parent is being destroyed as well. In that
    // case it falls back to the form.
    FFocusedControl = parent != nullptr && !parent->ComponentState().Contains(csDestroying) ? parent : nullptr;
  }
  // A freed control also leaves the exit list, so no pointer to it remains there.
  FExiting.erase(std::remove_if(FExiting.begin(), FExiting.end(),
                                [component](TWinControl* c) { return c == component; }),
                 FExiting.end());
}

// ---- Helpers ----

TCustomForm* FindForm(HWND handle) {
  TWinControl* control = FindControl(handle);
  // Gives nullptr when the handle is not a known control or the control is not a form.
  return control != nullptr ? control->AsForm() : nullptr;
}
