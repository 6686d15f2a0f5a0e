// The page control with its tab sheets, and the tab strip base they share.
// Headless like every control here: the tab strip is laid out through the
// text metrics provider so that mouse presses hit what a person would see,
// owner drawing is a hook called with the computed rectangles, and nothing
// is drawn.
//
// Sections: tab strip base; tab sheet and page control.
//
// Code against user. Setting a page control's ActivePage (or
// ActivePageIndex) from code is silent: no OnChanging, no OnChange, even
// when the page changes. A user's choice of a tab (a click on it, Ctrl+Tab,
// the arrow keys on the focused control) and SelectNextPage first ask
// OnChanging, whose handler may veto by clearing AllowChange (the page then
// stays and nothing more is raised); then the page changes and OnChange
// follows, only when the page really changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/ImgList.h"

class TCustomTabControl;
class TTabSheet;
class TPageControl;

// ---- Tab strip base ----

KULR_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
KULR_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

// void(Sender, var AllowChange): clearing AllowChange keeps the current tab.
KULR_EVENT(TTabChangingEvent, TObject*, bool&);
// void(Control, TabIndex, Rect, Active): draws one visible tab of an
// owner-drawn tab control on its Canvas.
KULR_EVENT(TDrawTabEvent, TCustomTabControl*, int, const TRect&, bool);

// A windowed control with a strip of tabs. Descendants say how many tabs
// there are, what they show and which is selected; this class lays the
// strip out, finds the tab under the mouse, asks and tells about changes and
// paints (calls DrawTab for every tab of an owner-drawn control).
//
// Geometry (all from the metrics provider with the control's font):
// - a tab is TabHeight high, or the text height plus 2 * kTabPaddingY when
//   TabHeight is 0;
// - a tab is TabWidth wide, or its caption's text width plus
//   2 * kTabPaddingX (plus the image width and kImageGap when Images is
//   set and the tab has an image) when TabWidth is 0;
// - the strip starts kStripInset from the control's edges on the tab side;
//   tabs follow each other without gaps (kButtonGap between button-style
//   tabs); MultiLine starts a new row when a tab would pass the far edge
//   less kStripInset (a single line lets the tabs run past it, as behind
//   scroll arrows);
// - rows lie on the TabPosition side: the first row at the edge for tpTop
//   and tpLeft, the first row innermost for tpBottom and tpRight; tabs on
//   the left or right stand vertically (their rectangle is the height wide
//   and the width high);
// - the display rectangle (where pages lie) is the client rectangle less
//   the strip (rows * tab height + kStripInset) on the tab side, inset by
//   kPageBorder on every side.
class TCustomTabControl : public TWinControl {
  KULR_CLASS(TCustomTabControl, TWinControl)

  // The frame and the tabs (owner-drawn ones through DrawTab).
  void PaintOn(TCanvas& canvas) override;

  static constexpr int kStripInset = 2;
  static constexpr int kTabPaddingX = 6;
  static constexpr int kTabPaddingY = 3;
  static constexpr int kImageGap = 3;
  static constexpr int kButtonGap = 3;
  static constexpr int kPageBorder = 4;
  // The selected tab stands out: the owner-draw hook gets its rectangle
  // inflated by this much on every side.
  static constexpr int kActiveInflate = 2;

  explicit TCustomTabControl(TComponent* owner);
  ~TCustomTabControl() override;

  // ---- The tabs (descendants provide them) ----
  virtual int TabCount() const = 0;
  // EListError "Tab index out of bounds (i)" outside 0..TabCount-1.
  virtual AnsiString TabCaption(int tabIndex) const = 0;
  virtual int TabImageIndex(int tabIndex) const {
    (void)tabIndex;
    return -1;
  }
  // The selected tab; -1 when none.
  virtual int TabIndex() const = 0;

  // ---- Geometry ----
  // Client coordinates of the tab (not inflated); EListError out of range.
  TRect TabRect(int tabIndex) const;
  // The tab under (x, y); -1 when none.
  int IndexOfTabAt(int x, int y) const;
  int RowCount() const;
  TRect DisplayRect() const;

  // ---- Appearance ----
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  int TabHeight() const { return FTabHeight; }
  // EInvalidOperation for a negative value.
  void SetTabHeight(int value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition value);
  // Owner-drawn tabs: painting calls DrawTab (OnDrawTab) for each tab.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool value) { FRaggedRight = value; }
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool value) { FScrollOpposite = value; }

  // ---- Events ----
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& handler) { FOnChange = handler; }
  const TTabChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TTabChangingEvent& handler) { FOnChanging = handler; }
  const TDrawTabEvent& OnDrawTab() const { return FOnDrawTab; }
  void SetOnDrawTab(const TDrawTabEvent& handler) { FOnDrawTab = handler; }

  // ---- Painting ----
  // The canvas tab drawing goes to; it records what is written.
  TCanvas& Canvas() { return FCanvas; }
  // Paints the strip now: owner-drawn tabs through DrawTab, one call per
  // tab in tab order with the active one's rectangle inflated; otherwise
  // each caption is recorded centred in its tab.
  void Repaint() override;

  // ---- User input ----
  // A user's left click at the centre of the tab, through the
  // application's input door (the control takes the focus first, then the
  // tab is chosen: OnChanging, the change, OnChange). False when the click
  // did not reach the control (not on an active form, or the focus change
  // was refused). EListError for a tab index out of range.
  bool UserClickTab(int tabIndex);
  // A left press on a tab focuses the control (unless it already has the
  // focus; a refused focus change ends the press) and chooses that tab;
  // then OnMouseDown.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  // Raises OnChanging; false when the handler vetoes.
  virtual bool CanChange();
  // Raises OnChange.
  virtual void Change();
  // Draws one tab of an owner-drawn control: OnDrawTab when assigned,
  // otherwise the plain drawing (the brush filled, the caption at
  // kTabPaddingX, kTabPaddingY inside the rectangle).
  virtual void DrawTab(int tabIndex, const TRect& rect, bool active);
  // The user chose the tab: the descendant asks CanChange, selects, and
  // raises Change when the selection changed.
  virtual void UserSelectTab(int tabIndex) = 0;
  // The tabs or their layout changed: the descendant re-places its pages;
  // the strip is marked for repainting.
  virtual void TabsChanged();
  // EListError unless 0 <= tabIndex < TabCount.
  void CheckTabIndex(int tabIndex) const;

  void FontChanged() override;
  void SizeChanged(const TRect& oldClientRect) override;

