/*
 * An edit control that keeps its text shaped by an edit mask held in FMask. The control's raw text
 * is the masked form with literals and blanks in place, while Text returns the form the mask
 * saves. Each editing primitive copies the text and selection into a TMaskEditState, lets FMask
 * change that state, and writes it back through Commit. With no mask, every override hands over to
 * TCustomEdit. The class records publish the properties in an order chosen so that a stored mask
 * is set before the stored text.
 */
#include "platform/vcl/Mask.h"

#include <string>

#include "platform/vcl/ClassBuilder.h"

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

// ---- The mask ----

void TCustomMaskEdit::SetEditMask(const AnsiString& value) {
  // Setting the same mask again returns here, so the text is not reshaped.
  if (value == FMask.EditMask()) return;
  TEditMaskInfo next(value, FormatSettings, TextCodePage());
  // Carried over with literals and blanks in place, so that each character
  // keeps its position whatever the save-literals field says.
  const AnsiString carried = FMask.IsMasked() ? FMask.SavedText(EditText(), true) : EditText();
  const AnsiString shown = next.PlaceText(carried);
  // FMask is replaced only after carried has been read through the old mask. Doing it first would
  // read the old text through the new mask.
  FMask = std::move(next);
  // The base SetText is called because shown is already in masked form; this class's SetText would
  // place it into the mask a second time.
  TCustomEdit::SetText(shown);
}

void TCustomMaskEdit::FontChanged() {
  TCustomEdit::FontChanged();
  // A font of another character set changes which bytes pair up.
  if (FMask.IsMasked() && TextCodePage() != FMask.CodePage()) {
    const AnsiString carried = FMask.SavedText(EditText(), true);
    // The same mask string is parsed again for the new code page, and the carried text is placed
    // into the result.
    FMask = TEditMaskInfo(FMask.EditMask(), FormatSettings, TextCodePage());
    TCustomEdit::SetText(FMask.PlaceText(carried));
  }
}

// ---- Texts ----

AnsiString TCustomMaskEdit::Text() const {
  // This one-argument call is not forced to keep literals and blanks, unlike the carried text in
  // SetEditMask.
  return FMask.IsMasked() ? FMask.SavedText(EditText()) : EditText();
}

void TCustomMaskEdit::SetText(const AnsiString& text) {
  TCustomEdit::SetText(FMask.IsMasked() ? FMask.PlaceText(text) : text);
}

// Under a mask, the maximum length comes from the mask and the stored MaxLength is ignored.
int TCustomMaskEdit::MaxLength() const { return FMask.IsMasked() ? FMask.Length() : TCustomEdit::MaxLength(); }

// ---- Checking ----

void TCustomMaskEdit::ValidateEdit() {
  if (!FMask.IsMasked()) return;
  const int blank = FMask.FirstRequiredBlank(EditText());
  // A negative result means every required position holds a character.
  if (blank < 0) return;
  // The caret is moved to the empty position before the throw. The message counts from 1, so blank
  // 2 reads "position 3".
  SetSelStart(blank);
  throw EDBEditError("Invalid input value: position " + std::to_string(blank + 1) + " of \"" + EditText() +
                     "\" needs a character (edit mask \"" + FMask.EditMask() + "\")" +
                     (Name().empty() ? AnsiString() : " in " + Name()));
}

void TCustomMaskEdit::DoExit() {
  // An edit that is being hidden or disabled cannot keep the focus: raising
  // there would leave the focus on a control that may not have it.
  if (FMask.IsMasked() && !ComponentState().Contains(csDesigning) && CanFocus()) ValidateEdit();
  TCustomEdit::DoExit();
}

// ---- Editing primitives ----

TMaskEditState TCustomMaskEdit::State() const {
  TMaskEditState state;
  state.EditText = EditText();
  state.SelStart = SelStart();
  state.SelLength = SelLength();
  return state;
}

// Only the text and the caret position are written back; the selection length in state is not
// passed.
void TCustomMaskEdit::Commit(const TMaskEditState& state) { SetUserText(state.EditText, state.SelStart); }

void TCustomMaskEdit::InsertChar(const AnsiString& ch) {
  if (!FMask.IsMasked()) return TCustomEdit::InsertChar(ch);
  if (!CanModify()) return;
  TMaskEditState state = State();
  // Nothing is committed when TypeChar refuses the character, so a rejected keystroke leaves the
  // text unchanged.
  if (FMask.TypeChar(state, ch)) Commit(state);
}

void TCustomMaskEdit::DeleteBackward() {
  if (!FMask.IsMasked()) return TCustomEdit::DeleteBackward();
  if (!CanModify()) return;
  TMaskEditState state = State();
  FMask.DeleteBack(state);
  Commit(state);
}

void TCustomMaskEdit::DeleteForward() {
  if (!FMask.IsMasked()) return TCustomEdit::DeleteForward();
  if (!CanModify()) return;
  TMaskEditState state = State();
  FMask.DeleteForward(state);
  Commit(state);
}

