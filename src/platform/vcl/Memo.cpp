/*
 * A multi-line edit whose content is one text string with line breaks in it. TMemoStrings presents
 * that text as a TStrings list: it splits the text into lines on demand, caches the split, and
 * writes each change back as the whole text joined with CR LF. LineStart, LineOf and LineEnd scan
 * the text with BreakAt, and caret positions, Up/Down keys and mouse hits are worked out on top of
 * them. Returns and tabs are taken as typed input only when FWantReturns or FWantTabs is set.
 */
#include "platform/vcl/Memo.h"

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

namespace {

// Every line ends with CR LF, so that an empty last line survives the trip
// through the text (a memo's lines [""] are the text "\r\n", not "").
AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

// The lines of a memo as a view of its text: every change rewrites the
// memo's text; inside BeginUpdate/EndUpdate the lines are held and written
// once at the end.
class TCustomMemo::TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo& memo) : FMemo(memo) {}

  AnsiString Get(int index) const override {
    CheckIndex(index);
    // While an update is held, Current returns the held lines; otherwise it returns the cached
    // split of the memo's text.
    return Current()[static_cast<size_t>(index)];
  }
  int GetCount() const override { return static_cast<int>(Current().size()); }

  void Put(int index, const AnsiString& s) override {
    CheckIndex(index);
    std::vector<AnsiString> lines = Current();
    // An unchanged line returns here, so Changing and Changed are not raised.
    if (lines[static_cast<size_t>(index)] == s) return;
    lines[static_cast<size_t>(index)] = s;
    Store(std::move(lines));
  }
  void Insert(int index, const AnsiString& s) override {
    CheckIndex(index, true);
    std::vector<AnsiString> lines = Current();
    lines.insert(lines.begin() + index, s);
    Store(std::move(lines));
  }
  void Delete(int index) override {
    CheckIndex(index);
    std::vector<AnsiString> lines = Current();
    lines.erase(lines.begin() + index);
    Store(std::move(lines));
  }
  void Clear() override {
    // Clearing an already empty list raises no change notifications.
    if (GetCount() == 0) return;
    Store({});
  }

protected:
  void SetUpdateState(bool updating) override {
    if (updating) {
      // A snapshot is taken at the start of the update, and later edits go only into FHeldLines.
      FHeldLines = Current();
      FHeld = true;
      return;
    }
    FHeld = false;
    // When the update ends, a single SetText writes the held lines joined with CR LF, even if no
    // line changed.
    FMemo.SetText(JoinLines(FHeldLines));
    FHeldLines.clear();
  }

private:
  const std::vector<AnsiString>& Current() const {
    if (FHeld) return FHeldLines;
    // The text is split again only when it differs from the text last split, so repeated Get calls
    // on unchanged text do not rescan it.
    if (!FCacheValid || FCacheText != FMemo.Text()) {
      FCacheText = FMemo.Text();
      // Empty text gives zero lines, not one empty line.
      FCacheLines = FCacheText.empty() ? std::vector<AnsiString>{} : SplitLines(FCacheText, false);
      FCacheValid = true;
    }
    return FCacheLines;
  }
  void Store(std::vector<AnsiString> lines) {
    // Changing and Changed fire around every store, including while the lines are held.
    Changing();
    if (FHeld)
      FHeldLines = std::move(lines);
    else
      FMemo.SetText(JoinLines(lines));
    Changed();
  }

  TCustomMemo& FMemo;
  bool FHeld = false;
  std::vector<AnsiString> FHeldLines;
  // These fields are mutable because Current is const yet refreshes the cache.
  mutable bool FCacheValid = false;
  mutable AnsiString FCacheText;
  mutable std::vector<AnsiString> FCacheLines;
};

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), FLines(new TMemoStrings(*this)) {
  SetBounds(0, 0, 185, 89);
}

// The memo owns FLines, which was created in the constructor.
TCustomMemo::~TCustomMemo() { delete FLines; }

TStrings* TCustomMemo::Lines() const { return FLines; }

void TCustomMemo::SetLines(TStrings* lines) {
  // A null list is refused with an exception that names the memo.
  if (lines == nullptr) throw EInvalidOperation(Describe(this) + ".Lines: no list given");
  FLines->Assign(*lines);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  CheckEnum(this, "ScrollBars", value, ssBoth);
  FScrollBars = value;
}

int TCustomMemo::LineStart(int line) const {
  // Past the last line: the last line's start.
  const AnsiString& text = Text();
  int current = 0;
  size_t start = 0;
  size_t i = 0;
  while (current < line && i < text.size()) {
    if (size_t b = BreakAt(text, i)) {
      i += b;
      start = i;
      ++current;
    } else {
      ++i;
    }
  }
  return static_cast<int>(start);
}

int TCustomMemo::LineOf(int pos) const {
  const AnsiString& text = Text();
  int line = 0;
  size_t i = 0;
  while (i < text.size() && static_cast<int>(i) < pos) {
    if (size_t b = BreakAt(text, i)) {
      if (static_cast<int>(i + b) > pos) break;  // inside the break: still this line
      i += b;
      ++line;
    } else {
      ++i;
    }
  }
  return line;
}

int TCustomMemo::LineEnd(int pos) const {
  const AnsiString& text = Text();
  // From the start of pos's line, the scan runs to the first break or the end of the text, and the
  // break itself is excluded. For "ab\r\ncd" and pos 1, the result is 2.
  size_t i = static_cast<size_t>(LineStart(LineOf(pos)));
  while (i < text.size() && BreakAt(text, i) == 0) ++i;
  return static_cast<int>(i);
}

