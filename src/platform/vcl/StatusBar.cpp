/*
 * Implements the status bar's panel collection and the bar itself. Panel setters store a value
 * only when it changes and then call Changed; the collection's Update forwards to the bar's
 * PanelsChanged, which invalidates the bar. The bar lays its panels left to right by their widths
 * and stretches the last one to the right edge, less the size grip. Repaint records each text
 * panel's text, aligned and vertically centred, on its canvas and hands owner-drawn panels to
 * OnDrawPanel.
 */
#include "platform/vcl/StatusBar.h"

#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// Builds the message in the list's usual form, for example "List index out of bounds (3)".
[[noreturn]] void ListIndexError(const char* what, int index) {
  throw EListError(AnsiString(what) + " index out of bounds (" + IntToStr(index) + ")");
}

}  // namespace

// The defaults match the field initialisers in the header.
const TClass& TStatusPanel::StaticClass() {
  static const TClass& record = TClassBuilder<TStatusPanel>()
                                    .Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
                                    .Default(taLeftJustify)
                                    .Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel)
                                    .Default(pbLowered)
                                    .Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle)
                                    .Default(psText)
                                    .Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
                                    .Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth)
                                    .Default(kDefaultWidth)
                                    .Factory()
                                    .Build();
  return record;
}

void TStatusPanel::SetText(const AnsiString& value) {
  if (value == FText) return;
  FText = value;
  Changed(false);
}

// A negative width throws before anything is stored; a width change calls Changed(true), while the
// other setters call Changed(false).
void TStatusPanel::SetWidth(int value) {
  if (value < 0)
    throw EInvalidOperation(GetNamePath() + ": a panel width cannot be negative (" + IntToStr(value) + ")");
  if (value == FWidth) return;
  FWidth = value;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  if (value == FBevel) return;
  FBevel = value;
  Changed(false);
}

// Copies all five fields directly and calls Changed once, so there is a single notification and no
// width check; a source of another class goes to the base Assign.
void TStatusPanel::Assign(const TPersistent* source) {
  const auto* panel = dynamic_cast<const TStatusPanel*>(source);
  if (panel == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  FText = panel->FText;
  FWidth = panel->FWidth;
  FAlignment = panel->FAlignment;
  FStyle = panel->FStyle;
  FBevel = panel->FBevel;
  Changed(false);
}

// A panel with empty text falls back to the base display name.
AnsiString TStatusPanel::GetDisplayName() const {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

TStatusPanels::TStatusPanels(TStatusBar* owner)
    : TCollection(TStatusPanel::StaticClass(), owner), FStatusBar(owner) {}

const TClass& TStatusPanels::StaticClass() {
  static const TClass& record = TClassBuilder<TStatusPanels>().Build();
  return record;
}

// Which item changed is ignored: the whole bar is invalidated. FStatusBar is null when the
// collection was built with a null owner.
void TStatusPanels::Update(TCollectionItem*) {
  if (FStatusBar != nullptr) FStatusBar->PanelsChanged();
}

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), FPanels(std::make_unique<TStatusPanels>(this)) {
  SetParentColor(false);
  SetColor(clBtnFace);
  // The height is one text line plus 6, so a 13-pixel line gives a 19-pixel bar; alBottom then
  // sets the width from the parent.
  SetBounds(0, 0, 0, GetTextMetrics().TextHeight(*Font(), "") + 6);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

const TClass& TStatusBar::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TStatusBar> b;
    TControl::PublishInherited<TStatusBar>(b, published::Align).Default(alBottom);
    TControl::PublishInherited<TStatusBar>(b, published::Anchors);
    b.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint).Default(false);
    TControl::PublishInherited<TStatusBar>(b, published::Color, published::Enabled, published::Font);
    b.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
    TControl::PublishInherited<TStatusBar>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TStatusBar>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu,
                                           published::ShowHint);
    b.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel)
        .Default(false)
        .Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
        .Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip)
        .Default(true);
    TControl::PublishInherited<TStatusBar>(b, published::Visible, published::OnClick, published::OnDblClick);
    b.Property("OnDrawPanel", &TStatusBar::OnDrawPanel, &TStatusBar::SetOnDrawPanel);
    TControl::PublishInherited<TStatusBar>(b, published::OnMouseDown, published::OnMouseMove, published::OnMouseUp,
                                           published::OnResize);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TStatusBar::SetPanels(TStatusPanels* value) {
  // Assign copies the panels into the bar's own collection, which the bar keeps owning; null is
  // refused rather than taken to mean clearing.
  if (value == nullptr) throw EInvalidOperation(Describe(this) + ": Panels cannot be nil");
  FPanels->Assign(value);
}

