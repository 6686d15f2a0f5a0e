/*
 * A horizontal strip of text tabs whose captions live in an owned string list; each finished
 * change to that list calls TabsChanged, which clamps the selected and first indices and repaints.
 * Layout is computed on demand: TabRect walks from FFirstIndex adding measured widths between the
 * margins, and an empty rectangle marks a tab scrolled off the left or not fitting on the right,
 * so VisibleTabs, ItemAtPos and Paint all stop at the first one. Mouse clicks and SelectNext go
 * through UserSelect, which asks OnChange and scrolls the chosen tab into view, while SetTabIndex
 * sets the index directly. During loading index checks wait for Loaded.
 */
#include "platform/vcl/Tabs.h"

#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TextMetrics.h"

// The tab list tells the tab set about every finished change (once per
// update).
class TTabSet::TTabList : public TStringList {
public:
  explicit TTabList(TTabSet& owner) : FOwner(owner) {}

protected:
  void Changed() override {
    TStringList::Changed();
    // The notification is held back while an update is pending, so a batch of edits produces one
    // TabsChanged.
    if (UpdateCount() == 0) FOwner.TabsChanged();
  }

private:
  TTabSet& FOwner;
};

// The tab list is given this object before the body runs; the default size is 185 by 21.
TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner), FTabs(std::make_unique<TTabList>(*this)) {
  SetBounds(0, 0, 185, 21);
}

TTabSet::~TTabSet() = default;