TPoint TCustomMemo::CaretPos() const {
  const int line = LineOf(CaretIndex());
  // The column is the byte offset from the start of the line.
  return Point(CaretIndex() - LineStart(line), line);
}

void TCustomMemo::SetCaretPos(TPoint pos) {
  // Text that ends in a break has one more, empty, line. For "ab\r\n", LineOf(4) is 1.
  const int lastLine = LineOf(static_cast<int>(Text().size()));
  const int line = std::clamp(pos.Y, 0, lastLine);
  const int start = LineStart(line);
  const int end = LineEnd(start);
  // X is clamped to the line's length, so a column past the end lands at the end of the line. The
  // caret is moved with false here, where Up/Down pass the Shift state.
  MoveCaret(start + std::clamp(pos.X, 0, end - start), false);
}

void TCustomMemo::PasteText(const AnsiString& text) {
  if (!CanModify()) return;
  // The whole pasted text, breaks included, is trimmed by FitToRoom to the room left once the
  // selection is removed.
  ReplaceRange(SelStart(), SelLength(), FitToRoom(text, RoomFor(SelLength())));
}

// TWinControl::DoEnter is called directly, so TCustomEdit::DoEnter is not run for a memo.
void TCustomMemo::DoEnter() { TWinControl::DoEnter(); }

int TCustomMemo::HomeCaretPos(int pos) const { return LineStart(LineOf(pos)); }

int TCustomMemo::EndCaretPos(int pos) const { return LineEnd(pos); }

int TCustomMemo::PrevCaretPos(int pos) const {
  // A CR LF pair is one step.
  const AnsiString& text = Text();
  // After "ab\r\n", a caret at 4 steps back to 2 instead of landing between the CR and the LF.
  if (pos >= 2 && text.compare(static_cast<size_t>(pos - 2), 2, "\r\n") == 0) return pos - 2;
  return TCustomEdit::PrevCaretPos(pos);
}

int TCustomMemo::NextCaretPos(int pos) const {
  const AnsiString& text = Text();
  // Only a two-byte break is jumped as a pair; anything else takes the base step.
  if (pos >= 0 && BreakAt(text, static_cast<size_t>(pos)) == 2) return pos + 2;
  return TCustomEdit::NextCaretPos(pos);
}

bool TCustomMemo::EditKeyDown(uint16_t key, TShiftState shift) {
  const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (key == VK_UP || key == VK_DOWN) {
    const TPoint caret = CaretPos();
    const int lastLine = LineOf(static_cast<int>(Text().size()));
    // On the first or last line the caret does not move, but the key is still reported as handled.
    const int line = std::clamp(caret.Y + (key == VK_UP ? -1 : 1), 0, lastLine);
    if (line != caret.Y) {
      const int start = LineStart(line);
      // The column is kept where the target line is long enough; otherwise the caret goes to that
      // line's end.
      MoveCaret(start + std::min(caret.X, LineEnd(start) - start), shift.Contains(ssShift));
    }
    return true;
  }
  // Taken here so that the form neither presses its default button nor
  // moves the focus; the character that follows inserts the break or tab.
  if (key == VK_RETURN && plain && FWantReturns) return true;
  if (key == VK_TAB && plain && FWantTabs) return true;
  return false;
}

bool TCustomMemo::EditControlChar(char key) {
  if (key == '\r' && FWantReturns) {
    // Return inserts the CR LF pair, matching the breaks JoinLines writes.
    InsertChar("\r\n");
    return true;
  }
  if (key == '\t' && FWantTabs) {
    InsertChar("\t");
    return true;
  }
  return false;
}

int TCustomMemo::PosFromPoint(int x, int y) const {
  // The lower bound of 1 keeps the division below from being by zero.
  const int lineHeight = std::max(1, LineHeightOf(*Font()));
  const int lastLine = LineOf(static_cast<int>(Text().size()));
  const int line = std::clamp(y / lineHeight, 0, lastLine);
  const int start = LineStart(line);
  const int end = LineEnd(start);
  const AnsiString& text = Text();
  const int cp = TextCodePage();
  int left = 0;
  int i = start;
  while (i < end) {
    const int len = CharLengthAt(cp, text, static_cast<size_t>(i));
    const int w = TextWidthOf(*Font(), std::string_view(text).substr(static_cast<size_t>(i), static_cast<size_t>(len)));
    // A click lands before a character when x is left of the character's middle. With left 10 and
    // w 7 the threshold is 14, so x 13 stays before the character and x 14 goes after it.
    if (x < left + (w + 1) / 2) break;
    left += w;
    i += len;
  }
  return i;
}

// ---- Class records ----
// TCustomMemo publishes nothing of its own.

const TClass& TCustomMemo::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomMemo>().Build();
  return record;
}

const TClass& TMemo::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TMemo> b;
    TControl::PublishInherited<TMemo>(b, published::Align, published::Anchors, published::Color, published::Enabled,
                                      published::Font);
    b.Property("ImeName", &TMemo::ImeName, &TMemo::SetImeName, ImeNameTypeInfo());
    // A streamed Lines value reaches the memo through SetLines and therefore through Assign.
    b.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
    b.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
    TControl::PublishInherited<TMemo>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TMemo>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu);
    b.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
    b.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
    TControl::PublishInherited<TMemo>(b, published::ShowHint, published::TabOrder);
    TControl::PublishInherited<TMemo>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TMemo>(b, published::Visible);
    b.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
    b.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
    b.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
    b.Property("OnChange", &TMemo::OnChange, &TMemo::SetOnChange);
    TControl::PublishInherited<TMemo>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                      published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                      published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                      published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
