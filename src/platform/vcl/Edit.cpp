/*
 * Implements the one-line edit's byte-based editing on top of the window control's text. Keyboard
 * and mouse input becomes either a caret move or a call to an editing primitive (InsertChar,
 * DeleteBackward, DeleteForward, PasteText). Every primitive ends in ReplaceRange and then
 * SetUserText, which sets FUserCaret and FUserEditing before handing the new text to the base
 * class. TextChanged reads that mark to place the caret, set or clear Modified, and raise Change.
 * Character boundaries come from CharLengthAt under the font's code page, so caret and selection
 * positions are always snapped to whole characters.
 */
#include "platform/vcl/Edit.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

namespace {

// Start of the character that contains pos (clipped to the text).
int CharStartIn(int cp, std::string_view text, int pos) {
  // Clamping first means a negative pos gives 0 and a pos past the end gives the text size, so the
  // walk below stays inside the text.
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  int i = 0;
  // The walk starts at 0 because a trail byte cannot be told from a lead byte without knowing
  // where characters begin. Example: a two-byte character at 0 and pos 1 gives i 0, len 2, 0+2 >
  // 1, so 0 is returned.
  while (i < pos) {
    const int len = CharLengthAt(cp, text, static_cast<size_t>(i));
    if (i + len > pos) return i;
    i += len;
  }
  // The loop only ends with i equal to pos, so pos already lies on a character boundary.
  return pos;
}

int CharEndIn(int cp, std::string_view text, int pos) {
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  const int start = CharStartIn(cp, text, pos);
  // A boundary is its own end. Otherwise the end is the enclosing character's start plus its
  // length: pos 1 inside a two-byte character at 0 gives 2.
  if (start == pos) return pos;
  return start + CharLengthAt(cp, text, static_cast<size_t>(start));
}

// The longest prefix made of whole characters that fits room bytes.
AnsiString FitPrefix(int cp, std::string_view bytes, int room) {
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t len = static_cast<size_t>(CharLengthAt(cp, bytes, i));
    // The loop stops before the first character that would pass room, so a character is never
    // split. With room 3 and three two-byte characters, i goes 0, 2 and stops, keeping 2 bytes.
    // The signed 64-bit comparison keeps room from being converted to an unsigned size.
    if (static_cast<int64_t>(i + len) > room) break;
    i += len;
  }
  return AnsiString(bytes.substr(0, i));
}

}  // namespace

