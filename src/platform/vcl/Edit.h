// The one-line edit and the editing rules its descendants (memo, mask edit,
// spin edit, a combo box's editable part) build on. Text is bytes of a
// double-byte code page (GBK as designed, see EditCodePage): every length,
// offset and limit counts bytes without ever splitting a double-byte
// character. Code against user: setting Text by code raises OnChange when
// it really changes; typing, pasting and deleting raise it as the user
// would see.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/StdCtrlsTypes.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)

// The edits' ImeName: a string with the type name "TImeName".
const TTypeInfo& ImeNameTypeInfo();

// A one-line text the user edits. Positions (SelStart, the caret) are byte
// offsets in Text; they never fall inside a double-byte character.
//
// User input (KeyPress, KeyDown, mouse) goes through the editing primitives
// below, which descendants override: a mask edit types over mask positions
// and skips literals, a spin edit filters its keys. Keys:
// - a printable byte: a single-byte character is inserted at once; a lead
//   byte is held until the next byte: a trail byte (>= 0x40) completes the
//   character, which is inserted whole; any other byte drops the held lead
//   byte and is handled by itself. IsValidChar sees the first byte of each
//   character (a spin edit refuses lead bytes that way).
// - Backspace (character 8) and Delete (VK_DELETE) remove the selection or
//   one whole character.
// - Left/Right/Home/End move the caret by whole characters; with Shift they
//   extend the selection from the anchor. Left/Right without Shift on a
//   selection collapse it to its start/end.
// - Ctrl+A selects everything.
// - ReadOnly refuses every change and keeps the caret moves.
// Enter, Esc and Tab are left to the form (default and cancel buttons,
// focus moves).
class TCustomEdit : public TWinControl {
  KULR_CLASS(TCustomEdit, TWinControl)

  // The sunken field, the text, and when focused the selection or caret.
  void PaintOn(TCanvas& canvas) override;
  explicit TCustomEdit(TComponent* owner);

  // By code: the text is set whole, never cut to MaxLength (as on the
  // original), after CharCase is applied; the caret goes to 0 with nothing
  // selected, Modified is cleared, and OnChange is raised when the text
  // really changed (setting the same text raises nothing).
  void SetText(const AnsiString& text) override;

  // The most bytes the user can type or paste; 0: no limit. Setting a
  // smaller limit keeps a longer text. EInvalidOperation when negative.
  int MaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Selects the whole text when the edit is focused by the keyboard or by
  // SetFocus (a click then puts the caret where it was pressed).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  // Upper- or lower-cases ASCII letters (never a trail byte) of the text
  // now and of everything set or typed later; the change raises OnChange.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  // Shown for every character instead of it; 0: the text itself.
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char value) { FPasswordChar = value; }
  // The input method's name: stored only.
  const AnsiString& ImeName() const { return FImeName; }
  void SetImeName(const AnsiString& value) { FImeName = value; }
  // Set by every user change, cleared by SetText.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  // ---- Selection (byte offsets) ----
  // The start of the selection, or the caret. Setting it moves the caret
  // there (snapped back to the start of a double-byte character, clipped to
  // the text) and selects nothing.
  int SelStart() const;
  void SetSelStart(int value);
  // Setting it selects from SelStart on (the end is snapped forward to the
  // end of a double-byte character and clipped to the text; negative: 0).
  int SelLength() const;
  void SetSelLength(int value);
  AnsiString SelText() const;
  // Replaces the selection as a paste would: the text is cut to MaxLength
  // at a character boundary; raises OnChange when the text changed.
  void SetSelText(const AnsiString& value);
  void SelectAll();
  void ClearSelection();
  // What a paste of text does: the part up to the first line break, cut to
  // MaxLength at a character boundary, replaces the selection. ReadOnly
  // refuses it.
  virtual void PasteText(const AnsiString& text);

  // The text as drawn (PasswordChar once per character).
  AnsiString DisplayText() const;
  // The lead byte typed and waiting for its trail byte; 0 when none.
  char PendingLeadByte() const { return FPendingLead; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& handler) { FOnChange = handler; }

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  // A left press puts the caret at the nearest character boundary (Shift
  // extends the selection).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  // Raises OnChange; descendants override it (and call it to raise).
  virtual void Change();
  void TextChanged() override;

  // ---- Editing primitives (user input only; code never goes through them) ----
  // Whether the user may change the text now: not ReadOnly.
  virtual bool CanModify() const { return !FReadOnly; }
  // Whether the first byte of a typed character is taken at all.
  virtual bool IsValidChar(char key) const;
  // A whole typed character (one or two bytes): replaces the selection at
  // the caret, the caret after it. Refused whole (nothing changes) when the
  // text would pass MaxLength.
  virtual void InsertChar(const AnsiString& ch);
  // Backspace: the selection, else from PrevCaretPos to the caret (the
  // whole character before it).
  virtual void DeleteBackward();
  // Delete: the selection, else from the caret to NextCaretPos.
  virtual void DeleteForward();
  // The caret one character to the left or right of pos (a mask edit skips
  // literals here); pos itself at either end.
  virtual int PrevCaretPos(int pos) const;
  virtual int NextCaretPos(int pos) const;
  // Home and End targets (a memo keeps to the caret's line).
  virtual int HomeCaretPos(int pos) const;
  virtual int EndCaretPos(int pos) const;
  // A key KeyDown did not handle (after OnKeyDown): a memo takes Up/Down,
  // Enter and Tab here. Returns true when it used the key.
  virtual bool EditKeyDown(uint16_t key, TShiftState shift);
  // A control character KeyPress did not handle (Enter, Tab...): a memo
  // inserts line breaks and tabs here. Returns true when it used it.
  virtual bool EditControlChar(char key);
  // The byte offset nearest to the client point (x, y).
  virtual int PosFromPoint(int x, int y) const;

  // ---- Helpers for the primitives ----
  // The caret and the selection's other end.
  int CaretIndex() const { return FCaret; }
  int AnchorIndex() const { return FAnchor; }
  // Moves the caret to pos (snapped to a character start); extend keeps
  // the anchor (selecting between), otherwise the anchor follows.
  void MoveCaret(int pos, bool extend);
  // Commits a user edit: the whole new text (CharCase applied) with the
  // caret at caret and nothing selected; sets Modified and raises OnChange
  // when the text changed. Never cut to MaxLength: callers check first.
  void SetUserText(const AnsiString& text, int caret);
  // Replaces [start, start + length) with bytes as a user edit.
  void ReplaceRange(int start, int length, const AnsiString& bytes);
  // How many bytes may still be added when `removing` bytes go: INT_MAX
  // without a limit, never negative.
  int RoomFor(int removing) const;
  // The code page of the text (EditCodePage of the font).
  int TextCodePage() const;
  // Character structure of the current text at byte pos.
  int CharStart(int pos) const;  // start of the character containing pos
  int CharEnd(int pos) const;    // end of the character containing pos
  // The longest prefix of bytes made of whole characters that fits room.
  AnsiString FitToRoom(const AnsiString& bytes, int room) const;
  // CharCase applied to text.
  AnsiString ApplyCharCase(const AnsiString& text) const;

private:
  void TypeByte(char key);

  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  TEditCharCase FCharCase = ecNormal;
  char FPasswordChar = 0;
  AnsiString FImeName;
  bool FModified = false;
  int FCaret = 0;
  int FAnchor = 0;
  char FPendingLead = 0;
  bool FUserEditing = false;  // SetUserText is running
  int FUserCaret = 0;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
  KULR_CLASS(TEdit, TCustomEdit)
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};
