/*
 * Implements a bevelled panel, a radio group, a splitter and a timer, plus their class records and
 * registration. The panel validates each frame setting and then calls FrameChanged, which realigns
 * children into the area inset by its border and bevels. The radio group keeps one radio button
 * per item of its string list: UpdateButtons rebuilds them, CheckButtons syncs their checks to
 * ItemIndex while ignoring the clicks this causes, and ArrangeButtons lays them out in columns.
 * The splitter finds its neighbour on mouse down, computes a clamped size on each move, and
 * applies it live or on release according to ResizeStyle. The timer restarts a window-system timer
 * on a hidden window whenever Enabled, Interval or OnTimer changes.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/rtl/FlagScope.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Painting.h"
#include "platform/win/Timers.h"

// Sections: helpers and type records; TCustomPanel; TCustomRadioGroup;
// TSplitter; TTimer; class records and registration.

namespace {

template <class E>
void CheckEnum(const TComponent* component, E value, E last, const char* typeName) {
  // The underlying integer is checked, so a value cast from an out-of-range integer is caught and
  // reported with the type's name.
  if (static_cast<int>(value) < 0 || static_cast<int>(value) > static_cast<int>(last))
    throw EConvertError(Describe(component) + ": " + std::to_string(static_cast<int>(value)) + " is not a " +
                        typeName + " value");
}

}  // namespace

const TTypeInfo& BorderStyleTypeInfo() {
  // The record lists only bsNone and bsSingle, the same two values SetBorderStyle accepts.
  static const TTypeInfo info = TTypeInfo::Enumeration("TBorderStyle", "bsNone, bsSingle");
  return info;
}

// ---- TCustomPanel ----

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::FrameChanged() {
  // The inset changed, so children aligned inside the panel are placed again before the repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  // bvSpace is the last accepted TBevelCut value.
  CheckEnum(this, value, bvSpace, "TBevelCut");
  if (value == FBevelInner) return;
  FBevelInner = value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  CheckEnum(this, value, bvSpace, "TBevelCut");
  if (value == FBevelOuter) return;
  FBevelOuter = value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int value) {
  // BevelWidth must be at least 1, while BorderWidth below may be 0.
  if (value < 1)
    throw EInvalidOperation(Describe(this) + ": BevelWidth must be 1 or more, not " + std::to_string(value));
  if (value == FBevelWidth) return;
  FBevelWidth = value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (value < 0)
    throw EInvalidOperation(Describe(this) + ": BorderWidth must not be negative (" + std::to_string(value) + ")");
  if (value == FBorderWidth) return;
  FBorderWidth = value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle value) {
  // Any TFormBorderStyle other than bsNone or bsSingle is refused.
  if (value != bsNone && value != bsSingle)
    throw EConvertError(Describe(this) + ": " + std::to_string(static_cast<int>(value)) +
                        " is not a TBorderStyle value (bsNone, bsSingle)");
  if (value == FBorderStyle) return;
  // The edge lies outside the client area: keep the children where they
  // are relative to the window, as a real window edge change does not.
  const TRect oldClient = ClientRect();
  FBorderStyle = value;
  // While loading, only the realign and repaint below happen.
  if (!IsLoading()) SizeChanged(oldClient);
  FrameChanged();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  // taCenter is the last accepted TAlignment value.
  CheckEnum(this, value, taCenter, "TAlignment");
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

TRect TCustomPanel::ClientRect() const {
  const int edge = EdgeWidth();
  // The client area is the window less the edge on every side, never negative: width 185 with an
  // edge of 1 gives 183.
  return Rect(0, 0, std::max(Width() - 2 * edge, 0), std::max(Height() - 2 * edge, 0));
}

TPoint TCustomPanel::ClientOrigin() const {
  // The origin is shifted by the edge, so client point (0, 0) lies just inside the border.
  TPoint origin = TCustomControl::ClientOrigin();
  origin.X += EdgeWidth();
  origin.Y += EdgeWidth();
  return origin;
}

TRect TCustomPanel::InnerRect() const {
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  return rect;
}

void TCustomPanel::AdjustClientRect(TRect& rect) const {
  TCustomControl::AdjustClientRect(rect);
  // The inset is BorderWidth plus BevelWidth for each bevel present. BorderWidth 2, BevelWidth 1,
  // a raised outer bevel and no inner one give 3 on each side.
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  rect.Left += inset;
  rect.Top += inset;
  rect.Right -= inset;
  rect.Bottom -= inset;
}

void TCustomPanel::Paint() {
  const TRect inner = InnerRect();
  const AnsiString text = StripAccelChars(Caption());
  TCanvas& canvas = Canvas();
  // Bevels from the outside in: a raised cut is light above and left.
  TRect edge = Rect(0, 0, Width(), Height());
  if (FBorderStyle == bsSingle) {
    // The single border is one ring with the dark shadow above and left, so it looks sunken.
    Frame3D(canvas, edge, cl3DDkShadow, clBtnHighlight);
    edge = Rect(edge.Left + 1, edge.Top + 1, edge.Right - 1, edge.Bottom - 1);
  }
  // The outer bevel is drawn before the inner one. Each draws BevelWidth one-pixel rings,
  // shrinking the rect by one on every side per ring.
  for (TBevelCut cut : {FBevelOuter, FBevelInner}) {
    if (cut == bvNone) continue;
    for (int i = 0; i < FBevelWidth; ++i) {
      Frame3D(canvas, edge, cut == bvLowered ? clBtnShadow : clBtnHighlight,
              cut == bvLowered ? clBtnHighlight : clBtnShadow);
      edge = Rect(edge.Left + 1, edge.Top + 1, edge.Right - 1, edge.Bottom - 1);
    }
  }
  // A clear brush draws the caption over the background without filling behind it.
  canvas.Brush().SetStyle(bsClear);
  const int width = canvas.TextWidth(text);
  const int height = canvas.TextHeight(text);
  // Centred by default. An inner width of 100 and a text width of 40 give x = Left + 30; the
  // vertical position is centred the same way, and TextRect clips to inner.
  int x = inner.Left + (inner.Width() - width) / 2;
  if (FAlignment == taLeftJustify) x = inner.Left;
  if (FAlignment == taRightJustify) x = inner.Right - width;
  canvas.TextRect(inner, x, inner.Top + (inner.Height() - height) / 2, text);
}

// ---- TCustomRadioGroup ----

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), FItems(std::make_unique<TStringList>()) {
  // Any change to the item list rebuilds the buttons through ItemsChanged.
  FItems->OnChange = [this](TStrings&) { ItemsChanged(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The buttons are freed with the other children and owned components;
  // the list must not call back into a half-destroyed group.
  FItems->OnChange = nullptr;
}

void TCustomRadioGroup::SetItems(TStrings* items) {
  if (items == nullptr) throw EConvertError(Describe(this) + ": cannot assign a nil list to Items");
  // The passed list is not kept. Its strings are assigned into the group's own list.
  FItems->Assign(*items);
}

void TCustomRadioGroup::SetColumns(int value) {
  // Columns must lie in 1..16.
  if (value < 1 || value > 16)
    throw EInvalidOperation(Describe(this) + ": Columns must lie in 1..16, not " + std::to_string(value));
  if (value == FColumns) return;
  FColumns = value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::SetItemIndex(int value) {
  if (IsLoading()) {
    // The items usually come after the index in a resource: Loaded checks it.
    FItemIndex = value;
    return;
  }
  // The valid range is -1..Count-1, where -1 means no item is chosen.
  if (value < -1 || value >= FItems->Count())
    throw EListError(Describe(this) + ": ItemIndex " + std::to_string(value) + " is out of range (-1.." +
                     std::to_string(FItems->Count() - 1) + ")");
  if (value == FItemIndex) return;
  FItemIndex = value;
  CheckButtons();
  // Click is raised only when an item becomes chosen. Setting -1 unchecks every button silently.
  if (value >= 0) Click();
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount())
    throw EListError(Describe(this) + ": button index " + std::to_string(index) + " is out of bounds");
  return FButtons[static_cast<size_t>(index)];
}

TRadioButton* TCustomRadioGroup::CreateButton() { return NewObject<TRadioButton>(this); }

void TCustomRadioGroup::ItemsChanged() {
  // The loading case is handled once in Loaded. A group being destroyed skips the rebuild.
  if (IsLoading() || ComponentState().Contains(csDestroying)) return;
  // The index falls back to -1 when its item was removed.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  UpdateButtons();
}

void TCustomRadioGroup::UpdateButtons() {
  const auto count = static_cast<size_t>(FItems->Count());
  // Surplus buttons are freed from the end, so the buttons that remain keep their positions.
  while (FButtons.size() > count) {
    TRadioButton* button = FButtons.back();
    FButtons.pop_back();
    Free(button);
  }
  while (FButtons.size() < count) {
    TRadioButton* button = CreateButton();
    if (button == nullptr)
      throw EInvalidOperation(Describe(this) + ": CreateButton made no button");
    // A button owned by another component is also added to the group's components.
    if (button->Owner() != this) InsertComponent(button);
    FButtons.push_back(button);
    // Each button's click is routed to ButtonClick, which maps it back to its index.
    button->SetOnClick(TNotifyEvent(this, &TCustomRadioGroup::ButtonClick));
    button->SetParentShowHint(false);
    button->SetParent(this);
  }
  // Captions and enabled state are refreshed on every button, old ones included, because item
  // texts may have changed.
  for (size_t i = 0; i < count; ++i) {
    FButtons[i]->SetCaption((*FItems)[static_cast<int>(i)]);
    FButtons[i]->SetEnabled(Enabled());
  }
  CheckButtons();
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::CheckButtons() {
  // FUpdating makes ButtonClick ignore the clicks these check changes could raise.
  TFlagScope updating(FUpdating);
  for (size_t i = 0; i < FButtons.size(); ++i) {
    TRadioButton* button = FButtons[i];
    const bool checked = static_cast<int>(i) == FItemIndex;
    if (button->Checked() == checked) continue;
    const bool clicksDisabled = button->ClicksDisabled();
    button->SetClicksDisabled(true);
    // Each button's own click suppression is restored by the scope guard, even if SetChecked
    // throws.
    TScopeExit restoreClicks([button, clicksDisabled] { button->SetClicksDisabled(clicksDisabled); });
    button->SetChecked(checked);
  }
}

void TCustomRadioGroup::ButtonClick(TObject* sender) {
  // Clicks caused by CheckButtons are not taken as user choices.
  if (FUpdating) return;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    if (static_cast<TObject*>(FButtons[i]) != sender) continue;
    // The field is set directly, because the button's check already changed and only the index and
    // Click remain.
    FItemIndex = static_cast<int>(i);
    Click();
    return;
  }
}

void TCustomRadioGroup::ArrangeButtons() {
  // There is nothing to place, or the layout waits until loading ends.
  if (FButtons.empty() || IsLoading()) return;
  const int count = static_cast<int>(FButtons.size());
  // Buttons fill column by column. Example: 5 buttons and 2 columns give 3 per column. Width 200
  // gives a button width of 95. Height 100 with a caption height of 15 gives room 80, button
  // height 26, and a top margin of 15 + 1 + 2/2 = 17. Button 4 then sits at (103, 43).
  const int perColumn = (count + FColumns - 1) / FColumns;
  const int captionHeight = CaptionHeight();
  const int buttonWidth = (Width() - 10) / FColumns;
  const int room = Height() - captionHeight - 5;
  const int buttonHeight = room / perColumn;
  const int topMargin = captionHeight + 1 + (room % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    FButtons[static_cast<size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8,
                                                (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                                                buttonHeight);
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // The index read during loading is checked only now, once the items have been read as well.
  const int wanted = FItemIndex;
  const bool valid = wanted >= -1 && wanted < FItems->Count();
  if (!valid) FItemIndex = -1;
  UpdateButtons();
  // The buttons are built with index -1 before the error is raised, so the group stays usable.
  if (!valid)
    throw EListError(Describe(this) + ": ItemIndex " + std::to_string(wanted) + " is out of range (-1.." +
                     std::to_string(FItems->Count() - 1) + ")");
}

void TCustomRadioGroup::Notification(TComponent* component, TOperation operation) {
  TCustomGroupBox::Notification(component, operation);
  // A button freed from elsewhere is dropped from FButtons so it is never used again, and the
  // index is reset if it now lies past the end.
  if (operation != opRemove) return;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    if (static_cast<TComponent*>(FButtons[i]) != component) continue;
    FButtons.erase(FButtons.begin() + static_cast<std::ptrdiff_t>(i));
    if (FItemIndex >= ButtonCount()) FItemIndex = -1;
    return;
  }
}

void TCustomRadioGroup::EnabledChanged() {
  TCustomGroupBox::EnabledChanged();
  // The group's enabled state is copied to every button.
  for (TRadioButton* button : FButtons) button->SetEnabled(Enabled());
}

void TCustomRadioGroup::FontChanged() {
  TCustomGroupBox::FontChanged();
  // The font sets the caption height, which changes the button layout.
  ArrangeButtons();
}

void TCustomRadioGroup::WMSize() {
  TCustomGroupBox::WMSize();
  // A resize changes the room the buttons are laid out in.
  ArrangeButtons();
}

// ---- TSplitter ----

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  // A fresh splitter docks to the left, 3 pixels wide, with the horizontal-split cursor.
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

void TSplitter::SetMinSize(int value) {
  if (value < 1)
    throw EInvalidOperation(Describe(this) + ": MinSize must be 1 or more, not " + std::to_string(value));
  // MinSize must be at least 1.
  FMinSize = value;
}

void TSplitter::SetBeveled(bool value) {
  if (value == FBeveled) return;
  FBeveled = value;
  Invalidate();
}

void TSplitter::SetResizeStyle(TResizeStyle value) {
  // rsPattern is the last accepted TResizeStyle value.
  CheckEnum(this, value, rsPattern, "TResizeStyle");
  FResizeStyle = value;
}

void TSplitter::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  // Every placement by the parent passes here, so the cursor follows an
  // axis changed by Align; a cursor set to anything else is left alone.
  if (Cursor() == crHSplit || Cursor() == crVSplit) {
    const bool vertical = Align() == alTop || Align() == alBottom;
    SetCursor(vertical ? crVSplit : crHSplit);
  }
}

TControl* TSplitter::FindNeighbour() const {
  TWinControl* parent = Parent();
  if (parent == nullptr) return nullptr;
  // The probe point lies just outside the splitter on the side of its neighbour: one pixel left of
  // it for alLeft, just past its right edge for alRight. Any other Align has no neighbour.
  TPoint point{Left(), Top()};
  switch (Align()) {
    case alLeft: --point.X; break;
    case alRight: point.X += Width(); break;
    case alTop: --point.Y; break;
    case alBottom: point.Y += Height(); break;
    default: return nullptr;
  }
  const bool leading = Align() == alLeft || Align() == alTop;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    // The splitter itself, hidden controls and disabled controls are never chosen.
    if (control == this || !control->Visible() || !control->Enabled()) continue;
    TRect r = control->BoundsRect();
    // A control shrunk to nothing still owns the line it sits on.
    if (r.Width() == 0) (leading ? r.Left : r.Right) += leading ? -1 : 1;
    if (r.Height() == 0) (leading ? r.Top : r.Bottom) += leading ? -1 : 1;
    // The first control in parent order that contains the probe point is the neighbour.
    if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) return control;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // Any earlier drag is ended first, releasing its free notification.
  StopSizing();
  TControl* neighbour = FindNeighbour();
  if (neighbour == nullptr) return;
  FControl = neighbour;
  // Registering a free notification clears FControl if the neighbour is destroyed during the drag.
  FControl->FreeNotification(this);
  FDownPos = TPoint{x, y};
  TWinControl* parent = Parent();
  // The limit is the parent's extent less MinSize, less every visible control on the same axis
  // (the splitter included), with the neighbour's own extent added back because the neighbour is
  // what grows. Example: client width 400, MinSize 30, splitter 3 and neighbour 100 give 400 - 30
  // - 103 + 100 = 267.
  FMaxSize = (Horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - FMinSize;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    const bool sameAxis = Horizontal() ? (c->Align() == alLeft || c->Align() == alRight)
                                       : (c->Align() == alTop || c->Align() == alBottom);
    if (sameAxis) FMaxSize -= ExtentOf(c);
  }
  FMaxSize += ExtentOf(FControl);
  FNewSize = ExtentOf(FControl);
}

void TSplitter::CalcNewSize(int x, int y) {
  // The split is the mouse offset along the splitter's axis since the press.
  const int split = Horizontal() ? x - FDownPos.X : y - FDownPos.Y;
  const bool leading = Align() == alLeft || Align() == alTop;
  // A leading neighbour grows as the mouse moves away from it; a trailing one shrinks. With +20:
  // alLeft 100 becomes 120, alRight 100 becomes 80.
  const int size = leading ? ExtentOf(FControl) + split : ExtentOf(FControl) - split;
  FNewSize = size;
  // The size is kept within MinSize..FMaxSize.
  if (size < FMinSize)
    FNewSize = FMinSize;
  else if (size > FMaxSize)
    FNewSize = FMaxSize;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (FControl == nullptr || !shift.Contains(ssLeft)) return;
  CalcNewSize(x, y);
  // Only rsUpdate resizes during the drag. Other styles compute the size and apply it on release.
  if (FResizeStyle == rsUpdate) ApplyNewSize();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || FControl == nullptr) return;
  // The size of the last move: the release point of a live drag is already
  // relative to the moved splitter.
  TScopeExit stop([this] { StopSizing(); });
  ApplyNewSize();
}

void TSplitter::ApplyNewSize() {
  // If the size is unchanged nothing is set and OnMoved is not raised.
  if (FControl == nullptr || FNewSize == ExtentOf(FControl)) return;
  TControl* control = FControl;
  switch (Align()) {
    // For leading sides, alignment keeps the near edge, so only the width or height is set.
    case alLeft: control->SetWidth(FNewSize); break;
    case alTop: control->SetHeight(FNewSize); break;
    case alRight:
    case alBottom: {
      // The far edge stays; the near one moves towards the splitter.
      TWinControl* parent = Parent();
      // Alignment is held off during SetBounds so the parent does not realign halfway through, and
      // the guard turns it back on. Example: alRight, Left 300, width 100, new size 120 gives Left
      // 280, so the right edge stays at 400.
      parent->DisableAlign();
      TScopeExit enableAlign([parent] { parent->EnableAlign(); });
      if (Align() == alRight)
        control->SetBounds(control->Left() + control->Width() - FNewSize, control->Top(), FNewSize,
                           control->Height());
      else
        control->SetBounds(control->Left(), control->Top() + control->Height() - FNewSize, control->Width(),
                           FNewSize);
      break;
    }
    default: return;
  }
  // OnMoved follows only a size that actually changed.
  if (FOnMoved) FOnMoved(this);
}

void TSplitter::StopSizing() {
  if (FControl != nullptr) FControl->RemoveFreeNotification(this);
  FControl = nullptr;
}

void TSplitter::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // A neighbour that is being destroyed ends the drag.
  if (operation == opRemove && component != nullptr && component == FControl) FControl = nullptr;
}

// ---- TTimer ----

namespace {
// Each timer has its own window, so one fixed ID is enough.
constexpr UINT_PTR kTimerId = 1;
}

// The hidden window receives WM_TIMER through WndProc.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { FHandle = AllocateHWnd(this); }

TTimer::~TTimer() {
  // The handle is freed here only if BeforeDestruction has not already freed it.
  if (FHandle != 0) DeallocateHWnd(FHandle);
}

void TTimer::BeforeDestruction() {
  // Nothing may fire into a timer on its way out.
  if (FHandle != 0) DeallocateHWnd(FHandle);
  // Zeroing the handle stops the destructor from freeing it again and turns UpdateTimer into a
  // no-op.
  FHandle = 0;
  FRunning = false;
  TComponent::BeforeDestruction();
}

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& handler) {
  // A timer without a handler is never started, so a new handler may start or stop it.
  FOnTimer = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (FHandle == 0) return;
  // The timer is always killed first, so a new interval counts from now.
  KillTimer(FHandle, kTimerId);
  FRunning = false;
  // The timer stays off with interval 0, when disabled, with no handler, or at design time.
  if (FInterval == 0 || !FEnabled || !FOnTimer || ComponentState().Contains(csDesigning)) return;
  // If the window system refuses the timer, FRunning stays false and an exception is raised.
  if (!SetTimer(FHandle, kTimerId, FInterval))
    throw EInvalidOperation(Describe(this) + ": the window system refused the timer");
  FRunning = true;
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Once loading ends, the timer is started from the final property values.
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

LRESULT TTimer::WndProc(UINT msg, WPARAM wParam, LPARAM) {
  // Other messages and other timer IDs are ignored.
  if (msg != WM_TIMER || wParam != kTimerId) return 0;
  try {
    Timer();
  } catch (...) {
    // The timer itself may be gone now; only the application is touched.
    Application().HandleException(std::current_exception());
  }
  return 0;
}

// ---- Class records and registration ----

const TClass& TCustomPanel::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomPanel>().Build();
  return record;
}

const TClass& TPanel::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TPanel> b;
    TControl::PublishInherited<TPanel>(b, published::Align);
    // Panel properties are added in the order written, each with its default value.
    b.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
    TControl::PublishInherited<TPanel>(b, published::Anchors);
    b.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner)
        .Default(bvNone)
        .Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter)
        .Default(bvRaised)
        .Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth)
        .Default(1)
        .Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth)
        .Default(0)
        .Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle, BorderStyleTypeInfo())
        .Default(bsNone);
    TControl::PublishInherited<TPanel>(b, published::Caption, published::Color, published::Enabled, published::Font);
    TControl::PublishInherited<TPanel>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TPanel>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu,
                                       published::ShowHint, published::TabOrder, published::TabStop, published::Visible,
                                       published::OnClick, published::OnDblClick, published::OnEnter, published::OnExit,
                                       published::OnMouseDown, published::OnMouseMove, published::OnMouseUp,
                                       published::OnResize);
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TCustomRadioGroup::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomRadioGroup>().Build();
  return record;
}

const TClass& TRadioGroup::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TRadioGroup> b;
    TControl::PublishInherited<TRadioGroup>(b, published::Align, published::Anchors, published::Caption,
                                            published::Color);
    b.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
    TControl::PublishInherited<TRadioGroup>(b, published::Enabled, published::Font);
    // ItemIndex before Items, as resources write them; Loaded joins them.
    b.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex)
        .Default(-1)
        .Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
    TControl::PublishInherited<TRadioGroup>(b, published::ParentColor, published::ParentFont, published::ParentShowHint,
                                            published::PopupMenu, published::ShowHint, published::TabOrder,
                                            published::TabStop, published::Visible, published::OnClick,
                                            published::OnEnter, published::OnExit);
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TSplitter::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TSplitter> b;
    // The Align default of alLeft matches the constructor.
    TControl::PublishInherited<TSplitter>(b, published::Align).Default(alLeft);
    b.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
    TControl::PublishInherited<TSplitter>(b, published::Color);
    b.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    TControl::PublishInherited<TSplitter>(b, published::ParentColor);
    b.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
    TControl::PublishInherited<TSplitter>(b, published::Visible);
    b.Property("OnMoved", &TSplitter::OnMoved, &TSplitter::SetOnMoved).Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TTimer::StaticClass() {
  // The timer's defaults are Enabled true and an Interval of 1000.
  static const TClass& record = TClassBuilder<TTimer>()
                                    .Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
                                    .Default(true)
                                    .Property("Interval", &TTimer::Interval, &TTimer::SetInterval)
                                    .Default(1000u)
                                    .Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer)
                                    .Factory()
                                    .Build();
  return record;
}

void RegisterExtCtrlsClasses() {
  // All six class records are registered together.
  RegisterClasses({&TCustomPanel::StaticClass(), &TPanel::StaticClass(), &TCustomRadioGroup::StaticClass(),
                   &TRadioGroup::StaticClass(), &TSplitter::StaticClass(), &TTimer::StaticClass()});
}