const TTypeInfo& ImeNameTypeInfo() {
  // The function-local static is built once on first call, and every caller shares that record.
  static const TTypeInfo info = TTypeInfo::Simple(tkString, "TImeName");
  return info;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

int TCustomEdit::TextCodePage() const { return EditCodePage(*Font()); }

int TCustomEdit::CharStart(int pos) const { return CharStartIn(TextCodePage(), Text(), pos); }

int TCustomEdit::CharEnd(int pos) const { return CharEndIn(TextCodePage(), Text(), pos); }

AnsiString TCustomEdit::FitToRoom(const AnsiString& bytes, int room) const {
  return FitPrefix(TextCodePage(), bytes, room);
}

int TCustomEdit::RoomFor(int removing) const {
  // A MaxLength of 0 means no limit.
  if (FMaxLength == 0) return INT_MAX;
  // Example: MaxLength 10, an 8-byte text, removing 3 gives 10 - (8 - 3) = 5. Text set by code may
  // already be longer than MaxLength, which makes room negative, so it is clipped to 0.
  const int64_t room = int64_t{FMaxLength} - (static_cast<int64_t>(Text().size()) - removing);
  return room < 0 ? 0 : static_cast<int>(std::min<int64_t>(room, INT_MAX));
}

AnsiString TCustomEdit::ApplyCharCase(const AnsiString& text) const {
  switch (FCharCase) {
    case ecUpperCase: return UpperCase(text, TextCodePage());
    case ecLowerCase: return LowerCase(text, TextCodePage());
    // ecNormal leaves the text as it is.
    default: return text;
  }
}

// FUserEditing is false on this path, so TextChanged treats the change as made by code.
void TCustomEdit::SetText(const AnsiString& text) { TWinControl::SetText(ApplyCharCase(text)); }

void TCustomEdit::TextChanged() {
  // The base class runs first. The caret and Modified are then settled before Change is raised.
  TWinControl::TextChanged();
  // Read and clear first: an OnChange handler that sets the text by code
  // must not be taken for the user.
  const bool user = FUserEditing;
  FUserEditing = false;
  FPendingLead = 0;
  if (user) {
    // The caret saved by SetUserText is clamped to the new text length before both ends collapse
    // onto it.
    FCaret = FAnchor = std::clamp(FUserCaret, 0, static_cast<int>(Text().size()));
    FModified = true;
  } else {
    FCaret = FAnchor = 0;
    FModified = false;
  }
  Invalidate();
  // Change is raised last, so an OnChange handler sees the final caret and Modified.
  Change();
}

void TCustomEdit::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomEdit::SetMaxLength(int value) {
  if (value < 0)
    throw EInvalidOperation(Describe(this) + ".MaxLength: " + std::to_string(value) + " is negative");
  // Zero is accepted and means no limit. A limit below the current length keeps the longer text.
  FMaxLength = value;
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  // Values past the last enumerator, ecLowerCase, are refused before anything changes.
  CheckEnum(this, "CharCase", value, ecLowerCase);
  if (value == FCharCase) return;
  FCharCase = value;
  // The current text is recased through the base SetText, so this counts as a change by code: the
  // caret goes to 0 and Modified is cleared.
  TWinControl::SetText(ApplyCharCase(Text()));
}

// Caret and anchor may lie in either order, and the selection spans the bytes between them.
int TCustomEdit::SelStart() const { return std::min(FCaret, FAnchor); }

int TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::SetSelStart(int value) {
  // The position is snapped back to a character start: 3 inside a two-byte character at 2..4 gives
  // 2.
  FCaret = FAnchor = CharStart(value);
}

void TCustomEdit::SetSelLength(int value) {
  const int start = SelStart();
  // A negative length counts as 0. The 64-bit sum cannot overflow even with INT_MAX, and the end
  // is clipped to the text.
  const int64_t end = std::min<int64_t>(int64_t{start} + std::max(value, 0), static_cast<int64_t>(Text().size()));
  FAnchor = start;
  // The caret is snapped forward, so selecting 1 byte from 0 over a two-byte character selects
  // 0..2.
  FCaret = CharEnd(static_cast<int>(end));
}

AnsiString TCustomEdit::SelText() const { return Text().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())); }

void TCustomEdit::SetSelText(const AnsiString& value) {
  // The selection's bytes count as freed, since they are the ones replaced.
  ReplaceRange(SelStart(), SelLength(), FitToRoom(value, RoomFor(SelLength())));
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = static_cast<int>(Text().size());
}

void TCustomEdit::ClearSelection() {
  // With nothing selected, nothing changes and OnChange is not raised.
  if (SelLength() > 0) ReplaceRange(SelStart(), SelLength(), AnsiString());
}

void TCustomEdit::PasteText(const AnsiString& text) {
  if (!CanModify()) return;
  // One line: the paste ends at its first line break.
  const size_t end = text.find_first_of("\r\n");
  ReplaceRange(SelStart(), SelLength(), FitToRoom(text.substr(0, end), RoomFor(SelLength())));
}

AnsiString TCustomEdit::DisplayText() const {
  if (FPasswordChar == 0) return Text();
  const AnsiString& text = Text();
  const int cp = TextCodePage();
  size_t count = 0;
  // Characters are counted, not bytes, so a two-byte character shows as one PasswordChar.
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(CharLengthAt(cp, text, i))) ++count;
  return AnsiString(count, FPasswordChar);
}

void TCustomEdit::MoveCaret(int pos, bool extend) {
  FCaret = CharStart(pos);
  // Only the caret is snapped. When extending, the anchor stays where it was.
  if (!extend) FAnchor = FCaret;
}