void TStatusBar::SetSimplePanel(bool value) {
  if (value == FSimplePanel) return;
  FSimplePanel = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& value) {
  if (value == FSimpleText) return;
  FSimpleText = value;
  Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
  if (value == FSizeGrip) return;
  FSizeGrip = value;
  Invalidate();
}

void TStatusBar::PanelsChanged() { Invalidate(); }

TRect TStatusBar::PanelRect(int index) const {
  // An index outside 0..Count-1 throws EListError through ListIndexError.
  if (index < 0 || index >= FPanels->Count()) ListIndexError("List", index);
  int left = 0;
  for (int i = 0; i < index; ++i) left += FPanels->Items(i)->Width();
  int right = left + FPanels->Items(index)->Width();
  // The last panel ignores its Width and runs to the client edge minus the grip, never narrower
  // than zero. Example: widths 50 and 80 with a client width of 200 and a grip put panel 1 at
  // 50..188.
  if (index == FPanels->Count() - 1) right = std::max(left, ClientWidth() - (FSizeGrip ? kSizeGripWidth : 0));
  return Rect(left, 0, right, ClientHeight());
}

int TStatusBar::PanelAt(int x) const {
  // In simple mode no panel is ever hit.
  if (FSimplePanel) return -1;
  for (int i = 0; i < FPanels->Count(); ++i) {
    const TRect r = PanelRect(i);
    // Rectangles are half-open, so an x on a shared edge belongs to the right-hand panel.
    if (x >= r.Left && x < r.Right) return i;
  }
  return -1;
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
  if (FOnDrawPanel) FOnDrawPanel(this, panel, rect);
}

void TStatusBar::Repaint() {
  TWinControl::Repaint();
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  FCanvas.Brush().SetColor(Color());
  // Measured once with the bar's font; every text panel reuses it for vertical centring.
  const int textHeight = FCanvas.TextHeight("");
  if (FSimplePanel) {
    FCanvas.Brush().SetStyle(bsClear);
    // Simple mode draws only SimpleText, padded on the left and vertically centred, and skips the
    // panels entirely.
    FCanvas.TextOut(kPanelPadding, (ClientHeight() - textHeight) / 2, FSimpleText);
    return;
  }
  for (int i = 0; i < FPanels->Count(); ++i) {
    TStatusPanel* panel = FPanels->Items(i);
    const TRect r = PanelRect(i);
    // Font and brush are reset for each panel, because an OnDrawPanel handler may have changed
    // them.
    FCanvas.Font().Assign(Font());
    FCanvas.Brush().SetColor(Color());
    FCanvas.Brush().SetStyle(bsSolid);
    if (panel->Style() == psOwnerDraw) {
      DrawPanel(panel, r);
      continue;
    }
    const int width = FCanvas.TextWidth(panel->Text());
    int x = r.Left + kPanelPadding;
    // Example: for a panel at 50..130 and a text 30 wide, left alignment puts x at 52, right at 98
    // and centre at 75.
    if (panel->Alignment() == taRightJustify) x = r.Right - kPanelPadding - width;
    if (panel->Alignment() == taCenter) x = r.Left + (r.Width() - width) / 2;
    FCanvas.Brush().SetStyle(bsClear);
    // TextRect clips to the panel, so a long text stays inside it.
    FCanvas.TextRect(r, x, r.Top + (r.Height() - textHeight) / 2, panel->Text());
  }
}
