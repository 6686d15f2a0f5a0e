/*
 * Lays out, hit-tests and paints a strip of tabs, and builds on it a page control that holds an
 * ordered list of tab sheets with at most one active page. The strip geometry is recomputed from
 * scratch by LayoutTabs on every query. Tab indexes count only sheets whose tab is visible;
 * PageForTab and TTabSheet::TabIndex translate between tab indexes and the page list. Every change
 * that affects the tabs goes through TabsChanged, which repaints and, in the page control, refits
 * the active page into DisplayRect. A user's choice runs through UserSelectTab, UserSelectPage,
 * CanChange (OnChanging), ChangeActivePage and Change (OnChange). Setting ActivePage from code
 * calls ChangeActivePage directly and raises neither event.
 */
#include "platform/vcl/PageControl.h"

#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// The message names the list, for example "Tab index out of bounds (5)".
[[noreturn]] void ListIndexError(const char* what, int index) {
  throw EListError(AnsiString(what) + " index out of bounds (" + IntToStr(index) + ")");
}

// The form the control is on when that form is shown and may move the focus.
TCustomForm* FocusForm(const TControl* control) {
  // A hidden form yields nullptr, so callers skip every focus move while the form is not shown.
  TCustomForm* form = GetParentForm(control);
  return form != nullptr && form->Visible() ? form : nullptr;
}

}  // namespace

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
  // Changes to the image list come back through this link to ImageListChange, which re-lays the
  // tabs.
  FImageLink.SetOnChange(TNotifyEvent(this, &TCustomTabControl::ImageListChange));
}

TCustomTabControl::~TCustomTabControl() = default;

const TClass& TCustomTabControl::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomTabControl>().Build();
  return record;
}

void TCustomTabControl::CheckTabIndex(int tabIndex) const {
  // The valid range is 0 to TabCount() - 1; in the page control, TabCount counts only sheets whose
  // tab is visible.
  if (tabIndex < 0 || tabIndex >= TabCount()) ListIndexError("Tab", tabIndex);
}

int TCustomTabControl::TabThickness() const {
  // A TabHeight of 0 means automatic: the font's text height plus padding above and below.
  if (FTabHeight > 0) return FTabHeight;
  return GetTextMetrics().TextHeight(*Font(), "") + 2 * kTabPaddingY;
}

int TCustomTabControl::TabExtent(int tabIndex) const {
  // A TabWidth of 0 means automatic: the caption's width plus padding on both sides, plus the
  // image width and a gap when an image list is set and the tab has an image index of 0 or more.
  if (FTabWidth > 0) return FTabWidth;
  int width = GetTextMetrics().TextWidth(*Font(), TabCaption(tabIndex)) + 2 * kTabPaddingX;
  if (FImages != nullptr && TabImageIndex(tabIndex) >= 0) width += FImages->Width() + kImageGap;
  return width;
}

std::vector<TRect> TCustomTabControl::LayoutTabs() const {
  // Positions along the strip (u) and across it (row), then mapped to the
  // control's sides.
  const int count = TabCount();
  const bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  const int length = vertical ? ClientHeight() : ClientWidth();
  const int thickness = TabThickness();
  // Only the tabs style butts tabs against each other; the button styles leave kButtonGap between
  // them.
  const int gap = FStyle == tsTabs ? 0 : kButtonGap;
  struct TPlace {
    int U, Extent, Row;
  };
  std::vector<TPlace> places;
  places.reserve(count);
  int u = kStripInset, row = 0;
  for (int i = 0; i < count; ++i) {
    const int extent = TabExtent(i);
    // A tab wraps only in multi-line mode and only when it is not first on its row, so a tab wider
    // than the strip still sits alone on a row. With an inset of 2, a strip 200 long and 80-wide
    // tabs, the tabs start at 2 and 82; the third would end at 242, past 198, so it starts row 1
    // at 2. Without MultiLine, every tab stays on row 0, even past the strip's end.
    if (FMultiLine && u > kStripInset && u + extent > length - kStripInset) {
      ++row;
      u = kStripInset;
    }
    places.push_back({u, extent, row});
    u += extent + gap;
  }
  // With no tabs there are no rows, which DisplayRect relies on through RowCount to leave no
  // strip.
  const int rows = count == 0 ? 0 : row + 1;
  std::vector<TRect> rects;
  rects.reserve(count);
  for (const TPlace& p : places) {
    // Row 0 lies at the edge for top/left, innermost for bottom/right.
    int across = 0;
    switch (FTabPosition) {
      case tpTop:
      case tpLeft: across = kStripInset + p.Row * thickness; break;
      // Bottom and right strips count back from the far side. With 2 rows, row 0 starts 2
      // thicknesses in from the edge inset and row 1 one thickness in, so the last row lies
      // against the edge.
      case tpBottom: across = ClientHeight() - kStripInset - (rows - p.Row) * thickness; break;
      case tpRight: across = ClientWidth() - kStripInset - (rows - p.Row) * thickness; break;
    }
    // For side strips, across is the x range and u runs down the side; for top and bottom strips,
    // it is the other way round.
    if (vertical)
      rects.push_back(Rect(across, p.U, across + thickness, p.U + p.Extent));
    else
      rects.push_back(Rect(p.U, across, p.U + p.Extent, across + thickness));
  }
  return rects;
}

