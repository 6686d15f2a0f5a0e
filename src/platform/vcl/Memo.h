// The memo: a multi-line edit whose Lines are a view of its text. It edits
// by the rules of the one-line edit (bytes, double-byte characters whole);
// setting Text or Lines by code raises OnChange as the edit's Text does.
#pragma once

#include <cstdint>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/StdCtrlsTypes.h"

// A multi-line edit. Text holds the lines joined by CR LF (no break after
// the last line); Lines is a view of the same text: reading it splits the
// text, changing it rewrites the text (once per change, or once at the
// outermost EndUpdate, with one OnChange). A text ending in a line break
// has no empty last line in Lines, as the original platform counted.
// Enter inserts CR LF when WantReturns (the default) and is otherwise left
// to the form; Tab inserts a tab only with WantTabs. Up and Down move the
// caret between lines (to the same byte column, snapped to a character
// start); Home and End keep to the caret's line. Pasting keeps line breaks.
class TCustomMemo : public TCustomEdit {
  KULR_CLASS(TCustomMemo, TCustomEdit)

  void PaintOn(TCanvas& canvas) override;
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TStrings* Lines() const;
  // Copies lines (not null) into Lines.
  void SetLines(TStrings* lines);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value) { FWordWrap = value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  // The caret as X = byte offset in its line, Y = line index. Setting it
  // clips Y to the lines and X to the line, snapped to a character start.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint pos);

  void PasteText(const AnsiString& text) override;
  // A memo never selects everything on entry.
  void DoEnter() override;

protected:
  int HomeCaretPos(int pos) const override;
  int EndCaretPos(int pos) const override;
  bool EditKeyDown(uint16_t key, TShiftState shift) override;
  bool EditControlChar(char key) override;
  int PosFromPoint(int x, int y) const override;
  int PrevCaretPos(int pos) const override;
  int NextCaretPos(int pos) const override;

private:
  class TMemoStrings;
  friend class TMemoStrings;

  // Byte offset of the start of line `line` (clipped), and the line of pos.
  int LineStart(int line) const;
  int LineOf(int pos) const;
  int LineEnd(int pos) const;

  TMemoStrings* FLines = nullptr;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
  KULR_CLASS(TMemo, TCustomMemo)
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};
