/*
 * Supplies a radio group whose buttons are TZubRadioButton descendants, created through
 * CreateButton, and publishes the group's properties in the order that form resources write them.
 */
#include "components/ZubRadioGroup.h"

#include "platform/vcl/ClassBuilder.h"

TZubGroupButton::TZubGroupButton(TComponent* owner) : TZubRadioButton(owner) {}

TZubRadioGroup::TZubRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}

// The group is passed as owner, so every item button is of this class and draws its caption the
// way TZubRadioButton does.
TRadioButton* TZubRadioGroup::CreateButton() { return NewObject<TZubGroupButton>(this); }

const TClass& TZubGroupButton::StaticClass() {
  static const TClass& record = TClassBuilder<TZubGroupButton>().Factory().Build();
  return record;
}

const TClass& TZubRadioGroup::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TZubRadioGroup> b;
    TControl::PublishInherited<TZubRadioGroup>(b, published::Align, published::Anchors, published::Caption,
                                               published::Color);
    // Columns defaults to 1 and ItemIndex to -1, meaning no item is selected.
    b.Property("Columns", &TZubRadioGroup::Columns, &TZubRadioGroup::SetColumns).Default(1);
    TControl::PublishInherited<TZubRadioGroup>(b, published::Enabled, published::Font);
    // ItemIndex before Items, as resources write them; Loaded joins them.
    b.Property("ItemIndex", &TZubRadioGroup::ItemIndex, &TZubRadioGroup::SetItemIndex)
        .Default(-1)
        .Property("Items", &TZubRadioGroup::Items, &TZubRadioGroup::SetItems);
    TControl::PublishInherited<TZubRadioGroup>(b, published::ParentColor, published::ParentFont,
                                               published::ParentShowHint, published::PopupMenu, published::ShowHint,
                                               published::TabOrder, published::TabStop, published::Visible,
                                               published::OnClick, published::OnEnter, published::OnExit);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void RegisterZubRadioGroupClasses() {
  // Both classes are registered together so that a resource naming either one can be read.
  RegisterClasses({&TZubRadioGroup::StaticClass(), &TZubGroupButton::StaticClass()});
}
