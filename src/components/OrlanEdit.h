// The forms' labelled edits: TZubEdit, an edit that makes and owns its
// caption label ("EditLabel") and keeps it beside itself, above, below,
// left or right, LabelSpacing pixels away, through every move, resize and
// re-parenting; TZubDBEdit, the data-aware edit with the same label; and
// TZubBtnDBEdit, which adds the F2 glyph button ("F2Button") right of it.
#pragma once

#include <cstdint>

#include "components/BtnEditOf.h"
#include "components/GSpdBtn.h"
#include "platform/data/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

KULR_ENUM(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight)

// Where the attached label of an edit at (L, T), W x H goes, for a label
// w x h and spacing s (integer division rounds toward zero):
// lpAbove (L, T - h - s); lpBelow (L, T + H + s);
// lpLeft (L - w - s, T + (H - h) div 2); lpRight (L + W + s, same top).
TPoint AttachedLabelPos(const TRect& edit, int labelWidth, int labelHeight, TLabelPosition position,
                        int spacing);

// The attached label itself, shared by the labelled edits: each holds one
// and forwards its properties and notifications to it.
class TAttachedLabel {
public:
  // Makes the label, owned by edit (whose constructor is running).
  explicit TAttachedLabel(TWinControl& edit);
  TAttachedLabel(const TAttachedLabel&) = delete;
  TAttachedLabel& operator=(const TAttachedLabel&) = delete;

  TLabel* Label() const { return FLabel; }
  AnsiString Caption() const;
  void SetCaption(const AnsiString& value);
  TLabelPosition Position() const { return FPosition; }
  // EConvertError outside the enumeration.
  void SetPosition(TLabelPosition value);
  int Spacing() const { return FSpacing; }
  // A negative value is ignored.
  void SetSpacing(int value);

  void Place();
  // Call after the edit's own handling of each.
  void ParentChanged();
  void EnabledChanged();
  void VisibleChanged();
  void Notification(TComponent* component, TOperation operation);

private:
  TWinControl& FEdit;
  TLabel* FLabel = nullptr;
  TLabelPosition FPosition = lpLeft;
  int FSpacing = 4;
};

// TLabelledEditOf<TBase>: an edit class TBase with the attached label, the
// label's properties and the overrides that keep it in place (TZubEdit over
// TEdit, TZubDBEdit over TDBEdit).
//
// The label is a TLabel named "EditLabel", owned by the edit, empty, with
// the edit as its FocusControl (its accelerator focuses the edit). It lies
// in the edit's parent, is enabled and visible with the edit, and is
// placed again whenever the edit's bounds, Caption, LabelPosition or
// LabelSpacing change. When the label is freed first, the edit forgets it
// (Caption is then empty and setting it does nothing).
//
// Caption here is the label's text: the published "Caption" and this
// class's Caption()/SetCaption() (which hide the control's own caption,
// the edit's text, on purpose) are both the label's.
template <class TBase>
class TLabelledEditOf : public TBase {
public:
  explicit TLabelledEditOf(TComponent* owner) : TBase(owner) {}

  TLabel* EditLabel() const { return FLabel.Label(); }

  AnsiString Caption() const { return FLabel.Caption(); }
  void SetCaption(const AnsiString& value) { FLabel.SetCaption(value); }
  // EConvertError outside the enumeration.
  TLabelPosition LabelPosition() const { return FLabel.Position(); }
  void SetLabelPosition(TLabelPosition value) { FLabel.SetPosition(value); }
  // Pixels between edit and label; a negative value is ignored (the
  // spacing stays).
  int LabelSpacing() const { return FLabel.Spacing(); }
  void SetLabelSpacing(int value) { FLabel.SetSpacing(value); }

  // Moves the label to its place (see AttachedLabelPos).
  void PlaceLabel() { FLabel.Place(); }

  // The label's published properties, for the class record of T.
  template <class T, class TBuilder>
  static void PublishLabel(TBuilder& b) {
    b.Property("Caption", &T::Caption, &T::SetCaption)
        .Property("LabelPosition", &T::LabelPosition, &T::SetLabelPosition)
        .Default(lpLeft)
        .Property("LabelSpacing", &T::LabelSpacing, &T::SetLabelSpacing)
        .Default(4);
  }

  void SetBounds(int left, int top, int width, int height) override {
    TBase::SetBounds(left, top, width, height);
    FLabel.Place();
  }
  void SetParent(TWinControl* parent) override {
    TBase::SetParent(parent);
    FLabel.ParentChanged();
  }
  void Loaded() override {
    TBase::Loaded();
    FLabel.Place();
  }
  void Notification(TComponent* component, TOperation operation) override {
    TBase::Notification(component, operation);
    FLabel.Notification(component, operation);
  }

protected:
  void EnabledChanged() override {
    TBase::EnabledChanged();
    FLabel.EnabledChanged();
  }
  void VisibleChanged() override {
    TBase::VisibleChanged();
    FLabel.VisibleChanged();
  }

private:
  TAttachedLabel FLabel{*this};
};

class TZubEdit : public TLabelledEditOf<TEdit> {
  KULR_CLASS(TZubEdit, TEdit)
  explicit TZubEdit(TComponent* owner) : TLabelledEditOf<TEdit>(owner) {}
};

// The data-aware edit with the attached label. While the form is designed
// (csDesigning, and not being read), setting DataField copies the field's
// display label into Caption when the data source's data set has that
// field.
class TZubDBEdit : public TLabelledEditOf<TDBEdit> {
  KULR_CLASS(TZubDBEdit, TDBEdit)
  explicit TZubDBEdit(TComponent* owner) : TLabelledEditOf<TDBEdit>(owner) {}

  void SetDataField(const AnsiString& value) override;
};

// TZubDBEdit with an F2 glyph button (a flat TGSpeedButton "F2Button"; see
// TBtnEditOf for its placement and its click).
class TZubBtnDBEdit : public TBtnEditOf<TZubDBEdit, TGSpeedButton> {
  KULR_CLASS(TZubBtnDBEdit, TZubDBEdit)
  explicit TZubBtnDBEdit(TComponent* owner);
};

// Registers TZubEdit, TZubDBEdit and TZubBtnDBEdit for form resources.
// Idempotent.
void RegisterOrlanEditClasses();