void TCustomEdit::SetUserText(const AnsiString& text, int caret) {
  const AnsiString cased = ApplyCharCase(text);
  // The comparison is made after casing. An unchanged text leaves Modified alone and raises
  // nothing; only the caret moves.
  if (cased == Text()) {
    MoveCaret(caret, false);
    return;
  }
  FUserCaret = caret;
  // FUserEditing is raised around the base SetText, so TextChanged reached from it places the
  // caret at FUserCaret and sets Modified.
  TFlagScope userEditing(FUserEditing);
  TWinControl::SetText(cased);
}

void TCustomEdit::ReplaceRange(int start, int length, const AnsiString& bytes) {
  const AnsiString& text = Text();
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  // Both start and length are clipped so the range lies inside the text.
  length = std::clamp(length, 0, static_cast<int>(text.size()) - start);
  AnsiString next = text.substr(0, static_cast<size_t>(start)) + bytes +
                    text.substr(static_cast<size_t>(start + length));
  // The caret lands after the inserted bytes. Replacing 2..4 of "abcdef" with "X" gives "abXef"
  // with the caret at 3.
  SetUserText(next, start + static_cast<int>(bytes.size()));
}

bool TCustomEdit::IsValidChar(char) const { return true; }

void TCustomEdit::InsertChar(const AnsiString& ch) {
  if (!CanModify()) return;
  // A character that does not fit is refused whole, never cut in two.
  if (static_cast<int64_t>(ch.size()) > RoomFor(SelLength())) return;
  ReplaceRange(SelStart(), SelLength(), ch);
}

void TCustomEdit::DeleteBackward() {
  if (!CanModify()) return;
  if (SelLength() > 0) {
    ReplaceRange(SelStart(), SelLength(), AnsiString());
  } else if (FCaret > 0) {
    // PrevCaretPos may be overridden to step over more than one character.
    const int from = PrevCaretPos(FCaret);
    ReplaceRange(from, FCaret - from, AnsiString());
  }
}

void TCustomEdit::DeleteForward() {
  if (!CanModify()) return;
  if (SelLength() > 0) {
    ReplaceRange(SelStart(), SelLength(), AnsiString());
  } else if (FCaret < static_cast<int>(Text().size())) {
    ReplaceRange(FCaret, NextCaretPos(FCaret) - FCaret, AnsiString());
  }
}

// Stepping back from a character end reaches its start: with a two-byte character at 2..4, pos 4
// gives CharStart(3) = 2.
int TCustomEdit::PrevCaretPos(int pos) const { return pos <= 0 ? 0 : CharStart(pos - 1); }

int TCustomEdit::NextCaretPos(int pos) const {
  const AnsiString& text = Text();
  if (pos >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  // A pos inside a character is first snapped to the character's start, then moved past the whole
  // character.
  const int start = CharStart(pos);
  return start + CharLengthAt(TextCodePage(), text, static_cast<size_t>(start));
}

int TCustomEdit::HomeCaretPos(int) const { return 0; }

int TCustomEdit::EndCaretPos(int) const { return static_cast<int>(Text().size()); }

bool TCustomEdit::EditKeyDown(uint16_t, TShiftState) { return false; }

bool TCustomEdit::EditControlChar(char) { return false; }

int TCustomEdit::PosFromPoint(int x, int) const {
  const AnsiString& text = Text();
  const int cp = TextCodePage();
  int left = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = static_cast<size_t>(CharLengthAt(cp, text, i));
    // With a password character each character is measured as that one character, matching what is
    // drawn.
    const int w = FPasswordChar != 0 ? TextWidthOf(*Font(), std::string_view(&FPasswordChar, 1))
                                     : TextWidthOf(*Font(), std::string_view(text).substr(i, len));
    // A character whose left half contains x ends the walk. With w 7 the split is (7+1)/2 = 4, so
    // x 3 puts the caret before the character and x 4 after it.
    if (x < left + (w + 1) / 2) break;
    left += w;
    i += len;
  }
  return static_cast<int>(i);
}

