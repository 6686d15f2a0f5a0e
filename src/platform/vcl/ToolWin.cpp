/*
 * A tool bar and its buttons: a button belongs to a bar only while that bar is its Parent, and the
 * bar keeps its buttons in insertion order through ControlChange. Changes that affect geometry
 * (button style, wrap, visibility, captions when shown, and the bar's size, font, images and
 * button sizes) end in ArrangeButtons, which places the visible buttons left to right in rows and
 * sets each one's bounds; FArranging keeps those SetBounds calls from re-entering it. Adjacent
 * grouped check buttons form a group where SetDown and SetGrouped release the others, and a
 * drop-down button's arrow opens its menu and swallows the following click. The class records
 * publish properties for streaming.
 */
#include "platform/vcl/ToolWin.h"

#include <algorithm>
#include <string>

#include "platform/rtl/FlagScope.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TextMetrics.h"

namespace {
// Separators and dividers keep their own width in the layout and are neither painted nor clicked.
bool IsSpacer(TToolButtonStyle style) { return style == tbsSeparator || style == tbsDivider; }
}  // namespace

// ---- Class records ----

const TClass& TToolButton::StaticClass() {
  // The class record is built once, on the first call, by the initialiser of a function-local
  // static.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TToolButton> b;
    b.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
    TControl::PublishInherited<TToolButton>(b, published::Caption);
    b.Property("Down", &TToolButton::Down, &TToolButton::SetDown)
        .Default(false)
        .Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    TControl::PublishInherited<TToolButton>(b, published::Enabled);
    b.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped)
        .Default(false)
        .Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex)
        .Default(-1);
    TControl::PublishInherited<TToolButton>(b, published::ParentShowHint, published::PopupMenu);
    b.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
    TControl::PublishInherited<TToolButton>(b, published::ShowHint);
    b.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
    TControl::PublishInherited<TToolButton>(b, published::Visible, published::OnClick, published::OnMouseDown,
                                            published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TToolBar::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TToolBar> b;
    // Align is published with alTop as default, matching what the constructor sets.
    TControl::PublishInherited<TToolBar>(b, published::Align).Default(alTop);
    TControl::PublishInherited<TToolBar>(b, published::Anchors, published::AutoSize);
    b.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight)
        .Default(22)
        .Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth)
        .Default(23);
    TControl::PublishInherited<TToolBar>(b, published::Caption, published::Color, published::Enabled);
    b.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
    TControl::PublishInherited<TToolBar>(b, published::Font);
    b.Property("Images", &TToolBar::Images, &TToolBar::SetImages)
        .Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent)
        .Default(0);
    TControl::PublishInherited<TToolBar>(b, published::ParentColor, published::ParentFont, published::ParentShowHint,
                                         published::PopupMenu);
    b.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
    TControl::PublishInherited<TToolBar>(b, published::ShowHint, published::TabOrder, published::TabStop,
                                         published::Visible);
    b.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
    TControl::PublishInherited<TToolBar>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                         published::OnExit, published::OnMouseDown, published::OnMouseMove,
                                         published::OnMouseUp, published::OnResize);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void RegisterToolWinClasses() {
  RegisterClasses({&TToolBar::StaticClass(), &TToolButton::StaticClass()});
}

// ---- TToolButton ----

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

// Only a direct TToolBar parent counts; with any other parent the bar-dependent calls below do
// nothing.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

// The button's position in the bar's list, which is also its layout order; -1 when not on a bar or
// not listed.
int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (bar == nullptr) return -1;
  auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
  return it == bar->FButtons.end() ? -1 : static_cast<int>(it - bar->FButtons.begin());
}

