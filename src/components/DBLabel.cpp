/*
 * Implements the attached label: each setter stores its value and calls Refresh, which skips work
 * while loading and otherwise redoes the caption and then the position. Loaded does both once the
 * resource is read. Watch and Unwatch keep a message hook on FocusControl only in design mode, and
 * the hook, Notification and the destructor each clear FWatched.
 */
#include "components/DBLabel.h"

#include <algorithm>
#include <string>

#include "components/ErrorBox.h"
#include "platform/data/DB.h"
#include "platform/vcl/ClassBuilder.h"

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) { SetCaption("挂靠标签"); }

TDBLabel::~TDBLabel() { Unwatch(); }

void TDBLabel::Watch() {
  // Unwatch first, so a label pointed at another control, or no longer in design mode, keeps no
  // hook on the old one.
  Unwatch();
  TWinControl* control = FocusControl();
  if (control == nullptr || !ComponentState().Contains(csDesigning)) return;
  FWatched = control;
  FWatched->AddMessageWatch(this, [this](UINT msg) {
    if (msg == WM_MOVE || msg == WM_SIZE || msg == CM_TEXTCHANGED) Refresh();
    // The control is being destroyed: forget it so a later Unwatch does not call into it.
    if (msg == WM_DESTROY) FWatched = nullptr;
  });
}

void TDBLabel::Unwatch() {
  if (FWatched != nullptr) FWatched->RemoveMessageWatch(this);
  FWatched = nullptr;
}

void TDBLabel::Notification(TComponent* component, TOperation operation) {
  // Drop the hook while FWatched still equals the control being removed.
  if (operation == opRemove && component == FWatched) Unwatch();
  TLabel::Notification(component, operation);
}

void TDBLabel::SetFocusControl(TWinControl* control) {
  if (control != nullptr && Parent() != nullptr) {
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ComponentCount(); ++i) {
      auto* label = dynamic_cast<TDBLabel*>(parent->Components(i));
      // The first label found attached to control ends the search: an error box if it is another
      // label, nothing if it is this one.
      if (label == nullptr || label->FocusControl() != control) continue;
      if (label != this) ShowErrorBox("不能同时有两个 DBLabel 指到同一个 Control.");
      return;
    }
  }
  TLabel::SetFocusControl(control);
  // Watch after the base assignment, since it reads FocusControl to choose the control.
  Watch();
  if (control != nullptr) Refresh();
}

void TDBLabel::SetAutoAlign(bool value) {
  FAutoAlign = value;
  Refresh();
}

void TDBLabel::SetAutoCaption(bool value) {
  FAutoCaption = value;
  Refresh();
}

void TDBLabel::SetGap(uint8_t value) {
  if (value == FGap) return;
  FGap = value;
  Refresh();
}

void TDBLabel::SetPos(TPos value) {
  // psTop and psBottom are the enumeration's ends, so a value cast from an out-of-range integer
  // raises with the label's name.
  if (value < psTop || value > psBottom)
    throw EConvertError(Name() + ".Pos: " + std::to_string(static_cast<int>(value)) + " is not a TPos value");
  if (value == FPos) return;
  FPos = value;
  Refresh();
}

void TDBLabel::Refresh() {
  if (IsLoading()) return;
  UpdateCaption();
  UpdatePosition();
}

void TDBLabel::Loaded() {
  TLabel::Loaded();
  // Redo the hook and both updates that the setters skipped while the resource was read.
  Watch();
  UpdateCaption();
  UpdatePosition();
}

void TDBLabel::UpdateCaption() {
  TWinControl* control = FocusControl();
  if (!FAutoCaption || control == nullptr) return;
  try {
    // Looked up by name through run-time type information; a control lacking either property keeps
    // the caption.
    const TPropInfo* sourceProp = GetPropInfo(control, "DataSource");
    const TPropInfo* fieldProp = GetPropInfo(control, "DataField");
    if (sourceProp == nullptr || fieldProp == nullptr) return;
    if (sourceProp->PropType().Kind() != tkClass || fieldProp->PropType().Kind() != tkString) return;
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, *sourceProp));
    if (source == nullptr || source->DataSet() == nullptr) return;
    TField* field = source->DataSet()->FindField(GetStrProp(control, *fieldProp));
    if (field == nullptr) return;
    SetCaption(field->DisplayLabel());
  } catch (const Exception&) {
    // A control whose data binding cannot be read keeps the caption it has.
  }
}

void TDBLabel::UpdatePosition() {
  TWinControl* control = FocusControl();
  if (!FAutoAlign || control == nullptr) return;
  const int l = control->Left();
  const int t = control->Top();
  const int w = control->Width();
  const int h = control->Height();
  // Centring example: a control at T=100, H=21 and a label 13 high give 100 + 10 - 6 = 104; equal
  // heights use T directly.
  const int centredTop = Height() == h ? t : t + h / 2 - Height() / 2;
  int left = l;
  int top = t;
  switch (FPos) {
    // Example: Gap 4, a label 13 high and a control top of 100 give a top of 83.
    case psTop: top = t - Height() - FGap; break;
    case psBottom: top = t + h + FGap; break;
    case psLeft:
      left = l - Width() - FGap;
      top = centredTop;
      break;
    case psRight:
      left = l + w + FGap;
      top = centredTop;
      break;
  }
  // Clamp each coordinate at 0 near the parent's edge; the label keeps its size.
  SetBounds(std::max(left, 0), std::max(top, 0), Width(), Height());
}

const TClass& TDBLabel::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TDBLabel> b;
    b.Property("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl)
        .Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign)
        .Default(true)
        .Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption)
        .Default(true)
        .Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap)
        .Default(uint8_t{4})
        .Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos)
        .Default(psLeft)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterDBLabelClasses() { RegisterClass(TDBLabel::StaticClass()); }