TRect TCustomTabControl::TabRect(int tabIndex) const {
  CheckTabIndex(tabIndex);
  // The whole strip is laid out to answer for one tab, because a tab's place depends on every tab
  // before it.
  return LayoutTabs()[tabIndex];
}

int TCustomTabControl::IndexOfTabAt(int x, int y) const {
  const std::vector<TRect> rects = LayoutTabs();
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    // Rectangles are half-open, so a point on a Right or Bottom edge belongs to the next tab or to
    // none. Outside every tab, the result is -1.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return static_cast<int>(i);
  }
  return -1;
}

int TCustomTabControl::RowCount() const {
  const std::vector<TRect> rects = LayoutTabs();
  if (rects.empty()) return 0;
  const bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  int rows = 1;
  for (size_t i = 1; i < rects.size(); ++i) {
    // Tabs are laid out row by row, so each change in the across coordinate between neighbours
    // starts a new row.
    const bool newRow = vertical ? rects[i].Left != rects[i - 1].Left : rects[i].Top != rects[i - 1].Top;
    if (newRow) ++rows;
  }
  return rows;
}

TRect TCustomTabControl::DisplayRect() const {
  TRect r = ClientRect();
  const int rows = RowCount();
  // The strip takes rows times the tab thickness plus the inset; with no tabs, only the page
  // border is taken off the client area.
  const int strip = rows == 0 ? 0 : rows * TabThickness() + kStripInset;
  switch (FTabPosition) {
    case tpTop: r.Top += strip; break;
    case tpBottom: r.Bottom -= strip; break;
    case tpLeft: r.Left += strip; break;
    case tpRight: r.Right -= strip; break;
  }
  r.Left += kPageBorder;
  r.Top += kPageBorder;
  r.Right -= kPageBorder;
  r.Bottom -= kPageBorder;
  // A control too small for its strip and borders yields an empty rectangle at the inner corner,
  // never an inverted one.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TCustomTabControl::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The old list is unhooked first, so its later changes and its destruction no longer reach this
  // control.
  if (FImages != nullptr) {
    FImages->UnRegisterChanges(&FImageLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = value;
  if (FImages != nullptr) {
    FImages->RegisterChanges(&FImageLink);
    // Free notification makes the list's destruction call Notification, which clears FImages so no
    // dangling pointer is kept.
    FImages->FreeNotification(this);
  }
  TabsChanged();
}

void TCustomTabControl::ImageListChange(TObject*) { TabsChanged(); }

void TCustomTabControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    FImages = nullptr;
    // While this control is itself being destroyed, the tabs are not re-laid.
    if (!IsDestroying()) TabsChanged();
  }
}