void TCustomMaskEdit::TypeAll(TMaskEditState& state, std::string_view text) const {
  // Only the text up to the first CR or LF is typed. For example, "12\r\n34" types "1" and then
  // "2".
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  size_t i = 0;
  while (i < line.size()) {
    // The text is stepped through by character length in the mask's code page, so a multibyte
    // character reaches TypeChar whole.
    const size_t length = static_cast<size_t>(CharLengthAt(FMask.CodePage(), line, i));
    FMask.TypeChar(state, line.substr(i, length));  // a refused character is skipped
    i += length;
  }
}

void TCustomMaskEdit::PasteText(const AnsiString& text) {
  if (!FMask.IsMasked()) return TCustomEdit::PasteText(text);
  if (!CanModify()) return;
  TMaskEditState state = State();
  TypeAll(state, text);
  Commit(state);
}

void TCustomMaskEdit::SetSelText(const AnsiString& value) {
  if (!FMask.IsMasked()) return TCustomEdit::SetSelText(value);
  TMaskEditState state = State();
  // The selection is blanked first, and then the new text is typed from its start.
  if (state.SelLength > 0) FMask.DeleteForward(state);  // blanks the selection
  TypeAll(state, value);
  Commit(state);
}

void TCustomMaskEdit::ClearSelection() {
  if (!FMask.IsMasked()) return TCustomEdit::ClearSelection();
  TMaskEditState state = State();
  // An empty selection has nothing to blank, so nothing is committed.
  if (state.SelLength == 0) return;
  FMask.DeleteForward(state);
  Commit(state);
}

// The caret moves keep to the current text: a state with the caret at pos.
int TCustomMaskEdit::PrevCaretPos(int pos) const {
  if (!FMask.IsMasked()) return TCustomEdit::PrevCaretPos(pos);
  // Each caret helper builds a state with the caret at pos and no selection, and reads back only
  // SelStart.
  TMaskEditState state{EditText(), pos, 0};
  FMask.CaretLeft(state);
  return state.SelStart;
}

int TCustomMaskEdit::NextCaretPos(int pos) const {
  if (!FMask.IsMasked()) return TCustomEdit::NextCaretPos(pos);
  TMaskEditState state{EditText(), pos, 0};
  FMask.CaretRight(state);
  return state.SelStart;
}

int TCustomMaskEdit::HomeCaretPos(int pos) const {
  if (!FMask.IsMasked()) return TCustomEdit::HomeCaretPos(pos);
  TMaskEditState state{EditText(), pos, 0};
  FMask.CaretHome(state);
  return state.SelStart;
}

int TCustomMaskEdit::EndCaretPos(int pos) const {
  if (!FMask.IsMasked()) return TCustomEdit::EndCaretPos(pos);
  TMaskEditState state{EditText(), pos, 0};
  FMask.CaretEnd(state);
  return state.SelStart;
}

// ---- Class records ----

const TClass& TCustomMaskEdit::StaticClass() {
  // The function-local static builds the record once, on the first call.
  static const TClass& record = TClassBuilder<TCustomMaskEdit>().Build();
  return record;
}

const TClass& TMaskEdit::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    // TEdit's set and EditMask, in the same (alphabetical) order: the mask
    // comes before the text, so a resource's text is placed into its mask.
    TClassBuilder<TMaskEdit> b;
    TControl::PublishInherited<TMaskEdit>(b, published::Anchors);
    b.Property("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect).Default(true);
    b.Property("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase).Default(ecNormal);
    TControl::PublishInherited<TMaskEdit>(b, published::Color);
    b.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
    TControl::PublishInherited<TMaskEdit>(b, published::Enabled, published::Font);
    b.Property("ImeName", &TMaskEdit::ImeName, &TMaskEdit::SetImeName, ImeNameTypeInfo());
    // IsMaxLengthStored decides whether MaxLength is written out at all, in addition to the
    // default of 0.
    b.Property("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength)
        .Default(0)
        .Stored(&TCustomMaskEdit::IsMaxLengthStored);
    TControl::PublishInherited<TMaskEdit>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TMaskEdit>(b, published::ParentFont, published::ParentShowHint);
    b.Property("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar).Default(char(0));
    TControl::PublishInherited<TMaskEdit>(b, published::PopupMenu);
    b.Property("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly).Default(false);
    TControl::PublishInherited<TMaskEdit>(b, published::ShowHint, published::TabOrder);
    TControl::PublishInherited<TMaskEdit>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TMaskEdit>(b, published::Text, published::Visible);
    b.Property("OnChange", &TMaskEdit::OnChange, &TMaskEdit::SetOnChange);
    TControl::PublishInherited<TMaskEdit>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                          published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                          published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                          published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

// Calling each StaticClass builds that record if it has not been built yet, before both records
// are registered.
void RegisterMaskClasses() { RegisterClasses({&TCustomMaskEdit::StaticClass(), &TMaskEdit::StaticClass()}); }