void TCustomEdit::DoEnter() {
  // The whole text is selected before the base DoEnter runs.
  if (FAutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
  // A lead byte still waiting for its trail byte is dropped when focus leaves.
  FPendingLead = 0;
  TWinControl::DoExit();
}

void TCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The base class (OnKeyDown) may zero the key to consume it.
  if (key == 0) return;
  const bool extend = shift.Contains(ssShift);
  const bool ctrl = shift.Contains(ssCtrl);
  const bool alt = shift.Contains(ssAlt);
  switch (key) {
    case VK_LEFT:
      FPendingLead = 0;
      // Without Shift, a selection collapses to its start instead of the caret moving.
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(PrevCaretPos(FCaret), extend);
      return;
    case VK_RIGHT:
      FPendingLead = 0;
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(NextCaretPos(FCaret), extend);
      return;
    case VK_HOME:
      FPendingLead = 0;
      MoveCaret(HomeCaretPos(FCaret), extend);
      return;
    case VK_END:
      FPendingLead = 0;
      MoveCaret(EndCaretPos(FCaret), extend);
      return;
    case VK_DELETE:
      FPendingLead = 0;
      DeleteForward();
      return;
    default:
      break;
  }
  // Ctrl+A with Alt held falls through to EditKeyDown.
  if (key == 'A' && ctrl && !alt) {
    FPendingLead = 0;
    SelectAll();
    return;
  }
  // Zeroing the key reports that EditKeyDown used it.
  if (EditKeyDown(key, shift)) key = 0;
}

void TCustomEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == 0) return;
  TypeByte(key);
}

void TCustomEdit::TypeByte(char key) {
  const auto byte = static_cast<unsigned char>(key);
  if (FPendingLead != 0) {
    const char lead = FPendingLead;
    FPendingLead = 0;
    // A byte of 0x40 or more completes the held lead byte into one two-byte character.
    if (byte >= 0x40) {
      InsertChar(AnsiString{lead, key});
      return;
    }
    // Not a trail byte: the held lead byte is dropped and this byte stands
    // on its own.
  }
  // Byte 8 is Backspace.
  if (byte == 8) {
    DeleteBackward();
    return;
  }
  // The remaining control bytes and 0x7F go to EditControlChar, which a descendant may use; its
  // result is not needed here.
  if (byte < 0x20 || byte == 0x7F) {
    EditControlChar(key);
    return;
  }
  if (!IsValidChar(key)) return;
  if (IsDBCSLeadByteEx(TextCodePage(), byte)) {
    // A lead byte is held only when the text may change, so ReadOnly never leaves one pending.
    if (CanModify()) FPendingLead = key;
    return;
  }
  InsertChar(AnsiString(1, key));
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  FPendingLead = 0;
  // Shift extends the selection from the anchor to the clicked boundary.
  MoveCaret(PosFromPoint(x, y), shift.Contains(ssShift));
}

// ---- Class records ----
// TCustomEdit publishes nothing of its own.

const TClass& TCustomEdit::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomEdit>().Build();
  return record;
}

const TClass& TEdit::StaticClass() {
  // Built once on first call. The Default values agree with the constructor (TabStop true,
  // ParentColor false) and with the field initialisers (AutoSelect true, CharCase ecNormal,
  // MaxLength 0, PasswordChar 0, ReadOnly false).
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TEdit> b;
    TControl::PublishInherited<TEdit>(b, published::Anchors);
    b.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
    b.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
    TControl::PublishInherited<TEdit>(b, published::Color, published::Enabled, published::Font);
    // The explicit type record gives ImeName the type name TImeName instead of a plain string
    // type.
    b.Property("ImeName", &TEdit::ImeName, &TEdit::SetImeName, ImeNameTypeInfo());
    b.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
    TControl::PublishInherited<TEdit>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TEdit>(b, published::ParentFont, published::ParentShowHint);
    b.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(char(0));
    TControl::PublishInherited<TEdit>(b, published::PopupMenu);
    b.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
    TControl::PublishInherited<TEdit>(b, published::ShowHint, published::TabOrder);
    TControl::PublishInherited<TEdit>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TEdit>(b, published::Text, published::Visible);
    b.Property("OnChange", &TEdit::OnChange, &TEdit::SetOnChange);
    TControl::PublishInherited<TEdit>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                      published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                      published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                      published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