void TCustomTabControl::SetTabHeight(int value) {
  // Negative values raise before the equality test; 0 switches back to the automatic height.
  if (value < 0) throw EInvalidOperation(Describe(this) + ": TabHeight cannot be negative (" + IntToStr(value) + ")");
  if (value == FTabHeight) return;
  FTabHeight = value;
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(int value) {
  if (value < 0) throw EInvalidOperation(Describe(this) + ": TabWidth cannot be negative (" + IntToStr(value) + ")");
  if (value == FTabWidth) return;
  FTabWidth = value;
  TabsChanged();
}

void TCustomTabControl::SetStyle(TTabStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  TabsChanged();
}

void TCustomTabControl::SetMultiLine(bool value) {
  if (value == FMultiLine) return;
  FMultiLine = value;
  TabsChanged();
}

void TCustomTabControl::SetTabPosition(TTabPosition value) {
  if (value == FTabPosition) return;
  FTabPosition = value;
  TabsChanged();
}

void TCustomTabControl::SetOwnerDraw(bool value) {
  if (value == FOwnerDraw) return;
  FOwnerDraw = value;
  // Owner drawing changes only how tabs are painted, not where they are, so a repaint is enough.
  Invalidate();
}

// The base only repaints; TPageControl's override also refits the active page.
void TCustomTabControl::TabsChanged() { Invalidate(); }

void TCustomTabControl::FontChanged() {
  TWinControl::FontChanged();
  TabsChanged();
}

void TCustomTabControl::SizeChanged(const TRect& oldClientRect) {
  // The tabs, and in the page control the active page, are refitted to the new size before the
  // inherited size handling runs.
  TabsChanged();
  TWinControl::SizeChanged(oldClientRect);
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  // The handler vetoes the change by setting allow to false; with no handler, the change is
  // allowed.
  if (FOnChanging) FOnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomTabControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
  // An OnDrawTab handler replaces the default drawing completely.
  if (FOnDrawTab) {
    FOnDrawTab(this, tabIndex, rect, active);
    return;
  }
  FCanvas.FillRect(rect);
  FCanvas.TextOut(rect.Left + kTabPaddingX, rect.Top + kTabPaddingY, TabCaption(tabIndex));
}

void TCustomTabControl::Repaint() {
  TWinControl::Repaint();
  // The canvas's texts are cleared and its font reset on each repaint, so nothing from the
  // previous paint carries over.
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  const std::vector<TRect> rects = LayoutTabs();
  const int active = TabIndex();
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    TRect r = rects[i];
    if (FOwnerDraw) {
      if (i == active) {
        // Only in owner-draw mode is the active tab's rectangle grown by kActiveInflate on every
        // side before it is drawn.
        r.Left -= kActiveInflate;
        r.Top -= kActiveInflate;
        r.Right += kActiveInflate;
        r.Bottom += kActiveInflate;
      }
      // Each tab starts from the control's own font and colour.
      FCanvas.Font().Assign(Font());
      FCanvas.Brush().SetColor(Color());
      FCanvas.Brush().SetStyle(bsSolid);
      DrawTab(i, r, i == active);
    } else {
      const AnsiString caption = TabCaption(i);
      // The caption is centred in the tab; the integer division drops half a pixel when the spare
      // room is odd.
      const int x = r.Left + (r.Width() - FCanvas.TextWidth(caption)) / 2;
      const int y = r.Top + (r.Height() - FCanvas.TextHeight(caption)) / 2;
      FCanvas.Brush().SetStyle(bsClear);
      FCanvas.TextRect(r, x, y, caption);
    }
  }
}

// Simulates a click at the tab's centre through the application's dispatch, so it takes the same
// path as a real press. A bad index raises EListError from TabRect.
bool TCustomTabControl::UserClickTab(int tabIndex) {
  const TRect r = TabRect(tabIndex);
  const int x = r.Left + r.Width() / 2;
  const int y = r.Top + r.Height() / 2;
  // If the press is not delivered, the release is not sent and the result is false.
  if (!Application().DispatchMouseDown(this, mbLeft, TShiftState{ssLeft}, x, y)) return false;
  return Application().DispatchMouseUp(this, mbLeft, TShiftState{}, x, y);
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int tab = IndexOfTabAt(x, y);
    if (tab >= 0) {
      // A standard tab control takes the focus when a tab is pressed; when
      // an exit handler sends the focus elsewhere, the press ends there.
      if (FocusForm(this) != nullptr && !Focused() && CanFocus()) {
        SetFocus();
        if (!Focused()) return;
      }
      // Pressing the tab that is already active changes nothing.
      if (tab != TabIndex()) UserSelectTab(tab);
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

// ============================================================ tab sheet ===

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // A sheet is shown only while it is the active page.
  TWinControl::SetVisible(false);
}

const TClass& TTabSheet::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TTabSheet> b;
    // The inherited properties and the sheet's own are published in alphabetical order, inherited
    // ones first.
    TControl::PublishInherited<TTabSheet>(
        b, published::Caption, published::Enabled, published::Font, published::ParentFont, published::ParentShowHint,
        published::PopupMenu, published::ShowHint, published::OnEnter, published::OnExit, published::OnMouseDown,
        published::OnMouseMove, published::OnMouseUp, published::OnResize);
    b.Property("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted)
        .Default(false)
        .Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex)
        .Default(-1)
        .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
        .Stored(false)
        .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
        .Default(true)
        .Property("OnHide", &TTabSheet::OnHide, &TTabSheet::SetOnHide)
        .Property("OnShow", &TTabSheet::OnShow, &TTabSheet::SetOnShow)
        .Factory();
    return b.Build();
  }();
  return record;
}

