/*
 * Implements the control tree: TControl holds a control's bounds, visibility, colors, font, hint
 * and mouse handling, and TWinControl adds children, a window handle made on first use, tab order,
 * focus through the parent form and alignment of children in the client rect. Property setters
 * change a field and then Perform a CM_ message, which runs WndProc (dispatching to a virtual
 * *Changed handler) and then the message watchers; windowed parents pass font, color and hint
 * changes down as CM_PARENT* messages. Children live in two lists, graphic controls before
 * windowed ones, and windowed ones also in the tab list. Teardown runs from BeforeDestruction or,
 * for a plain delete, from the destructors; flags make each teardown run once, and TTeardownSteps
 * finishes every step before raising the first error.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/rtl/FlagScope.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace {

// Runs every step of a teardown even when one raises, and keeps the first
// error: stopping half-way would leave children with a dangling parent.
class TTeardownSteps {
public:
  // Calls action and swallows whatever it raises, keeping only the first exception across all
  // calls.
  template <class F>
  void Run(F&& action) {
    try {
      action();
    } catch (...) {
      if (!FError) FError = std::current_exception();
    }
  }
  // Rethrows the first kept error only when mayThrow is true; with no error, or mayThrow false, it
  // just returns.
  void Finish(bool mayThrow) const {
    if (FError && mayThrow) std::rethrow_exception(FError);
  }

private:
  std::exception_ptr FError;
};

}  // namespace

// ---- Messages and helpers ----

LPARAM PointToLParam(int x, int y) {
  // Each coordinate must fit a signed 16-bit half of the packed value; anything outside raises
  // before packing.
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
    throw EInvalidOperation("Point (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") does not fit a mouse message (-32768..32767)");
  auto lo = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(x)));
  auto hi = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y)));
  // Example: (-1, 2) packs to low word 0xFFFF and high word 0x0002, that is 0x0002FFFF.
  return static_cast<LPARAM>(lo | (hi << 16));
}

TPoint LParamToPoint(LPARAM lParam) {
  auto bits = static_cast<uint32_t>(lParam);
  // Each half is read back as a signed 16-bit value, so 0x0002FFFF gives (-1, 2) again.
  return TPoint{static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

namespace kulr_detail {

// Compares lengths first, then folds only ASCII a-z to upper case before each byte comparison;
// every other byte must match exactly.
bool SameIdentifier(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kulr_detail

// Walks to the topmost parent; the result is non-null only when that control reports IsForm and is
// a TWinControl.
TWinControl* GetParentFormControl(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* top = control;
  while (top->Parent() != nullptr) top = top->Parent();
  if (!top->IsForm()) return nullptr;
  return dynamic_cast<TWinControl*>(const_cast<TControl*>(top));
}

// Same walk as GetParentFormControl, but the answer comes from AsForm on the topmost control.
TCustomForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* top = control;
  while (top->Parent() != nullptr) top = top->Parent();
  return top->AsForm();
}

TWinControl* FindControl(HWND handle) {
  IWindowTarget* target = FindWindowTarget(handle);
  // Null when no window target is registered for the handle or the target is not a TWinControl.
  return target != nullptr ? dynamic_cast<TWinControl*>(target) : nullptr;
}

// ---- Class records ----

const TClass& TControl::StaticClass() {
  // What every control publishes: its place and size, cursor and hint. The
  // rest each concrete class publishes for itself (PublishInherited).
  static const TClass& record = TClassBuilder<TControl>()
                                    .Property("Left", &TControl::Left, &TControl::SetLeft)
                                    .Property("Top", &TControl::Top, &TControl::SetTop)
                                    .Property("Width", &TControl::Width, &TControl::SetWidth)
                                    .Property("Height", &TControl::Height, &TControl::SetHeight)
                                    .Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
                                    .Default(crDefault)
                                    .Property("Hint", &TControl::Hint, &TControl::SetHint)
                                    .Factory()
                                    .Build();
  // The record is built once, on the first call, and the same reference is returned after that.
  return record;
}

const TClass& TWinControl::StaticClass() {
  static const TClass& record = TClassBuilder<TWinControl>().Factory().Build();
  return record;
}

const TClass& TGraphicControl::StaticClass() {
  static const TClass& record = TClassBuilder<TGraphicControl>().Factory().Build();
  return record;
}

const TClass& TCustomControl::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomControl>().Factory().Build();
  return record;
}

void RegisterControlClasses() {
  RegisterClasses({&TControl::StaticClass(), &TWinControl::StaticClass(), &TGraphicControl::StaticClass(),
                   &TCustomControl::StaticClass()});
}

// ---- TControl: life ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // The control owns this font and frees it in the destructor; its OnChange goes to FontChange.
  FFont = new TFont();
  FFont->SetOnChange(TNotifyEvent(this, &TControl::FontChange));
}

TControl::~TControl() {
  // Reached without Free (a control on the stack): the same steps; nothing
  // may escape a destructor.
  Destroying();
  try {
    // TearDownControl is guarded by FControlTornDown, so after BeforeDestruction has run it
    // returns at once.
    TearDownControl();
  } catch (...) {
  }
  // The font is freed last, after the control has left its parent.
  Free(FFont);
}

void TControl::BeforeDestruction() {
  Destroying();
  TTeardownSteps steps;
  // Control teardown runs before TComponent's, which frees owned components and leaves the owner;
  // an error in the first step does not skip the second, and the first error is raised after both.
  steps.Run([&] { TearDownControl(); });
  steps.Run([&] { TComponent::BeforeDestruction(); });
  steps.Finish(true);
}

void TControl::TearDownControl() {
  // Both BeforeDestruction and the destructor come here; the flag makes the second call do
  // nothing.
  if (FControlTornDown) return;
  FControlTornDown = true;
  if (!FWatches.empty()) {
    // Watchers learn of the end once through WM_DESTROY and are then dropped, so none is called
    // later.
    NotifyWatches(WM_DESTROY);
    FWatches.clear();
  }
  if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::FontChange(TObject*) {
  // A font change that does not come from ParentFontChanged means the control chose its own font,
  // so it stops following its parent.
  if (!FTakingParentFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

// ---- TControl: parent ----

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent, or null when there is none, does nothing.
  if (parent == FParent) return;
  if (parent != nullptr) {
    if (parent == this)
      throw EControlError("Cannot make " + Describe(this) + " its own parent");
    // A windowed control cannot take a parent that lies anywhere below it, which would make the
    // parent chain a loop.
    if (auto* self = dynamic_cast<TWinControl*>(this); self != nullptr && self->ContainsControl(parent))
      throw EControlError("Cannot make " + Describe(parent) + " the parent of " + Describe(this) +
                          ": it lies inside it");
    if (parent->IsDestroying())
      throw EControlError("Cannot place " + Describe(this) + " in " + Describe(parent) +
                          ": it is being destroyed");
    // All checks run before anything changes; a null parent skips them and only detaches.
    if (FControlTornDown || IsDestroying())
      throw EControlError("Cannot place " + Describe(this) + " in " + Describe(parent) +
                          ": the control is being destroyed");
  }
  // The control leaves the old parent before joining the new one, so it sits in one parent's lists
  // at a time.
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  // The form reader passes null to detach; any non-windowed component raises.
  if (parent == nullptr) {
    SetParent(nullptr);
    return;
  }
  auto* windowed = dynamic_cast<TWinControl*>(parent);
  if (windowed == nullptr)
    throw EControlError("Cannot place " + Describe(this) + " in " + Describe(parent) +
                        ": only a windowed control can hold controls");
  SetParent(windowed);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// ---- TControl: bounds ----

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes are clamped to 0; if nothing differs after that, nothing is repainted or
  // realigned.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool sized = width != FWidth || height != FHeight;
  const bool moved = left != FLeft || top != FTop;
  // The client rect is taken before the fields change so SizeChanged sees the old one; TWinControl
  // turns the difference into anchor moves.
  const TRect oldClientRect = ClientRect();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  RequestAlign();
  // While loading, SizeChanged and WM_MOVE through Perform are held back; the watchers still hear
  // WM_MOVE and WM_SIZE.
  if (sized && !IsLoading()) SizeChanged(oldClientRect);
  // A window learns that it moved (a form repaints what it uncovered);
  // Perform tells the watchers too.
  if (moved && !IsLoading() && dynamic_cast<TWinControl*>(this) != nullptr)
    Perform(WM_MOVE, 0, PointToLParam(left, top));
  else if (moved && !FWatches.empty())
    NotifyWatches(WM_MOVE);
  if (sized && !FWatches.empty()) NotifyWatches(WM_SIZE);
}

void TControl::SizeChanged(const TRect&) { Resize(); }

// The border (Width minus ClientWidth) is kept: Width 100 with ClientWidth 96 and a wanted 200
// gives SetWidth(204).
void TControl::SetClientWidth(int width) { SetWidth(FWidth + width - ClientWidth()); }

void TControl::SetClientHeight(int height) { SetHeight(FHeight + height - ClientHeight()); }

TPoint TControl::ClientOrigin() const {
  // Adds Left and Top of this control and of each parent up the chain, recursing through the
  // parent's ClientOrigin.
  TPoint origin{FLeft, FTop};
  if (FParent != nullptr) {
    TPoint parentOrigin = FParent->ClientOrigin();
    origin.X += parentOrigin.X;
    origin.Y += parentOrigin.Y;
  }
  return origin;
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin = ClientOrigin();
  return TPoint{point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientOrigin();
  // Inverse of ClientToScreen: the same origin is subtracted.
  return TPoint{point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  // The value is range-checked through int, so a cast-in value outside alNone..alClient raises
  // before anything changes.
  if (static_cast<int>(align) < alNone || static_cast<int>(align) > alClient)
    throw EConvertError(Describe(this) + ": " + std::to_string(static_cast<int>(align)) +
                        " is not a TAlign value");
  if (align == FAlign) return;
  const TAlign old = FAlign;
  FAlign = align;
  // Turning a top/bottom control into a left/right one (or back) turns its
  // strip round: its height becomes its width.
  auto horizontalStrip = [](TAlign a) { return a == alTop || a == alBottom; };
  auto verticalStrip = [](TAlign a) { return a == alLeft || a == alRight; };
  // Example: a 300x40 alTop strip set to alLeft becomes 40x300; skipped while loading, where the
  // stored bounds are taken as they are.
  if (!IsLoading() && ((horizontalStrip(old) && verticalStrip(align)) ||
                           (verticalStrip(old) && horizontalStrip(align))))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  RequestAlign();
}

void TControl::SetAutoSize(bool value) { FAutoSize = value; }

void TControl::RequestAlign() {
  // Without a parent there is nothing to align in, so the request is dropped.
  if (FParent != nullptr) FParent->AlignControl(this);
}

// ---- TControl: state ----

bool TControl::Showing() const {
  // True only when this control and every parent up the chain are Visible.
  for (const TControl* c = this; c != nullptr; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  // A windowed child that is hidden (or, in SetEnabled, disabled) gives up the form's focus first;
  // false means it stays in the tree.
  if (!value && FParent != nullptr)
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RemoveFocus(false);
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  // Only aligned controls change their siblings' room, so only they ask the parent to realign.
  if (FAlign != alNone) RequestAlign();
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  if (!value && FParent != nullptr)
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RemoveFocus(false);
  Perform(CM_ENABLEDCHANGED, value ? 1 : 0);
}

// ---- TControl: appearance ----

void TControl::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  // An explicit color ends following the parent.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  // Switching ParentColor on takes the parent's color at once through CM_PARENTCOLORCHANGED.
  if (value && FParent != nullptr) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::ParentColorChanged() {
  // Nothing happens when not following, without a parent, or when the colors already match, so no
  // CM_COLORCHANGED goes out for an unchanged color.
  if (!FParentColor || FParent == nullptr || FParent->Color() == FColor) return;
  FColor = FParent->Color();
  Perform(CM_COLORCHANGED);
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetFont(TFont* font) {
  if (font == nullptr) throw EConvertError(Describe(this) + ": cannot assign a nil font");
  // The font is copied into the control's own font, whose OnChange then drives FontChange; the
  // caller keeps its font object.
  FFont->Assign(font);
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  if (value && FParent != nullptr) Perform(CM_PARENTFONTCHANGED);
}

void TControl::ParentFontChanged() {
  if (!FParentFont || FParent == nullptr) return;
  // Assign raises the font's OnChange (and so FontChanged) only when the
  // parent's font differs; the flag keeps ParentFont set meanwhile.
  TFlagScope taking(FTakingParentFont);
  FFont->Assign(FParent->Font());
}

void TControl::FontChanged() { Invalidate(); }

void TControl::SetCursor(TCursor cursor) {
  if (cursor == FCursor) return;
  FCursor = cursor;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetText(const AnsiString& text) {
  if (text == FText) return;
  FText = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool value) {
  if (value == FShowHint) return;
  FShowHint = value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (value == FParentShowHint) return;
  FParentShowHint = value;
  if (value && FParent != nullptr) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::ParentShowHintChanged() {
  // Same rule as ParentColorChanged, applied to ShowHint.
  if (!FParentShowHint || FParent == nullptr || FParent->ShowHint() == FShowHint) return;
  FShowHint = FParent->ShowHint();
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::ShowHintChanged() {}

void TControl::SetPopupMenu(TComponent* menu) {
  if (menu == FPopupMenu) return;
  // The old menu's free notification is dropped and the new one's set, so the control hears if the
  // menu is destroyed.
  if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = menu;
  if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The base runs first, so the free notification is forgotten and the news passed to owned
  // components before the pointer is cleared.
  if (operation == opRemove && component != nullptr && component == FPopupMenu) FPopupMenu = nullptr;
}

// ---- TControl: actions and events ----

void TControl::Click() {
  // Each of these event methods is a virtual hook that calls the assigned handler, if any; WndProc
  // turns mouse messages into them.
  if (FOnClick) FOnClick(this);
}

void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (FOnMouseMove) FOnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

// ---- TControl: z-order ----

namespace {
template <class T>
void MoveInList(std::vector<T*>& list, T* item, bool toEnd) {
  // Does nothing when item is not in list; otherwise it moves to the end or the front, keeping the
  // others' order.
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  if (toEnd)
    list.push_back(item);
  else
    list.insert(list.begin(), item);
}
}  // namespace

void TControl::BringToFront() {
  if (FParent == nullptr) return;
  // Windowed and graphic children live in separate lists, so a control moves only among siblings
  // of its own kind; the tab list is not touched.
  if (auto* self = dynamic_cast<TWinControl*>(this))
    MoveInList(FParent->FWinControls, self, true);
  else
    MoveInList(FParent->FControls, this, true);
  Invalidate();
}

void TControl::SendToBack() {
  if (FParent == nullptr) return;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    MoveInList(FParent->FWinControls, self, false);
  else
    MoveInList(FParent->FControls, this, false);
  Invalidate();
}

// ---- TControl: messages ----

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // WndProc runs first; the watchers then get only the message number, not its parameters or
  // result.
  const LRESULT result = WndProc(msg, wParam, lParam);
  if (!FWatches.empty()) NotifyWatches(msg);
  return result;
}

void TControl::AddMessageWatch(const void* key, TMessageWatch watch) {
  // One watch per key: a new one replaces the old, and an empty watch only removes it.
  RemoveMessageWatch(key);
  if (watch) FWatches.emplace_back(key, std::move(watch));
}

void TControl::RemoveMessageWatch(const void* key) {
  std::erase_if(FWatches, [key](const auto& entry) { return entry.first == key; });
}

void TControl::NotifyWatches(UINT msg) {
  // A watcher may end its own watch or another's on the way: each is
  // called only while it is still there.
  const auto watches = FWatches;
  // Watches added during the loop are not in the copy and are not called this time.
  for (const auto& [key, watch] : watches) {
    const bool still = std::any_of(FWatches.begin(), FWatches.end(),
                                   [k = key](const auto& entry) { return entry.first == k; });
    if (still) watch(msg);
  }
}

LRESULT TControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The shift state is read from wParam bits; the point is decoded only when a mouse case asks for
  // it.
  const TShiftState shift = TShiftState::FromBits(static_cast<uint64_t>(wParam));
  auto at = [lParam] { return LParamToPoint(lParam); };
  switch (msg) {
    case CM_ENABLEDCHANGED: EnabledChanged(); return 0;
    case CM_VISIBLECHANGED: VisibleChanged(); return 0;
    case CM_FONTCHANGED: FontChanged(); return 0;
    case CM_COLORCHANGED: ColorChanged(); return 0;
    case CM_TEXTCHANGED: TextChanged(); return 0;
    case CM_SHOWHINTCHANGED: ShowHintChanged(); return 0;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); return 0;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); return 0;
    case CM_PARENTSHOWHINTCHANGED: ParentShowHintChanged(); return 0;
    case WM_SETTEXT:
      // lParam is taken as a pointer to a null-terminated string, and 0 sets empty text; the
      // message answers 1.
      SetText(lParam != 0 ? AnsiString(reinterpret_cast<const char*>(lParam)) : AnsiString());
      return 1;
    case WM_LBUTTONDOWN: {
      TPoint p = at();
      MouseDown(mbLeft, shift + TShiftState{ssLeft}, p.X, p.Y);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      TPoint p = at();
      // A double click raises DblClick and then a MouseDown carrying ssDouble as well as ssLeft.
      DblClick();
      MouseDown(mbLeft, shift + TShiftState{ssLeft, ssDouble}, p.X, p.Y);
      return 0;
    }
    case WM_RBUTTONDOWN: {
      TPoint p = at();
      MouseDown(mbRight, shift + TShiftState{ssRight}, p.X, p.Y);
      return 0;
    }
    case WM_MBUTTONDOWN: {
      TPoint p = at();
      MouseDown(mbMiddle, shift + TShiftState{ssMiddle}, p.X, p.Y);
      return 0;
    }
    case WM_LBUTTONUP: {
      TPoint p = at();
      // Button-up messages pass the shift state as given, without adding the button.
      MouseUp(mbLeft, shift, p.X, p.Y);
      return 0;
    }
    case WM_RBUTTONUP: {
      TPoint p = at();
      MouseUp(mbRight, shift, p.X, p.Y);
      return 0;
    }
    case WM_MBUTTONUP: {
      TPoint p = at();
      MouseUp(mbMiddle, shift, p.X, p.Y);
      return 0;
    }
    case WM_MOUSEMOVE: {
      TPoint p = at();
      MouseMove(shift, p.X, p.Y);
      return 0;
    }
    // Unknown messages are ignored and answer 0.
    default: return 0;
  }
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Once the base has cleared csLoading, an aligned control asks its parent again for the
  // alignment skipped while loading.
  if (FAlign != alNone) RequestAlign();
}

// ---- TWinControl: life ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // This runs before ~TControl, so the handle and children go before the control leaves its
  // parent.
  Destroying();
  try {
    TearDownWinControl();
  } catch (...) {
  }
  // Whatever happened above, no handle may outlive the object.
  if (FHandle != 0) DeallocateHWnd(FHandle);
  FHandle = 0;
}

void TWinControl::BeforeDestruction() {
  Destroying();
  TTeardownSteps steps;
  // Windowed teardown (focus, handle, children) runs before TControl's, which leaves the parent.
  steps.Run([&] { TearDownWinControl(); });
  steps.Run([&] { TControl::BeforeDestruction(); });
  steps.Finish(true);
}

void TWinControl::TearDownWinControl() {
  // Guard so the destructor after BeforeDestruction does nothing here.
  if (FWinTornDown) return;
  FWinTornDown = true;
  TTeardownSteps steps;
  // The form forgets the focus while the chain up to it is still whole.
  if (Parent() != nullptr) steps.Run([&] { RemoveFocus(true); });
  // DestroyHandle also releases every windowed child's handle before the children are freed.
  steps.Run([&] { DestroyHandle(); });
  // Children go with their parent, whoever owns them; each leaves its owner
  // as it goes, so nothing is freed twice. Topmost windowed ones first.
  while (ControlCount() > 0) {
    // Controls lists graphic children before windowed ones, so the last index holds the newest
    // windowed child while any remain, then graphic ones from the end.
    TControl* child = Controls(ControlCount() - 1);
    steps.Run([&] { Free(child); });
    // Free removes the child from the lists before anything can raise;
    // this only guards against a child that never reached that point.
    if (ControlCount() > 0 && Controls(ControlCount() - 1) == child) {
      // Dropping the child by hand means each pass shrinks ControlCount, so the loop ends.
      auto dropFrom = [child](auto& list) {
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
      };
      dropFrom(FControls);
      dropFrom(FWinControls);
      dropFrom(FTabList);
    }
  }
  // All children are gone before the first error, if any, is raised.
  steps.Finish(true);
}

// ---- TWinControl: children ----

int TWinControl::ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // Indices run over graphic children first, then windowed: with 2 graphic and 3 windowed, index 3
  // is FWinControls[1].
  const auto graphic = static_cast<int>(FControls.size());
  if (index < graphic) return FControls[static_cast<size_t>(index)];
  return FWinControls[static_cast<size_t>(index - graphic)];
}

bool TWinControl::HasChild(const TControl* control) const {
  // Direct children only; pointers are compared without being dereferenced, so a freed control can
  // be asked about.
  return std::find(FControls.begin(), FControls.end(), control) != FControls.end() ||
         std::find(FWinControls.begin(), FWinControls.end(), control) != FWinControls.end();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  // True for this control itself and for a descendant at any depth.
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
  // Only direct children are searched, in Controls order, ignoring ASCII case; the first match
  // wins.
  if (name.empty()) return nullptr;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (kulr_detail::SameIdentifier(child->Name(), name)) return child;
  }
  return nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  // FParent is set before the CM_PARENT* messages so each takes color, font and hint from the new
  // parent.
  control->FParent = this;
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    FWinControls.push_back(windowed);
    // A windowed control joins the end of both the windowed list and the tab order.
    FTabList.push_back(windowed);
  } else {
    FControls.push_back(control);
  }
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTFONTCHANGED);
  control->Perform(CM_PARENTSHOWHINTCHANGED);
  ControlChange(control, true);
  // An aligned control is placed at once; an unaligned one keeps its bounds.
  if (control->Align() != alNone) AlignControl(control);
}

void TWinControl::RemoveControl(TControl* control) {
  TTeardownSteps steps;
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // Before the chain breaks: afterwards the form could not be found.
  if (windowed != nullptr) steps.Run([&] { windowed->RemoveFocus(true); });
  // The lists and FParent change even when RemoveFocus raised; that error is rethrown at the end.
  if (windowed != nullptr) {
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), windowed), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), windowed), FTabList.end());
  } else {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  }
  control->FParent = nullptr;
  // While this parent is being destroyed there is no ControlChange and no realign.
  if (!IsDestroying()) {
    steps.Run([&] { ControlChange(control, false); });
    if (control->Align() != alNone && control->Visible()) steps.Run([&] { Realign(); });
  }
  steps.Finish(true);
}

// ---- TWinControl: handle ----

HWND TWinControl::Handle() {
  if (FHandle != 0) return FHandle;
  // A handle made now would outlive the object.
  if (FWinTornDown)
    throw EControlError("Cannot make a window for " + Describe(this) + ": it is being destroyed");
  // The parent's window is made before this one.
  if (Parent() != nullptr) Parent()->HandleNeeded();
  CreateWnd();
  return FHandle;
}

void TWinControl::CreateWnd() {
  // Allocates only when there is no handle, so a second call makes no second handle.
  if (FHandle == 0) FHandle = AllocateHWnd(this);
}

void TWinControl::DestroyWnd() {
  if (FHandle == 0) return;
  DeallocateHWnd(FHandle);
  FHandle = 0;
}

void TWinControl::DestroyHandle() {
  // Children first, over a copy of the list, so an override that changes the children does not
  // disturb the walk.
  for (TWinControl* child : std::vector<TWinControl*>(FWinControls)) child->DestroyHandle();
  if (FHandle == 0) return;
  // The window system must forget this target whatever an override did.
  TScopeExit forget([this] {
    if (FHandle != 0) DeallocateHWnd(FHandle);
    FHandle = 0;
  });
  DestroyWnd();
}

// ---- TWinControl: tab order ----

int TWinControl::TabOrder() const {
  // -1 when there is no parent or this control is not in the parent's tab list.
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  // A resource gives the orders in its own sequence; the parent puts them
  // right in Loaded, when all siblings are there.
  if (ComponentState().Contains(csReading)) FReadTabOrder = order;
  if (Parent() != nullptr) Parent()->MoveTabOrder(this, order);
}

void TWinControl::MoveTabOrder(TWinControl* control, int order) {
  auto it = std::find(FTabList.begin(), FTabList.end(), control);
  if (it == FTabList.end()) return;
  const int count = static_cast<int>(FTabList.size());
  // Out-of-range orders mean last: with 4 entries, order 9 or -1 becomes 3.
  if (order < 0 || order >= count) order = count - 1;
  const int current = static_cast<int>(it - FTabList.begin());
  if (order == current) return;
  FTabList.erase(it);
  FTabList.insert(FTabList.begin() + order, control);
}

void TWinControl::FixupTabList() {
  const size_t count = FTabList.size();
  std::vector<TWinControl*> placed(count, nullptr);
  std::vector<TWinControl*> rest;
  for (TWinControl* child : FTabList) {
    const int wanted = child->FReadTabOrder;
    // A child gets its read order when that slot is in range and still free; of two children
    // asking for one slot, the later goes to the rest.
    if (wanted >= 0 && static_cast<size_t>(wanted) < count && placed[static_cast<size_t>(wanted)] == nullptr)
      placed[static_cast<size_t>(wanted)] = child;
    else
      rest.push_back(child);
    // Read orders are used once and reset to -1.
    child->FReadTabOrder = -1;
  }
  // Controls without a usable order keep their sequence in the free places.
  auto next = rest.begin();
  // The free slots equal the rest in number, so next never runs past the end. Example: A and B
  // read 1, C none: A takes slot 1, then B and C fill 0 and 2, giving B, A, C.
  for (auto& slot : placed)
    if (slot == nullptr) slot = *next++;
  FTabList = std::move(placed);
}

void TWinControl::SetTabStop(bool value) {
  if (value == FTabStop) return;
  FTabStop = value;
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  // Depth first: each child comes right before its own tab list.
  for (TWinControl* child : FTabList) {
    list.push_back(child);
    child->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  // A current control not in the list starts the walk just outside it, so the first step lands on
  // the first entry going forward or the last going backward.
  int start = found != list.end() ? static_cast<int>(found - list.begin()) : (goForward ? count - 1 : 0);
  int i = start;
  do {
    // Wraps around; the start entry itself is tried last, and null comes back only when no entry
    // passes.
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[static_cast<size_t>(i)];
    // A candidate must be focusable, a tab stop when checkTabStop, and a direct child when
    // checkParent.
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop()) &&
        (!checkParent || candidate->Parent() == this))
      return candidate;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // checkParent is passed as the opposite of checkTabStop; nothing happens when no control
  // qualifies.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

// ---- TWinControl: focus ----

bool TWinControl::CanFocus() const {
  TWinControl* form = GetParentFormControl(this);
  if (form == nullptr) return false;
  // Every control from this one up to, but not including, the form must be visible and enabled; a
  // control not on a form cannot focus.
  for (const TWinControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TWinControl* form = GetParentFormControl(this);
  // Asks the form which control it holds as focused.
  return form != nullptr && form->FormFocusedControl() == this;
}

void TWinControl::SetFocus() {
  TWinControl* form = GetParentFormControl(this);
  if (form == nullptr) throw EControlError("Cannot focus " + Describe(this) + ": it is not on a form");
  form->FormFocusControl(this);
}

void TWinControl::FormFocusControl(TWinControl* control) {
  // The base class is not a form; a form class overrides this to take the focus.
  throw EControlError(Describe(this) + " is not a form and cannot focus " + Describe(control));
}

void TWinControl::FormDefocusControl(TWinControl*, bool) {}

void TWinControl::RemoveFocus(bool removing) {
  // The form itself is skipped; removing tells the form whether the control is leaving the tree.
  if (TWinControl* form = GetParentFormControl(this); form != nullptr && form != this)
    form->FormDefocusControl(this, removing);
}

void TWinControl::DoEnter() {
  if (FOnEnter) FOnEnter(this);
}

void TWinControl::DoExit() {
  if (FOnExit) FOnExit(this);
}

// ---- TWinControl: keys ----

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  // The handler gets the key by reference; WndProc answers with whatever it leaves there.
  if (FOnKeyDown) FOnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (FOnKeyUp) FOnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (FOnKeyPress) FOnKeyPress(this, key);
}

// ---- TWinControl: alignment ----

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // An unbalanced EnableAlign raises; a realign skipped meanwhile runs once when the last level is
  // released.
  if (FAlignLevel == 0) throw EInvalidOperation(Describe(this) + ": EnableAlign without DisableAlign");
  if (--FAlignLevel == 0 && FAlignPending) {
    FAlignPending = false;
    Realign();
  }
}

void TWinControl::AlignControl(TControl* control) {
  // FAligning stops the SetBounds calls below, which come back here through RequestAlign, from
  // starting a nested pass.
  if (IsDestroying() || IsLoading() || FAligning) return;
  if (FAlignLevel > 0) {
    // While disabled the pass is only noted, for EnableAlign to run.
    FAlignPending = true;
    return;
  }
  TFlagScope aligning(FAligning);
  TRect rect = ClientRect();
  // Alignment fills the client rect as AdjustClientRect narrows it.
  AdjustClientRect(rect);
  AlignControls(control, rect);
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  // Whether c1 goes before c2 in a group: top and left strips in order of
  // position, bottom and right ones from the outermost edge inwards.
  auto before = [](const TControl* c1, const TControl* c2, TAlign align) {
    switch (align) {
      case alTop: return c1->Top() < c2->Top();
      case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
      case alLeft: return c1->Left() < c2->Left();
      case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
      default: return false;
    }
  };
  auto counts = [](const TControl* c) {
    // Hidden controls take no room, except while designing.
    return c->Visible() || c->ComponentState().Contains(csDesigning);
  };
  // Groups take room in this order: top, bottom, left and right strips, then client controls in
  // what is left.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> group;
    // The control that asked goes first in its group, so it keeps its place against siblings on
    // the same edge.
    if (control != nullptr && control->Parent() == this && control->Align() == align && counts(control))
      group.push_back(control);
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c == control || c->Align() != align || !counts(c)) continue;
      size_t j = 0;
      while (j < group.size() && !before(c, group[j], align)) ++j;
      group.insert(group.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    for (TControl* c : group) {
      // A handler of an earlier placement may have taken c away or freed
      // it: look it up without touching it.
      if (!HasChild(c)) continue;
      int width = rect.Right - rect.Left;
      // Strips keep their own thickness across the remaining room; a negative remaining size falls
      // back to the control's own.
      if (width < 0 || align == alLeft || align == alRight) width = c->Width();
      int height = rect.Bottom - rect.Top;
      if (height < 0 || align == alTop || align == alBottom) height = c->Height();
      int left = rect.Left;
      int top = rect.Top;
      // Example: client 200x100, a 30-high top strip goes at (0,0) 200x30 and leaves Top 30; a
      // 20-high bottom strip goes at top 80; a client control then gets (0,30) 200x50.
      switch (align) {
        case alTop: rect.Top += height; break;
        case alBottom:
          rect.Bottom -= height;
          top = rect.Bottom;
          break;
        case alLeft: rect.Left += width; break;
        case alRight:
          rect.Right -= width;
          left = rect.Right;
          break;
        default: break;
      }
      c->SetBounds(left, top, width, height);
      // A control that kept another size (its own rules) takes only that.
      switch (align) {
        // Example: a top strip given 30 that stays 25 returns 5 to the room.
        case alTop: rect.Top -= height - c->Height(); break;
        case alBottom: rect.Bottom += height - c->Height(); break;
        case alLeft: rect.Left -= width - c->Width(); break;
        case alRight: rect.Right += width - c->Width(); break;
        case alClient:
          rect.Right += width - c->Width();
          rect.Bottom += height - c->Height();
          break;
        default: break;
      }
    }
  }
}

void TWinControl::ApplyAnchors(int deltaWidth, int deltaHeight) {
  if (deltaWidth == 0 && deltaHeight == 0) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Aligned children are left to AlignControls.
    if (c->Align() != alNone) continue;
    const TAnchors anchors = c->Anchors();
    int left = c->Left();
    int top = c->Top();
    int width = c->Width();
    int height = c->Height();
    // Right and left anchors together stretch, right alone moves; the same holds for bottom and
    // top. Example: width grows by 50: a left+right child's width 100 becomes 150, a right-only
    // child's left 10 becomes 60.
    if (anchors.Contains(akRight)) {
      if (anchors.Contains(akLeft))
        width += deltaWidth;
      else
        left += deltaWidth;
    }
    if (anchors.Contains(akBottom)) {
      if (anchors.Contains(akTop))
        height += deltaHeight;
      else
        top += deltaHeight;
    }
    // Unchanged bounds make SetBounds return at once.
    c->SetBounds(left, top, width, height);
  }
}

void TWinControl::SizeChanged(const TRect& oldClientRect) {
  const TRect client = ClientRect();
  // The deltas compare the new client size with the old one.
  ApplyAnchors(client.Width() - oldClientRect.Width(), client.Height() - oldClientRect.Height());
  WMSize();
}

void TWinControl::WMSize() {
  Realign();
  // The OnResize event waits until loading is over; the realign request goes out either way.
  if (!IsLoading()) Resize();
}

// ---- TWinControl: notifications passed to the children ----

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Every direct child gets CM_PARENTFONTCHANGED; one that follows its parent copies the font, and
  // a windowed one passes it on in turn.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTCOLORCHANGED);
}

void TWinControl::ShowHintChanged() {
  TControl::ShowHintChanged();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTSHOWHINTCHANGED);
}

// ---- TWinControl: messages ----

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The key code is the low 16 bits of wParam and the shift state comes from lParam bits; the
      // answer is the key the handler left.
      auto key = static_cast<uint16_t>(wParam);
      KeyDown(key, TShiftState::FromBits(static_cast<uint64_t>(lParam)));
      return key;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      auto key = static_cast<uint16_t>(wParam);
      KeyUp(key, TShiftState::FromBits(static_cast<uint64_t>(lParam)));
      return key;
    }
    case WM_CHAR: {
      // Only the low byte of wParam is the character; the answer is the possibly changed
      // character, unsigned.
      auto key = static_cast<char>(static_cast<unsigned char>(wParam));
      KeyPress(key);
      return static_cast<unsigned char>(key);
    }
    case WM_SIZE: WMSize(); return 0;
    case CM_ENTER: DoEnter(); return 0;
    case CM_EXIT: DoExit(); return 0;
    // Anything else goes to TControl, which handles the state and mouse messages.
    default: return TControl::WndProc(msg, wParam, lParam);
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Tab orders kept while reading are applied now that all siblings are there, then the children
  // are aligned.
  FixupTabList();
  Realign();
}

// ---- TGraphicControl and TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::Repaint() {
  TControl::Repaint();
  // Texts from the last paint are cleared and the control's font copied into the canvas before
  // Paint runs; TCustomControl does the same.
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  Paint();
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::Repaint() {
  TControl::Repaint();
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  Paint();
}