private:
  std::vector<TRect> LayoutTabs() const;
  int TabExtent(int tabIndex) const;  // along the strip
  int TabThickness() const;           // across the strip
  void ImageListChange(TObject* sender);

  TCustomImageList* FImages = nullptr;
  TChangeLink FImageLink;
  int FTabHeight = 0;
  int FTabWidth = 0;
  TTabStyle FStyle = tsTabs;
  bool FMultiLine = false;
  bool FHotTrack = false;
  TTabPosition FTabPosition = tpTop;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  TCanvas FCanvas;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
  TDrawTabEvent FOnDrawTab;
};

// ---- Tab sheet and page control ----

// One page of a page control: a container shown only while it is the active
// page. Placing a sheet in a page control (PageControl, or Parent as the
// form reader does) appends it to the pages; any other parent raises
// EControlError. The caption is the tab's text.
class TTabSheet : public TWinControl {
  KULR_CLASS(TTabSheet, TWinControl)

  explicit TTabSheet(TComponent* owner);
  void BeforeDestruction() override;

  TPageControl* PageControl() const { return FPageControl; }
  // Moves the sheet to the end of another page control's pages (null takes
  // it out). Leaving a page control whose active page it is makes the next
  // page active (silently, as a change by code).
  void SetPageControl(TPageControl* value);
  void SetParent(TWinControl* parent) override;

  // The place among the pages; -1 without a page control. Setting it moves
  // the sheet (EListError outside 0..PageCount-1).
  int PageIndex() const;
  void SetPageIndex(int value);
  // The place among the visible tabs; -1 when the tab is hidden or the
  // sheet is on no page control.
  int TabIndex() const;
  // A hidden tab leaves the strip; the page itself may still be active
  // (made so by code).
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool value) { FHighlighted = value; }

  // Raised when the sheet becomes the shown page and when it stops being it.
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(const TNotifyEvent& handler) { FOnShow = handler; }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(const TNotifyEvent& handler) { FOnHide = handler; }

protected:
  void TextChanged() override;
  void VisibleChanged() override;

private:
  friend class TPageControl;

  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
  bool FHighlighted = false;
  TNotifyEvent FOnShow;
  TNotifyEvent FOnHide;
};

// Pages in order, one of them active (shown, filling the display
// rectangle); the tabs of the pages whose tab is visible form the strip, so
// a tab index counts visible tabs only (pages A, B with its tab hidden, C:
// tab 1 is C).
//
// Focus: when the active page changes while the focus is inside it, the
// page control takes the focus first (the exits of the controls on the
// page run); when an exit handler keeps the focus inside the old page, the
// page does not change. The new page is then shown with the focus on the
// page control; the OnChange handler (or the user) moves it into the page.
//
// Keys (on the focused page control; while the focus is on a control
// inside a page, the form's key handling offers them through DialogKey):
// Ctrl+Tab and Ctrl+Shift+Tab choose the next and the
// previous visible tab with wrap-around; Left/Right (Up/Down for tabs on the
// left or right) the neighbouring tab without wrapping. Each is a user's
// choice (OnChanging, change, OnChange).
class TPageControl : public TCustomTabControl {
  KULR_CLASS(TPageControl, TCustomTabControl)

  explicit TPageControl(TComponent* owner);
  void BeforeDestruction() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  // EListError "List index out of bounds (i)".
  TTabSheet* Pages(int index) const;

  // Code: silent (see the top of this header). A sheet of another page
  // control raises EInvalidOperation; null leaves no page active.
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  // -1 when no page is active. Setting -1 leaves none active; outside
  // -1..PageCount-1 raises EListError.
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);

  // The page after (goForward) or before current, wrapping round, whose
  // tab is visible when checkTabVisible. A current page that is null or not
  // here starts from the end (forward) or the start (backward). current
  // itself when it is the only one that qualifies; null when none does.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  // The user's next/previous page: FindNextPage from the active page, then
  // OnChanging (may veto), the change and OnChange.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  // The page whose tab is the tabIndex-th visible one; null when none.
  TTabSheet* PageForTab(int tabIndex) const;

  int TabCount() const override;
  AnsiString TabCaption(int tabIndex) const override;
  int TabImageIndex(int tabIndex) const override;
  // The active page's visible-tab index; -1 when there is no active page
  // or its tab is hidden.
  int TabIndex() const override;

  // Ctrl+Tab / Ctrl+Shift+Tab while the focus is on the page control or
  // anywhere inside it: selects as SelectNextPage and returns true (the key
  // is used). Other keys, or the focus elsewhere: false.
  bool DialogKey(uint16_t key, TShiftState shift) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
  void UserSelectTab(int tabIndex) override;
  void TabsChanged() override;

private:
  friend class TTabSheet;

  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  // Makes page the active one (focus rules above); false when an exit
  // handler kept the focus in the old page.
  bool ChangeActivePage(TTabSheet* page);
  // The user's choice of page: CanChange, change, Change.
  void UserSelectPage(TTabSheet* page);
  void LayoutPages();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};