void TToolButton::Rearrange() {
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetStyle(TToolButtonStyle value) {
  if (value == FStyle) return;
  const bool wasSpacer = IsSpacer(FStyle);
  FStyle = value;
  // A button that becomes a spacer gets the separator width, except while loading so a streamed
  // width survives.
  if (IsSpacer(value) && !wasSpacer && !IsLoading()) SetWidth(kSeparatorWidth);
  Rearrange();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  if (menu == FDropdownMenu) return;
  // Free notifications are moved to the new menu so Notification clears the pointer if that menu
  // is destroyed.
  if (FDropdownMenu != nullptr) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = menu;
  if (FDropdownMenu != nullptr) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Invalidate();
}

// The group is the longest run of adjacent grouped check buttons around this one, in bar order; it
// is empty if this button is not a grouped check button or has no bar. For grouped checks at 0, 1
// and 3 with a plain button at 2, button 0's group is {0,1} and button 3's is {3}.
std::vector<TToolButton*> TToolButton::Group() const {
  std::vector<TToolButton*> group;
  TToolBar* bar = ToolBar();
  auto inGroup = [](const TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  if (bar == nullptr || !inGroup(this)) return group;
  const int index = Index();
  int first = index;
  while (first > 0 && inGroup(bar->FButtons[static_cast<size_t>(first - 1)])) --first;
  for (int i = first; i < bar->ButtonCount() && inGroup(bar->FButtons[static_cast<size_t>(i)]); ++i)
    group.push_back(bar->FButtons[static_cast<size_t>(i)]);
  return group;
}

void TToolButton::SetDown(bool value) {
  if (value == FDown) return;
  FDown = value;
  // Going down releases the rest of the group; going up touches nothing, so Click decides whether
  // a group may be all up.
  if (value)
    for (TToolButton* other : Group())
      if (other != this) other->FDown = false;
  Invalidate();
}

void TToolButton::SetGrouped(bool value) {
  if (value == FGrouped) return;
  FGrouped = value;
  // Joining a group down keeps the group to one down button.
  if (value && FDown)
    for (TToolButton* other : Group())
      if (other != this) other->FDown = false;
}

void TToolButton::SetAllowAllUp(bool value) {
  FAllowAllUp = value;
  // The setting is copied to every button in the group, so they all agree; a button outside a
  // group changes only itself.
  for (TToolButton* other : Group()) other->FAllowAllUp = value;
}

void TToolButton::SetWrap(bool value) {
  if (value == FWrap) return;
  FWrap = value;
  Rearrange();
}

bool TToolButton::OnArrow(int x, int y) const {
  // The arrow is the rightmost kDropDownArrowWidth pixels of a drop-down button.
  return FStyle == tbsDropDown && x >= Width() - kDropDownArrowWidth && x < Width() && y >= 0 && y < Height();
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Both flags are reset on every press, so a swallowed click applies only to the press that
  // opened the menu.
  FSwallowClick = false;
  FArrowPressed = false;
  if (button == mbLeft && Enabled() && OnArrow(x, y) && FDropdownMenu != nullptr) {
    FArrowPressed = true;
    // The menu opens at the button's bottom-left corner in screen coordinates.
    const TPoint at = ClientToScreen(Point(0, Height()));
    FDropdownMenu->SetPopupComponent(this);
    FDropdownMenu->Popup(at.X, at.Y);
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The release that follows a pop-up belongs to the menu, not the body.
  if (button == mbLeft && FArrowPressed) FSwallowClick = true;
  FArrowPressed = false;
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::Click() {
  // The click that follows an arrow press is consumed here once.
  if (FSwallowClick) {
    FSwallowClick = false;
    return;
  }
  if (IsSpacer(FStyle)) return;
  // A check button toggles, but a grouped one can be released only with AllowAllUp, so clicking
  // the down button of such a group keeps it down; OnClick still fires either way.
  if (FStyle == tbsCheck) {
    if (!FDown)
      SetDown(true);
    else if (!FGrouped || FAllowAllUp)
      SetDown(false);
  }
  TGraphicControl::Click();
}

void TToolButton::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  TToolBar* bar = ToolBar();
  // A resize made from outside rearranges the bar, but the ones ArrangeButtons makes itself do
  // not.
  if (bar != nullptr && !bar->FArranging) bar->ArrangeButtons();
}

void TToolButton::SetVisible(bool value) {
  // Whether Visible changes is read before the base call, since afterwards it already holds the
  // new value.
  const bool changed = value != Visible();
  TGraphicControl::SetVisible(value);
  if (changed) Rearrange();
}

void TToolButton::TextChanged() {
  TGraphicControl::TextChanged();
  // A caption affects the layout only when the bar shows captions.
  if (TToolBar* bar = ToolBar(); bar != nullptr && bar->ShowCaptions()) bar->ArrangeButtons();
}

void TToolButton::Paint() {
  TToolBar* bar = ToolBar();
  // Nothing is drawn for spacers or for a button without a bar.
  if (bar == nullptr || IsSpacer(FStyle)) return;
  int textTop = TToolBar::kCaptionMargin;
  if (TCustomImageList* images = bar->Images(); images != nullptr && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // The image is centred in the width left after the arrow strip: a 23 px plain button with a 16
    // px image puts it at x 3.
    const int imageLeft = (Width() - (FStyle == tbsDropDown ? kDropDownArrowWidth : 0) - images->Width()) / 2;
    images->Draw(Canvas(), imageLeft, TToolBar::kCaptionMargin, FImageIndex, Enabled());
    // The caption goes below the image when there is one.
    textTop += images->Height();
  }
  if (bar->ShowCaptions()) Canvas().TextOut(TToolBar::kCaptionMargin, textTop, StripHotkey(Caption()));
}

// ---- TToolBar ----

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() = default;

TToolButton* TToolBar::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FButtons[static_cast<size_t>(index)];
}

void TToolBar::SetButtonWidth(int value) {
  // Widths and heights below 1 are rejected.
  if (value < 1) throw EInvalidOperation(Name() + ": ButtonWidth must be at least 1 (" + std::to_string(value) + ")");
  if (value == FButtonWidth) return;
  FButtonWidth = value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value) {
  if (value < 1) throw EInvalidOperation(Name() + ": ButtonHeight must be at least 1 (" + std::to_string(value) + ")");
  if (value == FButtonHeight) return;
  FButtonHeight = value;
  ArrangeButtons();
}

void TToolBar::SetIndent(int value) {
  if (value < 0) throw EInvalidOperation(Name() + ": Indent cannot be negative (" + std::to_string(value) + ")");
  if (value == FIndent) return;
  FIndent = value;
  ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* images) {
  if (images == FImages) return;
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = images;
  if (FImages != nullptr) FImages->FreeNotification(this);
  // The image list's height feeds the button height when captions are shown, so changing it
  // rearranges.
  ArrangeButtons();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FImages) {
    FImages = nullptr;
    // No rearranging while the bar itself is being destroyed.
    if (!IsDestroying()) ArrangeButtons();
  }
}

void TToolBar::SetShowCaptions(bool value) {
  if (value == FShowCaptions) return;
  FShowCaptions = value;
  ArrangeButtons();
}

void TToolBar::SetWrapable(bool value) {
  if (value == FWrapable) return;
  FWrapable = value;
  ArrangeButtons();
}

// Only TToolButton children are tracked; inserting one already listed adds nothing.
void TToolBar::ControlChange(TControl* control, bool inserting) {
  TWinControl::ControlChange(control, inserting);
  auto* button = dynamic_cast<TToolButton*>(control);
  if (button == nullptr) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), button);
  if (inserting && it == FButtons.end()) FButtons.push_back(button);
  if (!inserting && it != FButtons.end()) FButtons.erase(it);
  if (!IsDestroying()) ArrangeButtons();
}

