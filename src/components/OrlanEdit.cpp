/*
 * Implements the label that follows a labelled edit, and the class records of the three labelled
 * edits. TAttachedLabel gets the label's spot from AttachedLabelPos, using the edit's bounds
 * rectangle and the label's own size. Every setter or notification that could move the edit or
 * change the label ends in Place. The label pointer is the only link to the label: once a removal
 * clears it, each member returns early or yields an empty caption.
 */
#include "components/OrlanEdit.h"

#include <string>

#include "components/F2Button.h"
#include "components/GSpdBtn.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

TPoint AttachedLabelPos(const TRect& edit, int labelWidth, int labelHeight, TLabelPosition position,
                        int spacing) {
  // Shared by the two side positions. With an edit at (100, 50) sized 120 x 24, a label 30 x 13
  // and spacing 4, lpLeft gives (66, 55), because (24 - 13) / 2 is 5.
  const int centredTop = edit.Top + (edit.Height() - labelHeight) / 2;
  switch (position) {
    case lpAbove: return Point(edit.Left, edit.Top - labelHeight - spacing);
    case lpBelow: return Point(edit.Left, edit.Bottom + spacing);
    case lpLeft: return Point(edit.Left - labelWidth - spacing, centredTop);
    case lpRight: return Point(edit.Right + spacing, centredTop);
  }
  // Reached only for a value outside the four enumerators, since every listed case returns.
  throw EConvertError("AttachedLabelPos: " + std::to_string(static_cast<int>(position)) +
                      " is not a TLabelPosition value");
}

// ---- TAttachedLabel ----

TAttachedLabel::TAttachedLabel(TWinControl& edit) : FEdit(edit) {
  // Created while the edit's constructor runs, when the edit has no parent yet; ParentChanged
  // later moves the label beside it.
  FLabel = NewObject<TLabel>(&edit);
  FLabel->SetName("EditLabel");
  FLabel->SetFocusControl(&edit);
}

AnsiString TAttachedLabel::Caption() const { return FLabel != nullptr ? FLabel->Caption() : AnsiString(); }

void TAttachedLabel::SetCaption(const AnsiString& value) {
  if (FLabel == nullptr) return;
  FLabel->SetCaption(value);
  Place();
}

void TAttachedLabel::SetPosition(TLabelPosition value) {
  // Checked before storing, so a bad value never reaches FPosition and the message names the edit.
  if (value < lpAbove || value > lpRight)
    throw EConvertError(FEdit.Name() + ".LabelPosition: " + std::to_string(static_cast<int>(value)) +
                        " is not a TLabelPosition value");
  FPosition = value;
  Place();
}

void TAttachedLabel::SetSpacing(int value) {
  // Zero is allowed and puts the label flush against the edit.
  if (value < 0) return;
  FSpacing = value;
  Place();
}

void TAttachedLabel::Place() {
  if (FLabel == nullptr) return;
  // Uses the label's current size, so a caption change must come first, as in SetCaption.
  const TPoint at = AttachedLabelPos(FEdit.BoundsRect(), FLabel->Width(), FLabel->Height(), FPosition, FSpacing);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
}

void TAttachedLabel::ParentChanged() {
  // No re-parenting or placement happens while the edit is being destroyed.
  if (FLabel == nullptr || FEdit.ComponentState().Contains(csDestroying)) return;
  FLabel->SetParent(FEdit.Parent());
  Place();
}

void TAttachedLabel::EnabledChanged() {
  if (FLabel != nullptr) FLabel->SetEnabled(FEdit.Enabled());
}

void TAttachedLabel::VisibleChanged() {
  if (FLabel != nullptr) FLabel->SetVisible(FEdit.Visible());
}

void TAttachedLabel::Notification(TComponent* component, TOperation operation) {
  // Only the removal of this very label clears the pointer.
  if (operation == opRemove && component != nullptr && component == FLabel) FLabel = nullptr;
}

// ---- TZubDBEdit ----

void TZubDBEdit::SetDataField(const AnsiString& value) {
  TDBEdit::SetDataField(value);
  // A resource being read keeps the caption it stores.
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  TDataSource* source = DataSource();
  // Without a data set no field can be looked up. An unknown field name leaves Caption as it is.
  if (source == nullptr || source->DataSet() == nullptr) return;
  // Persistent fields are there before the data set opens.
  if (TField* field = source->DataSet()->FindField(value)) SetCaption(field->DisplayLabel());
}

// ---- TZubBtnDBEdit ----

TZubBtnDBEdit::TZubBtnDBEdit(TComponent* owner) : TBtnEditOf<TZubDBEdit, TGSpeedButton>(owner) {}

// ---- Class records ----

namespace {

// The record of a labelled edit: the label's published properties.
template <class T>
const TClass& BuildLabelledEditClass() {
  TClassBuilder<T> b;
  T::template PublishLabel<T>(b);
  b.Factory();
  return b.Build();
}

}  // namespace

const TClass& TZubEdit::StaticClass() {
  // Built once, on the first call; later calls return the same record.
  static const TClass& record = BuildLabelledEditClass<TZubEdit>();
  return record;
}

const TClass& TZubDBEdit::StaticClass() {
  static const TClass& record = BuildLabelledEditClass<TZubDBEdit>();
  return record;
}

const TClass& TZubBtnDBEdit::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TZubBtnDBEdit> b;
    PublishButton<TZubBtnDBEdit>(b);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void RegisterOrlanEditClasses() {
  RegisterDBCtrlsClasses();
  RegisterGSpdBtnClasses();
  RegisterClasses({&TZubEdit::StaticClass(), &TZubDBEdit::StaticClass(), &TZubBtnDBEdit::StaticClass()});
}