void TTabSheet::BeforeDestruction() {
  // Destroying is run here as well so the page control already sees this sheet as being destroyed.
  // The header requires Destroying to be idempotent, so running it again after Free is allowed.
  Destroying();
  // The sheet leaves its control while it is still whole, so the control can make the next page
  // active.
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  TWinControl::BeforeDestruction();
}

void TTabSheet::SetPageControl(TPageControl* value) {
  if (value == FPageControl) return;
  // Leaving the old control first lets it pick its next active page before this sheet moves.
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  if (value != nullptr) {
    TWinControl::SetParent(value);
    // InsertPage appends the sheet, so a sheet that joins a control becomes its last page and is
    // not made active.
    value->InsertPage(this);
  } else {
    TWinControl::SetParent(nullptr);
  }
}

void TTabSheet::SetParent(TWinControl* parent) {
  if (parent == nullptr) {
    SetPageControl(nullptr);
    return;
  }
  // Any parent other than a page control raises EControlError; a null parent detaches the sheet
  // through SetPageControl(nullptr).
  auto* pageControl = dynamic_cast<TPageControl*>(parent);
  if (pageControl == nullptr)
    throw EControlError("Cannot place " + Describe(this) + " in " + Describe(parent) +
                        ": a tab sheet lies on a page control");
  SetPageControl(pageControl);
}

int TTabSheet::PageIndex() const {
  if (FPageControl == nullptr) return -1;
  const auto& pages = FPageControl->FPages;
  // While FPageControl is set, InsertPage and RemovePage keep the sheet in that control's list, so
  // find locates it.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
  if (FPageControl == nullptr) {
    // Read from a resource before the sheet is placed: nothing to order.
    if (IsLoading() || ComponentState().Contains(csReading)) return;
    throw EInvalidOperation(Describe(this) + ": PageIndex needs a page control");
  }
  FPageControl->MovePage(this, value);
}

int TTabSheet::TabIndex() const {
  // The index counts the visible tabs before this sheet. With pages A (visible), B (hidden) and C
  // (visible), C has tab index 1 and page index 2.
  if (FPageControl == nullptr || !FTabVisible) return -1;
  int index = 0;
  for (TTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == FTabVisible) return;
  FTabVisible = value;
  // Showing or hiding a tab changes the strip, so the control re-lays its tabs.
  if (FPageControl != nullptr) FPageControl->TabsChanged();
}

void TTabSheet::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  if (FPageControl != nullptr) FPageControl->TabsChanged();
}

void TTabSheet::TextChanged() {
  TWinControl::TextChanged();
  if (FPageControl != nullptr) FPageControl->TabsChanged();
}

void TTabSheet::VisibleChanged() {
  TWinControl::VisibleChanged();
  // No OnShow or OnHide is raised while the sheet is being destroyed.
  if (IsDestroying()) return;
  // ChangeActivePage flips Visible, so OnShow and OnHide follow activation.
  if (Visible()) {
    if (FOnShow) FOnShow(this);
  } else {
    if (FOnHide) FOnHide(this);
  }
}

// ========================================================= page control ===

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