void TToolBar::SizeChanged(const TRect& oldClientRect) {
  TWinControl::SizeChanged(oldClientRect);
  // Only a change of width matters, and only when rows wrap.
  if (FWrapable && oldClientRect.Width() != ClientWidth()) ArrangeButtons();
}

void TToolBar::FontChanged() {
  TWinControl::FontChanged();
  if (FShowCaptions) ArrangeButtons();
}

void TToolBar::Loaded() {
  TWinControl::Loaded();
  ArrangeButtons();
}

// With captions shown every button gets the same width: the widest visible caption plus
// kCaptionMargin on each side, never less than ButtonWidth.
int TToolBar::EffectiveButtonWidth() const {
  int width = FButtonWidth;
  if (!FShowCaptions) return width;
  for (TToolButton* button : FButtons) {
    if (!button->Visible() || IsSpacer(button->Style())) continue;
    const int text = GetTextMetrics().TextWidth(*Font(), StripHotkey(button->Caption()));
    width = std::max(width, text + 2 * kCaptionMargin);
  }
  return width;
}

int TToolBar::EffectiveButtonHeight() const {
  if (!FShowCaptions) return FButtonHeight;
  const int image = FImages != nullptr ? FImages->Height() : 0;
  const int text = GetTextMetrics().TextHeight(*Font(), "");
  // With captions shown the height fits the image, one line of text and both margins, never less
  // than ButtonHeight.
  return std::max(FButtonHeight, image + text + 2 * kCaptionMargin);
}

void TToolBar::ArrangeButtons() {
  // Skipped while already arranging, loading or destroying; Loaded arranges once at the end.
  if (FArranging || IsLoading() || IsDestroying()) return;
  {
    // FArranging stays set for the block, which is what stops each button's SetBounds below from
    // calling back into this method.
    TFlagScope arranging(FArranging);
    const int buttonWidth = EffectiveButtonWidth();
    const int buttonHeight = EffectiveButtonHeight();
    int x = FIndent;
    int y = 0;
    bool wrapNext = false;
    for (TToolButton* button : FButtons) {
      if (!button->Visible()) continue;
      int width = buttonWidth;
      // Spacers keep their own width; drop-down buttons add the arrow strip to the common width.
      if (IsSpacer(button->Style()))
        width = button->Width();
      else if (button->Style() == tbsDropDown)
        width += TToolButton::kDropDownArrowWidth;
      // A button wraps only if it is not already at the start of a row, so one wider than the bar
      // stays on its own row. With ClientWidth 100, Indent 0 and 23 px buttons, x runs 0, 23, 46,
      // 69, and the fifth (92 + 23 > 100) starts a new row.
      const bool noRoom = FWrapable && x > FIndent && x + width > ClientWidth();
      if (wrapNext || noRoom) {
        x = FIndent;
        y += buttonHeight;
      }
      button->SetBounds(x, y, width, buttonHeight);
      x += width;
      // A button with Wrap set pushes the next one to a new row, whether or not the bar is
      // Wrapable.
      wrapNext = button->Wrap();
    }
    // With AutoSize the bar's height fits all rows; an empty bar stays one button high.
    if (AutoSize()) SetHeight(FButtons.empty() ? buttonHeight : y + buttonHeight);
  }
}