const TClass& TTabSet::StaticClass() {
  // The class record is built once, on the first call, by the initialiser of a function-local
  // static.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TTabSet> b;
    TControl::PublishInherited<TTabSet>(b, published::Align, published::Anchors);
    b.Property("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll)
        .Default(true)
        .Property("BackgroundColor", &TTabSet::BackgroundColor, &TTabSet::SetBackgroundColor)
        .Default(clBtnFace)
        .Property("DitherBackground", &TTabSet::DitherBackground, &TTabSet::SetDitherBackground)
        .Default(true);
    TControl::PublishInherited<TTabSet>(b, published::Enabled);
    b.Property("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin).Default(5);
    TControl::PublishInherited<TTabSet>(b, published::Font, published::ParentFont, published::ParentShowHint,
                                        published::PopupMenu, published::ShowHint);
    b.Property("SoftTop", &TTabSet::SoftTop, &TTabSet::SetSoftTop)
        .Default(false)
        .Property("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin)
        .Default(5)
        .Property("SelectedColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor)
        .Default(clBtnFace)
        .Property("Style", &TTabSet::Style, &TTabSet::SetStyle)
        .Default(tsStandard)
        .Property("TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight)
        .Default(20)
        .Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs)
        .Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex)
        .Default(-1)
        .Property("UnselectedColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor)
        .Default(clWindow);
    TControl::PublishInherited<TTabSet>(b, published::Visible, published::OnClick);
    b.Property("OnChange", &TTabSet::OnChange, &TTabSet::SetOnChange)
        .Property("OnDrawTab", &TTabSet::OnDrawTab, &TTabSet::SetOnDrawTab)
        .Property("OnMeasureTab", &TTabSet::OnMeasureTab, &TTabSet::SetOnMeasureTab);
    TControl::PublishInherited<TTabSet>(b, published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void RegisterTabsClasses() { RegisterClass(TTabSet::StaticClass()); }

// Always throws, naming the control or, when unnamed, its class: for example "Tab index 7 is
// outside the 3 tabs of TabSet1".
void TTabSet::IndexError(const char* what, int index) const {
  throw EListError(AnsiString(what) + " " + IntToStr(index) + " is outside the " + IntToStr(FTabs->Count()) +
                   " tabs of " + (Name().empty() ? ClassName() : Name()));
}

TStrings* TTabSet::Tabs() const { return FTabs.get(); }

void TTabSet::SetTabs(TStrings* tabs) {
  if (tabs == nullptr) throw EInvalidOperation((Name().empty() ? ClassName() : Name()) + ": Tabs cannot be nil");
  // The strings are copied into the owned list, which stays in place; the caller keeps its own
  // list.
  FTabs->Assign(*tabs);
}

void TTabSet::TabsChanged() {
  // Skipped while loading because Loaded calls this once at the end.
  if (IsLoading()) return;
  const int count = FTabs->Count();
  // A selection past the new end moves to the last tab: 5 tabs with index 4, two deleted, gives
  // index 2; an emptied list gives -1.
  if (FTabIndex >= count) FTabIndex = count - 1;
  // The first shown tab stays in 0..count-1, and 0 when there are no tabs.
  if (FFirstIndex > std::max(count - 1, 0)) FFirstIndex = std::max(count - 1, 0);
  Invalidate();
}

void TTabSet::SetTabIndex(int value) {
  if (IsLoading()) {
    FTabIndex = value;  // checked in Loaded
    return;
  }
  // Valid values are -1 (no tab) to count-1; unlike UserSelect this neither asks OnChange nor
  // scrolls the tab into view.
  if (value < -1 || value >= FTabs->Count()) IndexError("Tab index", value);
  if (value == FTabIndex) return;
  FTabIndex = value;
  Invalidate();
}

void TTabSet::Loaded() {
  TCustomControl::Loaded();
  // A bad streamed index is reset to -1 before throwing, so the control is left in a valid state.
  if (FTabIndex < -1 || FTabIndex >= FTabs->Count()) {
    const int bad = FTabIndex;
    FTabIndex = -1;
    IndexError("Tab index", bad);
  }
  // Runs the clamping that was skipped during loading.
  TabsChanged();
}

bool TTabSet::CanChange(int newTab) {
  bool allow = true;
  // The handler can veto by setting allow to false; with no handler the change is always allowed.
  if (FOnChange) FOnChange(this, newTab, allow);
  return allow;
}

void TTabSet::UserSelect(int newTab) {
  if (newTab == FTabIndex) return;
  if (!CanChange(newTab)) return;
  // The handler may have changed the tabs.
  if (newTab >= FTabs->Count()) return;
  FTabIndex = newTab;
  // A chosen tab that lies outside the shown ones scrolls into view.
  if (FAutoScroll && newTab >= 0) {
    // Scrolling left sets the first tab to the chosen one; scrolling right advances one tab at a
    // time until TabRect finds room for it, stopping at the chosen tab at the latest. With 10
    // tabs, first 0 and only four fitting, choosing 6 moves first to 3 if the widths are equal.
    if (newTab < FFirstIndex) FFirstIndex = newTab;
    while (FFirstIndex < newTab && TabRect(newTab).IsEmpty()) ++FFirstIndex;
  }
  Invalidate();
}

void TTabSet::SelectNext(bool direction) {
  const int count = FTabs->Count();
  if (count < 2) return;
  // Selection wraps: after the last tab comes 0, before the first comes the last; from -1, forward
  // gives 0 and backward gives count-1.
  int next = FTabIndex + (direction ? 1 : -1);
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  UserSelect(next);
}

void TTabSet::SetFirstIndex(int value) {
  // An empty list accepts only 0.
  if (value < 0 || value > std::max(FTabs->Count() - 1, 0)) IndexError("First index", value);
  if (value == FFirstIndex) return;
  FFirstIndex = value;
  Invalidate();
}

int TTabSet::MeasureTab(int index) const {
  // Width is the caption's width plus kTabPadding on both sides; an owner-draw handler may change
  // it, and a negative result counts as 0.
  int width = GetTextMetrics().TextWidth(*Font(), FTabs->Get(index)) + 2 * kTabPadding;
  if (FStyle == tsOwnerDraw && FOnMeasureTab) FOnMeasureTab(const_cast<TTabSet*>(this), index, width);
  return std::max(width, 0);
}

TRect TTabSet::TabRect(int index) const {
  if (index < 0 || index >= FTabs->Count()) IndexError("Tab", index);
  // Tabs before the first shown one are scrolled off and get an empty rectangle.
  if (index < FFirstIndex) return TRect{};
  // Tabs must fit between the start margin and the client width minus the end margin.
  const int limit = ClientWidth() - FEndMargin;
  int x = FStartMargin;
  for (int i = FFirstIndex; i <= index; ++i) {
    const int width = MeasureTab(i);
    // A tab that would cross the limit is empty, and since x only grows so is every later one:
    // with limit 180, start 5 and widths of 60, the third tab reaches 185 and is empty.
    if (x + width > limit) return TRect{};
    if (i == index) return Rect(x, 0, x + width, FTabHeight);
    x += width;
  }
  return TRect{};
}

int TTabSet::VisibleTabs() const {
  int shown = 0;
  for (int i = FFirstIndex; i < FTabs->Count(); ++i) {
    if (TabRect(i).IsEmpty()) break;
    ++shown;
  }
  return shown;
}

int TTabSet::ItemAtPos(int x, int y) const {
  for (int i = FFirstIndex; i < FTabs->Count(); ++i) {
    const TRect r = TabRect(i);
    if (r.IsEmpty()) break;
    // Hit testing is half-open, so the shared edge between two tabs belongs to the right one.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

void TTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int tab = ItemAtPos(x, y);
    // Only a left click on a tab selects it; the base class still gets every press so OnMouseDown
    // fires.
    if (tab >= 0) UserSelect(tab);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TTabSet::Paint() {
  TCanvas& canvas = Canvas();
  for (int i = FFirstIndex; i < FTabs->Count(); ++i) {
    const TRect r = TabRect(i);
    if (r.IsEmpty()) break;
    const bool selected = i == FTabIndex;
    // Font and brush are reset for each tab so a handler's changes do not carry into the next tab.
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(selected ? FSelectedColor : FUnselectedColor);
    const AnsiString caption = FTabs->Get(i);
    if (FStyle == tsOwnerDraw) {
      // In owner-draw style the handler draws the whole tab; without one the tab is left
      // unpainted.
      if (FOnDrawTab) FOnDrawTab(this, &canvas, r, i, selected);
      continue;
    }
    const int x = r.Left + (r.Width() - canvas.TextWidth(caption)) / 2;
    const int y = r.Top + (r.Height() - canvas.TextHeight(caption)) / 2;
    canvas.TextRect(r, x, y, caption);
  }
}

void TTabSet::FontChanged() {
  TCustomControl::FontChanged();
  Invalidate();
}

void TTabSet::SetStyle(TTabSetStyle value) {
  // Only the two known styles are accepted; an out-of-range value cast to the enum is rejected.
  if (value != tsStandard && value != tsOwnerDraw)
    throw EInvalidOperation("Unknown tab set style " + IntToStr(static_cast<int>(value)));
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

void TTabSet::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor value) {
  FUnselectedColor = value;
  Invalidate();
}

void TTabSet::SetBackgroundColor(TColor value) {
  FBackgroundColor = value;
  Invalidate();
}

void TTabSet::SetDitherBackground(bool value) {
  FDitherBackground = value;
  Invalidate();
}

void TTabSet::SetSoftTop(bool value) {
  FSoftTop = value;
  Invalidate();
}

void TTabSet::SetStartMargin(int value) {
  // Zero is allowed; only negative margins are rejected.
  if (value < 0) throw EInvalidOperation("StartMargin cannot be negative (" + IntToStr(value) + ")");
  FStartMargin = value;
  Invalidate();
}

void TTabSet::SetEndMargin(int value) {
  if (value < 0) throw EInvalidOperation("EndMargin cannot be negative (" + IntToStr(value) + ")");
  FEndMargin = value;
  Invalidate();
}

void TTabSet::SetTabHeight(int value) {
  // A zero height is allowed and gives tabs with no height.
  if (value < 0) throw EInvalidOperation("TabHeight cannot be negative (" + IntToStr(value) + ")");
  FTabHeight = value;
  Invalidate();
}