const TClass& TPageControl::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TPageControl> b;
    // The page control's own properties and the inherited ones are published interleaved, in
    // alphabetical order.
    b.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    TControl::PublishInherited<TPageControl>(b, published::Align, published::Anchors, published::Enabled,
                                             published::Font);
    b.Property("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack)
        .Default(false)
        .Property("Images", &TPageControl::Images, &TPageControl::SetImages)
        .Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine)
        .Default(false)
        .Property("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw)
        .Default(false);
    TControl::PublishInherited<TPageControl>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu);
    b.Property("RaggedRight", &TPageControl::RaggedRight, &TPageControl::SetRaggedRight)
        .Default(false)
        .Property("ScrollOpposite", &TPageControl::ScrollOpposite, &TPageControl::SetScrollOpposite)
        .Default(false);
    TControl::PublishInherited<TPageControl>(b, published::ShowHint);
    b.Property("Style", &TPageControl::Style, &TPageControl::SetStyle)
        .Default(tsTabs)
        .Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight)
        .Default(0);
    TControl::PublishInherited<TPageControl>(b, published::TabOrder);
    b.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition).Default(tpTop);
    // A default of true matches the SetTabStop(true) in the base constructor.
    TControl::PublishInherited<TPageControl>(b, published::TabStop).Default(true);
    b.Property("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth).Default(0);
    TControl::PublishInherited<TPageControl>(b, published::Visible);
    b.Property("OnChange", &TPageControl::OnChange, &TPageControl::SetOnChange)
        .Property("OnChanging", &TPageControl::OnChanging, &TPageControl::SetOnChanging)
        .Property("OnDrawTab", &TPageControl::OnDrawTab, &TPageControl::SetOnDrawTab);
    TControl::PublishInherited<TPageControl>(b, published::OnEnter, published::OnExit, published::OnMouseDown,
                                             published::OnMouseMove, published::OnMouseUp, published::OnResize);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TPageControl::BeforeDestruction() {
  // Running Destroying first makes each sheet's RemovePage skip choosing a next page as the sheets
  // are freed.
  Destroying();
  // The sheets go with the control; none of them becomes active on the way.
  FActivePage = nullptr;
  TCustomTabControl::BeforeDestruction();
}

TTabSheet* TPageControl::Pages(int index) const {
  // Raises EListError "List index out of bounds (n)".
  if (index < 0 || index >= PageCount()) ListIndexError("List", index);
  return FPages[index];
}

// The page index also counts sheets with hidden tabs, so it can differ from TabIndex.
int TPageControl::ActivePageIndex() const { return FActivePage == nullptr ? -1 : FActivePage->PageIndex(); }

void TPageControl::SetActivePageIndex(int value) {
  // -1 clears the active page; any other out-of-range value raises through Pages.
  if (value == -1) {
    SetActivePage(nullptr);
    return;
  }
  SetActivePage(Pages(value));
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // Code may activate only its own sheets or none. It goes straight to ChangeActivePage, so
  // OnChanging and OnChange are not raised.
  if (page != nullptr && page->FPageControl != this)
    throw EInvalidOperation(Describe(page) + " is not a page of " + Describe(this));
  ChangeActivePage(page);
}

bool TPageControl::ChangeActivePage(TTabSheet* page) {
  // The result tells whether the active page changed; asking for the current page returns false.
  if (page == FActivePage) return false;
  TTabSheet* const old = FActivePage;
  if (old != nullptr && !IsDestroying()) {
    // The focus leaves the old page for the page control first; an exit
    // handler that keeps it inside the old page keeps the page.
    if (TCustomForm* form = FocusForm(this); form != nullptr && old->ContainsControl(form->ActiveControl())) {
      if (CanFocus()) SetFocus();
      // If the focus is still inside the old page after the attempt, the change is refused and the
      // old page stays active.
      if (old->ContainsControl(form->ActiveControl())) return false;
    }
  }
  FActivePage = page;
  if (page != nullptr) {
    // The new page is sized, raised and shown before the old one is hidden, so its OnShow comes
    // before the old page's OnHide.
    page->SetBoundsRect(DisplayRect());
    page->BringToFront();
    page->SetVisible(true);
  }
  // The old page is hidden only while it still belongs to this control.
  if (old != nullptr && old->FPageControl == this) old->SetVisible(false);
  Invalidate();
  return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), current);
  // When current is not in the list, the start is set so the first step lands on the first page
  // going forward, or on the last page going back. With 3 pages going forward, start is 2 and the
  // first step gives 0.
  int start = it == FPages.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - FPages.begin());
  int i = start;
  do {
    // Adding count before the modulo keeps the backward step non-negative: from 0 with 3 pages, it
    // gives 2.
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = FPages[i];
    if (!checkTabVisible || page->FTabVisible) return page;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible);
  // Only a different page is selected, through the user path with OnChanging and OnChange.
  if (page != nullptr && page != FActivePage) UserSelectPage(page);
}

void TPageControl::UserSelectPage(TTabSheet* page) {
  // An OnChanging veto stops the change before any focus move.
  if (!CanChange()) return;
  // OnChange is raised only when the page really changed; a refused focus move raises nothing.
  if (ChangeActivePage(page)) Change();
}

TTabSheet* TPageControl::PageForTab(int tabIndex) const {
  if (tabIndex < 0) return nullptr;
  int index = 0;
  for (TTabSheet* page : FPages) {
    // Sheets with hidden tabs are skipped, so tab indexes count only visible tabs.
    if (!page->FTabVisible) continue;
    if (index == tabIndex) return page;
    ++index;
  }
  return nullptr;
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->FTabVisible; }));
}

AnsiString TPageControl::TabCaption(int tabIndex) const {
  CheckTabIndex(tabIndex);
  // CheckTabIndex has already ensured that PageForTab finds a sheet.
  return PageForTab(tabIndex)->Caption();
}

int TPageControl::TabImageIndex(int tabIndex) const {
  CheckTabIndex(tabIndex);
  return PageForTab(tabIndex)->ImageIndex();
}

// An active page whose tab is hidden yields -1.
int TPageControl::TabIndex() const { return FActivePage == nullptr ? -1 : FActivePage->TabIndex(); }

void TPageControl::UserSelectTab(int tabIndex) {
  CheckTabIndex(tabIndex);
  TTabSheet* page = PageForTab(tabIndex);
  if (page != FActivePage) UserSelectPage(page);
}

bool TPageControl::DialogKey(uint16_t key, TShiftState shift) {
  // Handles Ctrl+Tab forward and Ctrl+Shift+Tab back; any combination with Alt is left to others.
  if (key != VK_TAB || !shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
  TCustomForm* form = GetParentForm(this);
  // The key is taken only while the focus is on this control or inside one of its pages.
  if (form == nullptr || !ContainsControl(form->ActiveControl())) return false;
  SelectNextPage(!shift.Contains(ssShift));
  return true;
}

void TPageControl::KeyDown(uint16_t& key, TShiftState shift) {
  // The inherited handler runs first; a key it consumed (set to 0) is not handled again.
  TCustomTabControl::KeyDown(key, shift);
  if (key == 0) return;
  // Ctrl+Tab is also handled here for when the key reaches the control itself.
  if (key == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNextPage(!shift.Contains(ssShift));
    key = 0;
    return;
  }
  // Arrow keys switch tabs only when no modifier is held.
  if (!shift.Empty()) return;
  const bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  // Side strips use Up and Down; top and bottom strips use Left and Right.
  const uint16_t back = vertical ? VK_UP : VK_LEFT;
  const uint16_t ahead = vertical ? VK_DOWN : VK_RIGHT;
  if (key != back && key != ahead) return;
  // The arrow key is consumed even when no tab changes.
  key = 0;
  const int tabs = TabCount();
  if (tabs == 0) return;
  const int current = TabIndex();
  int target;
  if (current < 0)
    target = key == ahead ? 0 : tabs - 1;
  else
    target = std::clamp(current + (key == ahead ? 1 : -1), 0, tabs - 1);
  if (target != current) UserSelectTab(target);
}

void TPageControl::TabsChanged() {
  TCustomTabControl::TabsChanged();
  // Any change to the tabs may move the display area, so the active page is refitted.
  LayoutPages();
}

void TPageControl::LayoutPages() {
  // Only the active page is sized here; ChangeActivePage sizes each page when it becomes active.
  if (FActivePage != nullptr) FActivePage->SetBoundsRect(DisplayRect());
}

void TPageControl::InsertPage(TTabSheet* page) {
  FPages.push_back(page);
  page->FPageControl = this;
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  // During the control's own destruction, no next page is chosen.
  if (page == FActivePage && !IsDestroying()) {
    // The next page takes over, as a change by code.
    TTabSheet* next = FindNextPage(page, true, !ComponentState().Contains(csDesigning));
    // FindNextPage returns the leaving page when no other page qualifies, which means none takes
    // over.
    if (next == page) next = nullptr;
    if (!ChangeActivePage(next)) {
      // An exit handler kept the focus inside the page that leaves: it goes
      // all the same, and the form moves the focus as for any removal.
      FActivePage = next;
      if (next != nullptr) {
        next->SetBoundsRect(DisplayRect());
        next->SetVisible(true);
      }
    }
  }
  // Clears the active page when the leaving page still holds it, which is the case during
  // destruction.
  if (page == FActivePage) FActivePage = nullptr;
  FPages.erase(std::find(FPages.begin(), FPages.end(), page));
  // The sheet's link is cleared last, after its removal from the list, so both stay in step.
  page->FPageControl = nullptr;
  if (!IsDestroying()) TabsChanged();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  // The index is checked against the current count; the page stays in the list, so the count does
  // not change.
  if (index < 0 || index >= PageCount()) ListIndexError("List", index);
  auto it = std::find(FPages.begin(), FPages.end(), page);
  FPages.erase(it);
  // Erasing and then inserting at the target index moves the page. With pages A, B and C, moving A
  // to 2 gives B, C, A.
  FPages.insert(FPages.begin() + index, page);
  TabsChanged();
}
