// Sections: inner control classes; class records; construction; layout;
// properties; rows and sorting; bounds ordering on exit; saved value and job
// value; inner events; registration.
#include "components/SelectPnl.h"

#include <algorithm>
#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// The range/list layout subtracts a bevel: the group box has none of its
// own, so the inner panels' width of 1 is used.
constexpr int kBevelWidth = 1;
// Width and height of each square button in the panel; the layouts then read the buttons' own
// sizes.
constexpr int kButtonSize = 23;
constexpr int kEditHeight = 24;

// Separators of the saved value. Each row ends with kRowSep, a row's values are joined by
// kValueSep, and kFieldSep splits the kind, the flag and the range or row text (see SaveValue).
const char kRowSep = '\x04';
const char kValueSep = '\x01';
const char kFieldSep = '\x03';

// Default ChildHints, one per inner control, in the order ApplyHints uses.
const char* const kDefaultHints[] = {
    "用户自定输入方式",       "区间选择-起始信息", "区间选择-起始信息开窗",
    "区间选择-截止信息",      "区间选择-截止信息开窗", "多选-己选择的信息",
    "多选-信息开窗",          "多选-删除一笔信息", "多选-删除己选信息",
};

int TextWidth(const TFont& font, std::string_view text) { return GetTextMetrics().TextWidth(font, text); }
int TextHeight(const TFont& font, std::string_view text) { return GetTextMetrics().TextHeight(font, text); }

int RightOf(const TControl* c) { return c->Left() + c->Width(); }

// The word of a two-entry list for a layout; a missing entry 1 gives entry 0.
bool WordAt(const TStrings& words, int index, AnsiString& word) {
  if (words.Count() == 0) return false;
  // With a single entry, index 1 falls back to entry 0. An empty list leaves word untouched and
  // returns false, so the caller keeps the label's caption.
  word = words[std::min(index, words.Count() - 1)];
  return true;
}

AnsiString RemoveBlanks(std::string_view text) {
  AnsiString result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

int CountOccurrences(std::string_view text, std::string_view sign) {
  if (sign.empty()) return 0;
  int count = 0;
  // Counts non-overlapping matches, because each search restarts after the end of the last match.
  // An empty sign counts 0.
  for (size_t at = text.find(sign); at != std::string_view::npos; at = text.find(sign, at + sign.size())) ++count;
  return count;
}

std::vector<AnsiString> SplitAt(const AnsiString& text, const AnsiString& sign) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  // The last piece is always pushed. Text without the sign gives one piece, empty text gives one
  // empty piece, and "a|b|" split at "|" gives a, b and an empty string.
  for (size_t at = text.find(sign); at != AnsiString::npos; at = text.find(sign, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sign.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A float bound as typed under a mask with a "." literal: the integer part
// without its blanks, a ".", and the fractional digits by position (a blank
// before a digit is a 0, trailing blanks go), so "  1. 5" reads as 1.05,
// "1.5 " as 1.5 and an empty side as 0. Unreadable text reads 0.
double ReadFloatBound(const AnsiString& text) {
  const size_t dot = text.find('.');
  AnsiString whole = RemoveBlanks(Trim(dot == AnsiString::npos ? text : text.substr(0, dot)));
  AnsiString fraction = dot == AnsiString::npos ? AnsiString() : TrimRight(text.substr(dot + 1));
  std::replace(fraction.begin(), fraction.end(), ' ', '0');
  // A bare sign or an empty whole part gets a 0 so TryStrToFloat sees a number; "-. 5" becomes
  // "-0.05".
  if (whole.empty() || whole == "-" || whole == "+") whole += "0";
  if (fraction.empty()) fraction = "0";
  double value = 0;
  return TryStrToFloat(whole + "." + fraction, value) ? value : 0.0;
}

// Empty or unreadable text reads 0.
int64_t ReadWholeNumber(const AnsiString& text) {
  int64_t value = 0;
  return TryStrToInt64(text, value) ? value : 0;
}

template <class E>
void CheckEnum(E value, E last, const AnsiString& where) {
  // Rejects values below the first enumerator or above last, naming the property in the message.
  if (value < 0 || value > last)
    throw EConvertError(where + ": " + std::to_string(static_cast<int>(value)) + " is out of range");
}

}  // namespace

// ---- Inner control classes ----

void TPlimMaskEdit::Change() {
  // While FLockChange is set, text the panel puts in does not raise the edit's change handling.
  if (!FLockChange) TMaskEdit::Change();
}

void TPlimListView::LButtonDown(TShiftState shift, int x, int y) {
  // Takes focus before the click is handled; if focus does not land, the press is dropped.
  if (CanFocus()) SetFocus();
  if (Focused()) TListView::LButtonDown(shift, x, y);
}

bool TPlimListView::AddRow(const std::vector<AnsiString>& values) { return AddRows({values}); }

bool TPlimListView::AddRows(const std::vector<std::vector<AnsiString>>& rows) {
  // All rows are checked before any is added, so one empty row rejects the whole batch and leaves
  // the list unchanged.
  for (const std::vector<AnsiString>& values : rows)
    if (values.empty()) return false;
  try {
    {
      TUpdateScope update(*this);
      for (const std::vector<AnsiString>& values : rows) {
        const int n = static_cast<int>(values.size());
        // A row longer than the current columns adds columns. The caption uses the count after the
        // add, so the first column of an empty list is "Data1".
        while (Columns()->Count() < n) {
          TListColumn* column = Columns()->Add();
          column->SetCaption("Data" + IntToStr(static_cast<int32_t>(Columns()->Count())));
        }
        TListItem* item = Items()->Add();
        item->SetCaption(values[0]);
        for (int i = 1; i < n; ++i) item->SubItems()->Add(values[i]);
      }
      // Every row is padded with empty values up to the longest sub-item count, so all rows have
      // the same number of cells.
      int most = 0;
      for (int i = 0; i < Items()->Count(); ++i) most = std::max(most, Items()->Item(i)->SubItems()->Count());
      for (int i = 0; i < Items()->Count(); ++i) {
        TStrings* sub = Items()->Item(i)->SubItems();
        while (sub->Count() < most) sub->Add(AnsiString());
      }
      // The rows are complete only now: sort once with the whole comparison
      // (which takes the sort the update held back).
      if (SortType() != stNone) AlphaSort();
    }
    // Runs after the update scope closes, so the duplicate pass sees the sorted list; it removes
    // only neighbouring equal captions.
    if (auto* panel = dynamic_cast<TSelectPanel*>(Owner())) panel->RemoveDuplicates();
    if (FColumnsAutoSize) AutoSizeColumns();
    return true;
  } catch (...) {
    return false;
  }
}

void TPlimListView::ClearRows() { Items()->Clear(); }

void TPlimListView::AutoSizeColumns() {
  // A column's width is the width of "W" times the longest character count in it, caption
  // included: 8 pixels and 12 characters give 96.
  const int w = GetTextMetrics().TextWidth(*Font(), "W");
  for (int c = 0; c < Columns()->Count(); ++c) {
    TListColumn* column = Columns()->Items(c);
    size_t longest = column->Caption().size();
    for (int i = 0; i < Items()->Count(); ++i) {
      const TListItem* item = Items()->Item(i);
      // Column 0 is the item caption, and column c > 0 is sub-item c - 1, skipped for rows that
      // have fewer.
      if (c == 0) {
        longest = std::max(longest, item->Caption().size());
      } else if (c - 1 < item->SubItems()->Count()) {
        longest = std::max(longest, item->SubItems()->Get(c - 1).size());
      }
    }
    column->SetWidth(w * static_cast<int>(longest));
  }
}

// ---- Class records ----

const TClass& TPlimMaskEdit::StaticClass() {
  // Built once, on the first call, and shared by every later call.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TPlimMaskEdit> b;
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TPlimListView::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TPlimListView> b;
    b.Property("ColumnsAutoSize", &TPlimListView::ColumnsAutoSize, &TPlimListView::SetColumnsAutoSize)
        .Default(true);
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TPlimCheckBox::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TPlimCheckBox> b;
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TSelectPanel::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    using T = TSelectPanel;
    TClassBuilder<T> b;
    // Only the three keyboard events are published from the control base here.
    TControl::PublishInherited<T>(b, published::OnKeyDown, published::OnKeyUp, published::OnKeyPress);
    // Style before UserChoice before UseVertical: the reader applies them
    // in the order the form stores them, and the writer keeps this order.
    b.Property("Style", &T::Style, &T::SetStyle)
        .Default(sp_Range)
        .Property("ValueType", &T::ValueType, &T::SetValueType)
        .Default(vt_String)
        .Property("DateType", &T::DateType, &T::SetDateType)
        .Default(dt_NoneCare)
        .Property("DateSign", &T::DateSign, &T::SetDateSign)
        .Property("AutoChangeDateSite", &T::AutoChangeDateSite, &T::SetAutoChangeDateSite)
        .Default(true)
        .Property("BeginWords", &T::BeginWords, &T::SetBeginWords)
        .Property("FinalWords", &T::FinalWords, &T::SetFinalWords)
        .Property("HintWord", &T::HintWord, &T::SetHintWord)
        .Property("ChildHints", &T::ChildHints, &T::SetChildHints)
        .Property("UserChoice", &T::UserChoice, &T::SetUserChoice)
        .Default(true)
        .Property("EditMask", &T::EditMask, &T::SetEditMask)
        .Property("Discard", &T::Discard, &T::SetDiscard)
        .Property("UseDiscard", &T::UseDiscard, &T::SetUseDiscard)
        .Default(false)
        .Property("CanOpenWin", &T::CanOpenWin, &T::SetCanOpenWin)
        .Default(true)
        .Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex)
        .Default(int32_t{8})
        .Property("UseVertical", &T::UseVertical, &T::SetUseVertical)
        .Default(false)
        .Property("OtherWidth", &T::OtherWidth, &T::SetOtherWidth)
        .Default(int32_t{200})
        .Property("OtherHeight", &T::OtherHeight, &T::SetOtherHeight)
        .Default(int32_t{105})
        .Property("CheckDuplicate", &T::CheckDuplicate, &T::SetCheckDuplicate)
        .Default(cd_None)
        .Property("SortListBox", &T::SortListBox, &T::SetSortListBox)
        .Default(false)
        .Property("ColumnCaptions", &T::ColumnCaptions, &T::SetColumnCaptions)
        // The rows and columns come from the program, never from a form.
        .Property("Columns", &T::Columns, &T::SetColumns)
        .Stored(false)
        .Property("Items", &T::Items, &T::SetItems)
        .Stored(false)
        .Property("ShowColumnHeader", &T::ShowColumnHeader, &T::SetShowColumnHeader)
        .Default(false)
        .Property("HideSelection", &T::HideSelection, &T::SetHideSelection)
        .Default(false)
        .Property("ColumnsAutoSize", &T::ColumnsAutoSize, &T::SetColumnsAutoSize)
        .Default(true)
        .Event("OnOpenWinClick", &T::FOnOpenWinClick)
        .Event("OnClearClick", &T::FOnClearClick)
        .Event("OnDeleteClick", &T::FOnDeleteClick)
        .Event("OnTypeClick", &T::FOnTypeClick)
        .Event("OnStyleChanging", &T::FOnStyleChanging)
        .Event("OnStyleChange", &T::FOnStyleChange)
        .Event("OnItemSelect", &T::FOnItemSelect)
        .Event("OnItemChange", &T::FOnItemChange)
        .Event("OnItemChanging", &T::FOnItemChanging);
    b.Factory();
    return b.Build();
  }();
  return record;
}

// ---- Construction ----

TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner),
      FBeginWords(std::make_unique<TStringList>()),
      FFinalWords(std::make_unique<TStringList>()),
      FChildHints(std::make_unique<TStringList>()),
      FColumnCaptions(std::make_unique<TStringList>()) {
  // Default texts: the check box caption, and two entries per word list. Entry 0 serves the
  // one-row layout and entry 1 the two-row layout.
  FHintWord = "区间选择";
  FBeginWords->Add("起");
  FBeginWords->Add("起");
  FFinalWords->Add("止");
  FFinalWords->Add("止");
  for (const char* hint : kDefaultHints) FChildHints->Add(hint);
  // Runs before FBuilt is set, so the size handler does no layout while the inner controls are
  // still missing.
  SetBounds(Left(), Top(), 353, 45);

  // Handlers for the panel's own parts (areas, labels, buttons, check box) report the panel itself
  // as sender. inner() hooks up the edits and the list, which pass their own sender on.
  const TMouseEvent ownDown(this, &TSelectPanel::OwnMouseDown);
  const TMouseEvent ownUp(this, &TSelectPanel::OwnMouseUp);
  const TMouseMoveEvent ownMove(this, &TSelectPanel::OwnMouseMove);
  const TNotifyEvent ownClick(this, &TSelectPanel::OwnClick);
  const TNotifyEvent ownDblClick(this, &TSelectPanel::OwnDblClick);
  auto ownMouse = [&](TControl* c) {
    c->SetOnMouseDown(ownDown);
    c->SetOnMouseUp(ownUp);
    c->SetOnMouseMove(ownMove);
  };
  auto inner = [&](TWinControl* c) {
    c->SetOnClick(TNotifyEvent(this, &TSelectPanel::InnerClick));
    c->SetOnDblClick(TNotifyEvent(this, &TSelectPanel::InnerDblClick));
    c->SetOnMouseDown(TMouseEvent(this, &TSelectPanel::InnerMouseDown));
    c->SetOnMouseUp(TMouseEvent(this, &TSelectPanel::InnerMouseUp));
    c->SetOnMouseMove(TMouseMoveEvent(this, &TSelectPanel::InnerMouseMove));
    c->SetOnKeyDown(TKeyEvent(this, &TSelectPanel::InnerKeyDown));
    c->SetOnKeyUp(TKeyEvent(this, &TSelectPanel::InnerKeyUp));
    c->SetOnKeyPress(TKeyPressEvent(this, &TSelectPanel::InnerKeyPress));
  };
  auto f2Button = [&](TWinControl* parent, const char* name) {
    auto* button = NewObject<TF2Button>(this);
    button->SetName(name);
    button->SetParent(parent);
    button->SetFlat(true);
    // The buttons start with the current FGlyphIndex; SetGlyphIndex later changes all three range
    // and list buttons together.
    button->SetGlyphIndex(FGlyphIndex);
    button->SetBounds(button->Left(), button->Top(), kButtonSize, kButtonSize);
    button->SetNumGlyphs(1);
    button->SetOnClick(TNotifyEvent(this, &TSelectPanel::F2ButtonClick));
    ownMouse(button);
    return button;
  };
  auto area = [&](const char* name) {
    auto* panel = NewObject<TPanel>(this);
    panel->SetName(name);
    panel->SetParent(this);
    panel->SetBevelInner(bvNone);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(" ");
    panel->SetOnClick(ownClick);
    panel->SetOnDblClick(ownDblClick);
    ownMouse(panel);
    return panel;
  };
  auto label = [&](const char* name, const AnsiString& caption) {
    auto* l = NewObject<TLabel>(this);
    l->SetName(name);
    l->SetParent(pnRange);
    l->SetAutoSize(true);
    l->SetCaption(caption);
    l->SetOnClick(ownClick);
    l->SetOnDblClick(ownDblClick);
    ownMouse(l);
    return l;
  };
  auto edit = [&](const char* name) {
    auto* e = NewObject<TPlimMaskEdit>(this);
    e->SetName(name);
    e->SetParent(pnRange);
    e->SetHeight(kEditHeight);
    e->SetEditMask(AnsiString());
    e->SetText(AnsiString());
    inner(e);
    return e;
  };

  chkUserChoice = NewObject<TPlimCheckBox>(this);
  chkUserChoice->SetName("chkUserChoice");
  chkUserChoice->SetParent(this);
  chkUserChoice->SetBounds(16, 17, chkUserChoice->Width(), chkUserChoice->Height());
  chkUserChoice->SetCaption(FHintWord);
  // Checked at run time too: the field's default is True (see the header).
  chkUserChoice->SetChecked(FUserChoice);
  chkUserChoice->SetOnClick(TNotifyEvent(this, &TSelectPanel::CheckBoxClick));
  ownMouse(chkUserChoice);

  pnRange = area("pnRange");
  // Labels start with entry 1, the two-row word; the layout later picks the entry for the active
  // layout.
  lblBegin = label("lblBegin", FBeginWords->Get(1));
  edBegin = edit("edBegin");
  btnBegin = f2Button(pnRange, "btnBegin");
  lblFinal = label("lblFinal", FFinalWords->Get(1));
  edFinal = edit("edFinal");
  edFinal->SetHeight(edBegin->Height());
  btnFinal = f2Button(pnRange, "btnFinal");

  pnList = area("pnList");
  btnList = f2Button(pnList, "btnList");
  btnList->SetAutoAlign(false);
  btnDelete = NewObject<TGSpeedButton>(this);
  btnDelete->SetName("btnDelete");
  btnDelete->SetParent(pnList);
  btnDelete->SetFlat(true);
  btnDelete->SetGlyphIndex(47);
  btnDelete->SetNumGlyphs(1);
  btnDelete->SetBounds(0, 0, kButtonSize, kButtonSize);
  btnDelete->SetOnClick(TNotifyEvent(this, &TSelectPanel::DeleteClick));
  ownMouse(btnDelete);
  btnClear = NewObject<TGSpeedButton>(this);
  btnClear->SetName("btnClear");
  btnClear->SetParent(pnList);
  btnClear->SetFlat(true);
  btnClear->SetGlyphIndex(4);
  btnClear->SetNumGlyphs(2);
  btnClear->SetBounds(0, 0, kButtonSize, kButtonSize);
  btnClear->SetOnClick(TNotifyEvent(this, &TSelectPanel::ClearClick));
  ownMouse(btnClear);

  ListBox = NewObject<TPlimListView>(this);
  ListBox->SetName("ListBox");
  ListBox->SetParent(pnList);
  ListBox->SetViewStyle(vsReport);
  ListBox->SetMultiSelect(true);
  ListBox->SetRowSelect(true);
  ListBox->SetShowColumnHeaders(false);
  ListBox->SetReadOnly(true);
  ListBox->SetHideSelection(false);
  // Starts unsorted; SortListBox and CheckDuplicate turn sorting on.
  ListBox->SetSortType(stNone);
  ListBox->SetCursor(crHandPoint);
  ListBox->SetParentFont(true);
  inner(ListBox);
  ListBox->SetOnSelectItem(TLVSelectItemEvent(this, &TSelectPanel::ListSelectItem));
  ListBox->SetOnChange(TLVChangeEvent(this, &TSelectPanel::ListChange));
  ListBox->SetOnChanging(TLVChangingEvent(this, &TSelectPanel::ListChanging));
  ListBox->SetOnColumnClick(TLVColumnClickEvent(this, &TSelectPanel::ListColumnClick));
  // Every AlphaSort goes through CompareRows, so sorting follows the column and direction set by
  // header clicks.
  ListBox->SetOnCompare(TLVCompareEvent(this, &TSelectPanel::ListCompare));

  // Hooked after the lists are filled, so the defaults above cause no layout.
  FBeginWords->OnChange = [this](TStrings& s) { WordsChanged(s); };
  FFinalWords->OnChange = [this](TStrings& s) { WordsChanged(s); };
  FChildHints->OnChange = [this](TStrings&) {
    if (!FSettingHints) ApplyHints();
  };

  // Only from here on do WMSize and FontChanged lay the panel out.
  FBuilt = true;
  DecideVisibleArea(FStyle);
  SizeCheckBox();
  LayOut(FStyle);
}

TSelectPanel::~TSelectPanel() = default;

// ---- Layout ----

void TSelectPanel::WMSize() {
  TGroupBox::WMSize();
  if (!FBuilt || ComponentState().Contains(csDestroying)) return;
  SizeCheckBox();
  // While SetStyle runs, the style being switched to is laid out, not the old one still in FStyle.
  LayOut(FStyleChanging ? FNewStyle : FStyle);
}

void TSelectPanel::FontChanged() {
  TGroupBox::FontChanged();
  if (!FBuilt || ComponentState().Contains(csDestroying)) return;
  SizeCheckBox();
  LayOut(FStyleChanging ? FNewStyle : FStyle);
}

void TSelectPanel::Loaded() {
  TGroupBox::Loaded();
  // The labels were measured, and the size set, while loading held both
  // back: lay out once with the final values.
  SizeCheckBox();
  LayOut(FStyle);
}

void TSelectPanel::SizeCheckBox() {
  const TFont& font = *chkUserChoice->Font();
  const AnsiString& caption = chkUserChoice->Caption();
  chkUserChoice->SetBounds(chkUserChoice->Left(), chkUserChoice->Top(), TextWidth(font, caption) + 24,
                           TextHeight(font, caption) + 2);
}

void TSelectPanel::LayOut(TSelectStyle style) {
  // Inner areas start below the group box caption, measured in the panel's font.
  const int captionHeight = TextHeight(*Font(), Caption());
  if (style == sp_UserChoice) {
    chkUserChoice->SetVisible(true);
    chkUserChoice->BringToFront();
    chkUserChoice->SetBounds(16, captionHeight + 1, chkUserChoice->Width(), chkUserChoice->Height());
    // A checked box shows the range area, otherwise the list. Both areas get the same rectangle,
    // so a toggle needs no new bounds.
    TPanel* active = chkUserChoice->Checked() ? pnRange : pnList;
    TPanel* other = active == pnRange ? pnList : pnRange;
    // Areas start 2 pixels below the check box's text.
    const int top = TextHeight(*chkUserChoice->Font(), chkUserChoice->Caption()) + chkUserChoice->Top() + 2;
    const TRect bounds = Bounds(2, top, Width() - 2 - 2, Height() - top - 2);
    active->BringToFront();
    other->SendToBack();
    active->SetBoundsRect(bounds);
    other->SetBoundsRect(bounds);
    // Both inner layouts are placed, since either area may show after a toggle; this style always
    // uses the two-row range layout.
    PlaceRangeTwoRows();
    PlaceList();
    return;
  }
  chkUserChoice->SetVisible(false);
  TPanel* shown = style == sp_Range ? pnRange : pnList;
  TPanel* other = shown == pnRange ? pnList : pnRange;
  shown->BringToFront();
  other->SendToBack();
  // With Width 353, Height 45 and a 13-pixel caption, the area lies at (2, 16) and is 348 x 26.
  const int top = captionHeight + 3;
  const TRect bounds =
      Bounds(2, top, Width() - 2 - kBevelWidth - 2, Height() - top - kBevelWidth - 2);
  shown->SetBoundsRect(bounds);
  other->SetBoundsRect(bounds);
  if (style == sp_Discrete) {
    PlaceList();
  } else if (FUseVertical) {
    PlaceRangeTwoRows();
  } else {
    PlaceRangeOneRow();
  }
}

void TSelectPanel::PlaceRangeTwoRows() {
  AnsiString word;
  if (WordAt(*FBeginWords, 1, word)) lblBegin->SetCaption(word);
  if (WordAt(*FFinalWords, 1, word)) lblFinal->SetCaption(word);
  // The free height is split into three equal gaps. A panel 80 high with two 24-pixel edits gives
  // a gap of 10, and the second row starts at 10 + 10 + 24 = 44.
  const int gap = (pnRange->Height() - edBegin->Height() - edFinal->Height()) / 3;
  lblBegin->SetBounds(2, gap, lblBegin->Width(), lblBegin->Height());
  // Without the open buttons, the edit also takes their room.
  const int editWidth = FCanOpenWin
                            ? pnRange->Width() - lblBegin->Left() - lblBegin->Width() - btnBegin->Width() - 4
                            : pnRange->Width() - lblBegin->Left() - lblBegin->Width() - 2;
  edBegin->SetBounds(RightOf(lblBegin) + 2, gap, editWidth, edBegin->Height());
  if (FCanOpenWin) btnBegin->SetBounds(RightOf(edBegin) + 1, gap, btnBegin->Width(), btnBegin->Height());
  const int secondTop = gap + lblBegin->Top() + edBegin->Height();
  lblFinal->SetBounds(2, secondTop, lblFinal->Width(), lblFinal->Height());
  // The final edit copies the begin edit's left and width, so the two rows line up.
  edFinal->SetBounds(edBegin->Left(), secondTop, edBegin->Width(), edFinal->Height());
  if (FCanOpenWin) btnFinal->SetBounds(btnBegin->Left(), secondTop, btnFinal->Width(), btnFinal->Height());
}

void TSelectPanel::PlaceRangeOneRow() {
  AnsiString word;
  if (WordAt(*FBeginWords, 0, word)) lblBegin->SetCaption(word);
  if (WordAt(*FFinalWords, 0, word)) lblFinal->SetCaption(word);
  const int top = (pnRange->Height() - edBegin->Height()) / 2;
  lblBegin->SetBounds(2, top, lblBegin->Width(), lblBegin->Height());
  // rest is the width left for both edits and both buttons. With width 348, labels 12 wide, the
  // first at left 2, and 23-pixel buttons, rest is 318 and each edit is (318 - 50) / 2 - 1 = 133.
  const int rest = pnRange->Width() - lblBegin->Left() - lblBegin->Width() - 2 - lblFinal->Width() - 2;
  const int editWidth =
      (FCanOpenWin ? (rest - btnBegin->Width() - 2 - btnFinal->Width() - 2) / 2 : rest / 2) - 1;
  edBegin->SetBounds(RightOf(lblBegin) + 1, top, editWidth, edBegin->Height());
  if (FCanOpenWin) {
    btnBegin->SetBounds(RightOf(edBegin) + 2, top, btnBegin->Width(), btnBegin->Height());
    lblFinal->SetBounds(RightOf(btnBegin) + 2, top, lblFinal->Width(), lblFinal->Height());
  } else {
    lblFinal->SetBounds(RightOf(edBegin) + 4, top, lblFinal->Width(), lblFinal->Height());
  }
  edFinal->SetBounds(RightOf(lblFinal) + 2, top, editWidth, edFinal->Height());
  if (FCanOpenWin) btnFinal->SetBounds(RightOf(edFinal) + 2, top, btnFinal->Width(), btnFinal->Height());
}

void TSelectPanel::PlaceList() {
  // The list fills the area except a column on its right, where the open, delete and clear buttons
  // stack from top to bottom.
  ListBox->SetBounds(ListBox->Left(), 0, pnList->Width() - ListBox->Left() - btnList->Width() - 3,
                     pnList->Height());
  btnList->SetBounds(ListBox->Width() + 2, ListBox->Top(), btnList->Width(), btnList->Height());
  btnDelete->SetBounds(btnList->Left(), btnList->Top() + btnList->Height(), btnDelete->Width(),
                       btnDelete->Height());
  btnClear->SetBounds(btnList->Left(), btnDelete->Top() + btnDelete->Height(), btnClear->Width(),
                      btnClear->Height());
}

void TSelectPanel::DecideVisibleArea(TSelectStyle style) {
  // At design time the visibility of the box and the areas is not changed.
  if (Designing()) return;
  chkUserChoice->SetVisible(style == sp_UserChoice);
  // The range area shows for sp_Range, or for sp_UserChoice with the box checked; otherwise the
  // list area shows.
  const bool range = style == sp_Range || (chkUserChoice->Visible() && chkUserChoice->Checked());
  pnRange->SetVisible(range);
  pnList->SetVisible(!range);
  // While loading no caller lays the panel out: do it here.
  if (!ComponentState().Empty()) Perform(WM_SIZE);
}

bool TSelectPanel::ExchangeAllowed() const {
  // Size exchange is refused while this panel loads, and while the parent's state is exactly one
  // of the two reading sets; any other parent state allows it.
  if (ComponentState().Contains(csLoading)) return false;
  if (Parent() == nullptr) return true;
  const TComponentState state = Parent()->ComponentState();
  return !(state == TComponentState{csLoading, csReading} ||
           state == TComponentState{csLoading, csReading, csDesigning, csAncestor});
}

void TSelectPanel::ExchangeSize() {
  // Swaps the current size with OtherWidth/OtherHeight. 353 x 45 with 200 x 105 stored becomes 200
  // x 105, and 353 x 45 is stored for the way back.
  const int width = FOtherWidth;
  const int height = FOtherHeight;
  FOtherWidth = Width();
  FOtherHeight = Height();
  SetBounds(Left(), Top(), width, height);
}

// ---- Properties ----

void TSelectPanel::SetStyle(TSelectStyle value) {
  CheckEnum(value, sp_UserChoice, Name() + ".Style");
  TSelectStyle newStyle = value;
  // OnStyleChanging may veto the change or replace the style. The replacement is checked again
  // because the handler can set any value. Neither event is raised at design time.
  if (!Designing() && FOnStyleChanging) {
    bool accept = true;
    FOnStyleChanging(this, FStyle, newStyle, accept);
    if (!accept) return;
    CheckEnum(newStyle, sp_UserChoice, Name() + ".Style (from OnStyleChanging)");
  }
  // FNewStyle and FStyleChanging make size messages raised during the change lay out the new
  // style.
  FNewStyle = newStyle;
  {
    TFlagScope changing(FStyleChanging);
    DecideVisibleArea(newStyle);
    // Only a change into or out of sp_Range in the one-row layout swaps the size; a switch between
    // sp_Discrete and sp_UserChoice keeps it.
    if (newStyle != FStyle && (newStyle == sp_Range || FStyle == sp_Range) && !FUseVertical && ExchangeAllowed())
      ExchangeSize();
    LayOut(newStyle);
  }
  // OnStyleChange still finds the old style in FStyle, and FStyle takes the new one only
  // afterwards.
  if (!Designing() && FOnStyleChange) FOnStyleChange(this, FStyle, newStyle);
  FStyle = newStyle;
}

void TSelectPanel::SetValueType(TValueType value) {
  CheckEnum(value, vt_OtherMask, Name() + ".ValueType");
  FValueType = value;
}

void TSelectPanel::SetDateType(TDateType value) {
  CheckEnum(value, dt_YYYMMDD, Name() + ".DateType");
  FDateType = value;
}

void TSelectPanel::SetWords(TStringList& stored, TStrings* value, TLabel* label) {
  // The entries are copied out before the stored list is cleared, so value may be the stored list
  // itself; entries past the second are dropped.
  std::vector<AnsiString> entries;
  if (value != nullptr)
    for (int i = 0; i < value->Count() && i < 2; ++i) entries.push_back(value->Get(i));
  {
    // FSettingWords keeps WordsChanged from laying out on each cleared or added line.
    TFlagScope setting(FSettingWords);
    stored.Clear();
    for (const AnsiString& e : entries) stored.Add(e);
  }
  // An empty list leaves the label caption and layout unchanged.
  if (entries.empty()) return;
  // Shows entry 0 unless the style is sp_UserChoice and two entries exist; the layout that follows
  // sets the caption again for the active layout.
  label->SetCaption(entries.size() == 1 || FStyle != sp_UserChoice ? entries[0] : entries[1]);
  Perform(WM_SIZE);
}

void TSelectPanel::SetBeginWords(TStrings* value) { SetWords(*FBeginWords, value, lblBegin); }

void TSelectPanel::SetFinalWords(TStrings* value) { SetWords(*FFinalWords, value, lblFinal); }

void TSelectPanel::WordsChanged(TStrings& sender) {
  if (FSettingWords || !FBuilt) return;
  // Direct edits of a word list trigger a layout only once the list has two or more lines.
  if (sender.Count() >= 2) Perform(WM_SIZE);
}

void TSelectPanel::SetHintWord(const AnsiString& value) {
  FHintWord = value;
  chkUserChoice->SetCaption(value);
  // The box is resized to its new caption; the range and list areas are not laid out again here.
  SizeCheckBox();
}

void TSelectPanel::SetChildHints(TStrings* value) {
  if (value == nullptr) return;
  {
    TFlagScope setting(FSettingHints);
    // Assigning the list to itself is skipped, and FSettingHints keeps the OnChange hook from
    // applying hints line by line.
    if (value != FChildHints.get()) FChildHints->Assign(*value);
  }
  ApplyHints();
}

void TSelectPanel::ApplyHints() {
  TControl* const controls[] = {chkUserChoice, edBegin,  btnBegin,  edFinal,  btnFinal,
                                ListBox,       btnList,  btnDelete, btnClear};
  // Hints map to controls by position. Extra hints are ignored, and controls past the last hint
  // keep their current hint.
  const int count = std::min<int>(FChildHints->Count(), std::size(controls));
  for (int i = 0; i < count; ++i) controls[i]->SetHint(FChildHints->Get(i));
}

void TSelectPanel::SetUserChoice(bool value) {
  // Outside sp_UserChoice the box and FUserChoice stay as they are.
  if (FStyle != sp_UserChoice) return;
  // Also for the value it already has: the layout is redone and OnTypeClick
  // raised, as for a click.
  chkUserChoice->SetChecked(value);
  ApplyToggle();
}

void TSelectPanel::ApplyToggle() {
  if (FStyle != sp_UserChoice) return;
  // The field follows the box, after a click as after a set.
  FUserChoice = chkUserChoice->Checked();
  LayOut(sp_UserChoice);
  DecideVisibleArea(FStyle);
  // OnTypeClick runs after the new layout and visibility are applied.
  if (!Designing() && FOnTypeClick) FOnTypeClick(this);
}

void TSelectPanel::SetEditMask(const AnsiString& value) {
  FEditMask = value;
  const AnsiString kept = edBegin->Text();
  struct TLock {
    TPlimMaskEdit* Edit;
    explicit TLock(TPlimMaskEdit* e) : Edit(e) { Edit->SetLockChange(true); }
    ~TLock() { Edit->SetLockChange(false); }
  } lock(edBegin);
  // The edit is emptied under its new mask so FEmptyMaskText records the mask's blank text, which
  // ReadDate and ShouldExchange compare against. The old text is then put back.
  edBegin->SetText(AnsiString());
  edBegin->SetEditMask(value);
  edFinal->SetEditMask(value);
  FEmptyMaskText = edBegin->Text();
  edBegin->SetText(kept);
}

void TSelectPanel::SetCanOpenWin(bool value) {
  if (value == FCanOpenWin) return;
  FCanOpenWin = value;
  btnList->SetVisible(value);
  btnBegin->SetVisible(value);
  btnFinal->SetVisible(value);
  Perform(WM_SIZE);
}

void TSelectPanel::SetGlyphIndex(int32_t value) {
  if (value == FGlyphIndex) return;
  try {
    btnBegin->SetGlyphIndex(value);
    // The other two buttons copy what the begin button ended up with, so all three show one glyph.
    btnFinal->SetGlyphIndex(btnBegin->GlyphIndex());
    btnList->SetGlyphIndex(btnBegin->GlyphIndex());
    FGlyphIndex = value;
  } catch (const std::exception&) {
    btnBegin->SetGlyphIndex(0);
    btnFinal->SetGlyphIndex(0);
    btnList->SetGlyphIndex(0);
  }
}

void TSelectPanel::SetUseVertical(bool value) {
  // Only the sp_Range layout can switch. Each switch exchanges the size with
  // OtherWidth/OtherHeight when that is allowed.
  if (FStyle != sp_Range || value == FUseVertical) return;
  FUseVertical = value;
  if (ExchangeAllowed()) ExchangeSize();
  Perform(WM_SIZE);
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
  CheckEnum(value, cd_CaseInsensitive, Name() + ".CheckDuplicate");
  // RemoveDuplicates removes only neighbouring equal captions, so any check turns sorting on
  // first.
  if (value != cd_None) SetSortListBox(true);
  FCheckDuplicate = value;
  // Existing rows are checked now only while the list is the area in use.
  if (!RangeActive()) RemoveDuplicates();
}

void TSelectPanel::SetSortListBox(bool value) {
  FSortListBox = value;
  ListBox->SetSortType(value ? stText : stNone);
}

TStrings* TSelectPanel::ColumnCaptions() const {
  // Rebuilt from the list's columns on each call; the returned list belongs to the panel and is
  // refilled on the next call.
  FColumnCaptions->Clear();
  for (int i = 0; i < ListBox->Columns()->Count(); ++i) FColumnCaptions->Add(ListBox->Columns()->Items(i)->Caption());
  return FColumnCaptions.get();
}

void TSelectPanel::SetColumnCaptions(TStrings* value) {
  std::vector<AnsiString> captions;
  if (value != nullptr)
    for (int i = 0; i < value->Count(); ++i) captions.push_back(value->Get(i));
  // The captions are copied out first, then every old column is replaced by one column per
  // caption.
  ListBox->Columns()->Clear();
  for (const AnsiString& caption : captions) {
    TListColumn* column = ListBox->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(TListColumn::ColumnTextWidth);
  }
}

bool TSelectPanel::RangeActive() const {
  return FStyle == sp_Range || (FStyle == sp_UserChoice && chkUserChoice->Checked());
}

void TSelectPanel::SetFocus() {
  TGroupBox::SetFocus();
  // When the list area is in use, focus moves on to the list.
  if (!RangeActive() && ListBox->CanFocus()) ListBox->SetFocus();
}

void TSelectPanel::SetEnabled(bool value) {
  // FEnabledValue keeps the value set, and every control nested at any depth under the panel gets
  // it too.
  FEnabledValue = value;
  TGroupBox::SetEnabled(value);
  struct TWalk {
    static void Apply(TWinControl* parent, bool value) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        c->SetEnabled(value);
        if (auto* w = dynamic_cast<TWinControl*>(c)) Apply(w, value);
      }
    }
  };
  TWalk::Apply(this, value);
}

// ---- Rows and sorting ----

void TSelectPanel::SortByColumn(int column) {
  // Clicking the sort column again reverses the order; a new column starts ascending.
  if (column == FSortColumn) {
    FSortAscending = !FSortAscending;
  } else {
    FSortColumn = column;
    FSortAscending = true;
  }
  ListBox->AlphaSort();
}

int TSelectPanel::CompareRows(TListItem* a, TListItem* b) const {
  const int codePage = EditCodePage(*ListBox->Font());
  auto key = [](const TListItem* item, int column) -> AnsiString {
    if (column == 0) return item->Caption();
    // A row without that sub-item compares as an empty string.
    return column - 1 < item->SubItems()->Count() ? item->SubItems()->Get(column - 1) : AnsiString();
  };
  // Ties on the sort column are broken by the caption, then by column 1. Sort column 2 compares
  // columns 2, 0, 1; sort column 0 compares 0, 1; sort column 1 compares 1, 0.
  int columns[3];
  int n = 0;
  columns[n++] = FSortColumn;
  if (FSortColumn != 0) columns[n++] = 0;
  if (FSortColumn != 1) columns[n++] = 1;
  int result = 0;
  // Compares in the code page of the list's font; descending order just negates the result.
  for (int i = 0; i < n && result == 0; ++i) result = AnsiCompareText(key(a, columns[i]), key(b, columns[i]), codePage);
  return FSortAscending ? result : -result;
}

void TSelectPanel::RemoveDuplicates() {
  // cd_CheckCase compares captions as they are, and cd_CaseInsensitive compares them upper-cased
  // in the list font's code page. Any other value removes nothing.
  if (FCheckDuplicate != cd_CheckCase && FCheckDuplicate != cd_CaseInsensitive) return;
  const int codePage = EditCodePage(*ListBox->Font());
  TListItems* items = ListBox->Items();
  auto key = [&](int i) {
    const AnsiString& caption = items->Item(i)->Caption();
    return FCheckDuplicate == cd_CheckCase ? caption : AnsiUpperCase(caption, codePage);
  };
  if (items->Count() < 2) return;
  AnsiString here = key(items->Count() - 1);
  // Walks from the end, comparing each caption with the one before it and deleting the later one,
  // so only the first of a run of equal neighbours stays. Each row's key is computed once.
  for (int i = items->Count() - 1; i >= 1; --i) {
    AnsiString before = key(i - 1);
    if (here == before) items->Delete(i);
    here = std::move(before);
  }
}

// ---- Bounds ordering on exit ----

double TSelectPanel::ReadDate(const AnsiString& raw) const {
  AnsiString text = Trim(raw);
  // Empty text and the mask's blank text read 0, as does every failure below.
  if (text.empty() || text == Trim(FEmptyMaskText)) return 0;
  const AnsiString& s = FDateSign;
  // One separator means the day is missing, so "01" goes where the date type puts the day. Two
  // separators are used as they are. Any other count, including every count when DateSign is
  // empty, reads 0.
  switch (CountOccurrences(text, s)) {
    case 1:
      switch (FDateType) {
        case dt_MMDDYYYY: text = Copy(text, 1, 2) + s + "01" + Copy(text, 3, 5); break;
        case dt_DDMMYYYY: text = "01" + s + text; break;
        default: text = text + s + "01"; break;
      }
      break;
    case 2: break;
    default: return 0;
  }
  const std::vector<AnsiString> parts = SplitAt(text, s);
  if (parts.size() != 3) return 0;
  int32_t p[3];
  for (int i = 0; i < 3; ++i)
    if (!TryStrToInt(RemoveBlanks(parts[i]), p[i])) return 0;
  int year = 0;
  int month = 0;
  int day = 0;
  switch (FDateType) {
    case dt_YYYYMMDD: year = p[0], month = p[1], day = p[2]; break;
    case dt_MMDDYYYY: year = p[2], month = p[0], day = p[1]; break;
    case dt_DDMMYYYY: year = p[2], month = p[1], day = p[0]; break;
    case dt_YYMMDD:
    case dt_YYYMMDD: year = p[0] + 1911, month = p[1], day = p[2]; break;
    default: return 0;
  }
  TDateTime date;
  // An impossible day or month reads 0.
  return TryEncodeDate(year, month, day, date) ? static_cast<double>(date) : 0.0;
}

bool TSelectPanel::ShouldExchange(const AnsiString& b, const AnsiString& f) const {
  auto stopped = [&] {
    // A side showing the blank mask, or equal to Discard when UseDiscard is set, stops the
    // exchange for strings, times and dates.
    if (b == FEmptyMaskText || f == FEmptyMaskText) return true;
    return FUseDiscard && (Trim(b) == FDiscard || Trim(f) == FDiscard);
  };
  switch (FValueType) {
    // Numbers and floats swap whenever the final value is smaller, with unreadable text counting
    // as 0: begin "20" and final "5" swap.
    case vt_Number: return ReadWholeNumber(f) < ReadWholeNumber(b);
    case vt_String:
    case vt_Time: return !stopped() && CompareStr(b, f) > 0;
    case vt_Date:
      if (!FAutoChangeDateSite || stopped()) return false;
      // Without a date type, dates compare as text.
      if (FDateType == dt_NoneCare) return CompareStr(b, f) > 0;
      return ReadDate(b) > ReadDate(f);
    case vt_Float: return ReadFloatBound(f) < ReadFloatBound(b);
    case vt_OtherMask: return false;
  }
  return false;
}

void TSelectPanel::DoExit() {
  if (FBuilt) {
    // A mask starting with '!' keeps the texts as typed; under any other mask both sides lose
    // their outer blanks first.
    if (edBegin->EditMask().empty() || edBegin->EditMask()[0] != '!') {
      edBegin->SetText(Trim(edBegin->Text()));
      edFinal->SetText(Trim(edFinal->Text()));
    }
    const AnsiString b = edBegin->Text();
    const AnsiString f = edFinal->Text();
    // An empty side never causes a swap.
    if (!b.empty() && !f.empty() && ShouldExchange(b, f)) {
      edBegin->SetText(f);
      edFinal->SetText(b);
    }
  }
  TGroupBox::DoExit();
}

// ---- Saved value and job value ----

AnsiString TSelectPanel::SaveValue() const {
  auto rows = [this] {
    AnsiString text;
    for (int i = 0; i < ListBox->Items()->Count(); ++i) {
      const TListItem* item = ListBox->Items()->Item(i);
      text += item->Caption();
      // Each row is its caption, then each sub-item led by kValueSep, then a closing kRowSep.
      for (int k = 0; k < item->SubItems()->Count(); ++k) text += kValueSep + item->SubItems()->Get(k);
      text += kRowSep;
    }
    return text;
  };
  // The range part is the begin text and the final text, each led by kFieldSep.
  const AnsiString range = AnsiString(1, kFieldSep) + edBegin->Text() + kFieldSep + edFinal->Text();
  switch (FStyle) {
    case sp_Range: return "sp_Range" + range;
    case sp_Discrete: return "sp_Discrete" + AnsiString(1, kFieldSep) + rows();
    case sp_UserChoice:
      // sp_UserChoice adds a True or False field, followed by the range or the rows as the flag
      // says.
      if (FUserChoice) return "sp_UserChoice" + AnsiString(1, kFieldSep) + "True" + range;
      return "sp_UserChoice" + AnsiString(1, kFieldSep) + "False" + kFieldSep + rows();
  }
  return AnsiString();
}

void TSelectPanel::ReadRows(const AnsiString& field) {
  try {
    // The list is cleared first, so an empty or failing field leaves no old rows behind.
    ListBox->ClearRows();
    if (field.empty()) return;
    std::vector<std::vector<AnsiString>> rows;
    for (const AnsiString& piece : SplitAt(field, AnsiString(1, kRowSep)))
      if (!piece.empty()) rows.push_back(SplitAt(piece, AnsiString(1, kValueSep)));
    // One sort and one duplicate pass give the rows of adding them one by
    // one only where the order the rows arrive in cannot matter: without a
    // duplicate check, or with the case-insensitive check on a list sorted
    // by caption (equal captions are neighbours then, and the first of them
    // in sorted order stays either way). The case-sensitive check is not
    // such a case: (a,1) (a,3) (A,2) lose (a,3) one by one, while sorted at
    // once (A,2) stands between the two. Nor is a list sorted on another
    // column, which may hold equal captions apart.
    const bool batch = FCheckDuplicate == cd_None || (FCheckDuplicate == cd_CaseInsensitive && FSortColumn == 0);
    if (batch) {
      if (!ListBox->AddRows(rows)) throw Exception("rows not added");
    } else {
      for (const std::vector<AnsiString>& row : rows)
        if (!ListBox->AddRow(row)) throw Exception("row not added");
    }
  } catch (const std::exception&) {
    // Every failure, including a row that cannot be added, is reported with this one message.
    throw Exception("parse spSaveValue error");
  }
}

void TSelectPanel::LoadSaveValue(const AnsiString& value) {
  const std::vector<AnsiString> fields = SplitAt(value, AnsiString(1, kFieldSep));
  // Fields are numbered from 1, and a missing field reads empty, so a short value gives empty
  // texts or no rows instead of failing.
  auto field = [&](size_t n) { return n <= fields.size() ? fields[n - 1] : AnsiString(); };
  const AnsiString kind = field(1);
  // An unknown kind leaves the panel unchanged.
  if (kind == "sp_Range") {
    edBegin->SetText(field(2));
    edFinal->SetText(field(3));
  } else if (kind == "sp_Discrete") {
    ReadRows(field(2));
  } else if (kind == "sp_UserChoice") {
    const bool range = SameText(field(2), "True");
    // Sets the box only when the style is sp_UserChoice; the texts or rows below are read either
    // way.
    SetUserChoice(range);
    if (range) {
      edBegin->SetText(field(3));
      edFinal->SetText(field(4));
    } else {
      ReadRows(field(3));
    }
  }
}

Variant TSelectPanel::JobValue() const {
  // A range gives a marker and the two texts. A list gives the marker at index 0, then one nested
  // array per row holding the caption first and then the sub-items.
  if (RangeActive())
    return VarArrayOf({Variant(AnsiString(1, '\x04')), Variant(edBegin->Text()), Variant(edFinal->Text())});
  const int n = ListBox->Items()->Count();
  // Bounds 0..n hold n + 1 elements: the marker and n rows.
  Variant result = VarArrayCreate({0, n});
  result[0] = Variant(AnsiString(1, '\x05'));
  for (int i = 0; i < n; ++i) {
    const TListItem* item = ListBox->Items()->Item(i);
    const int k = item->SubItems()->Count();
    Variant row = VarArrayCreate({0, k});
    row[0] = Variant(item->Caption());
    for (int j = 0; j < k; ++j) row[j + 1] = Variant(item->SubItems()->Get(j));
    result[i + 1] = std::move(row);
  }
  return result;
}

// ---- Inner events ----

TPoint TSelectPanel::ToPanel(TObject* sender, int x, int y) const {
  auto* control = dynamic_cast<TControl*>(sender);
  if (control == nullptr) return TPoint{x, y};
  // Converts through screen coordinates, so the point is relative to the panel's client area
  // whatever the sender's parent; a sender that is not a control keeps its point.
  return ScreenToClient(control->ClientToScreen(TPoint{x, y}));
}

void TSelectPanel::InnerClick(TObject* sender) {
  // Inner handlers pass the inner control on as sender, with its own coordinates; the Own handlers
  // report the panel itself.
  if (OnClick()) OnClick()(sender);
}

void TSelectPanel::InnerDblClick(TObject* sender) {
  if (OnDblClick()) OnDblClick()(sender);
}

void TSelectPanel::OwnClick(TObject*) {
  if (OnClick()) OnClick()(this);
}

void TSelectPanel::OwnDblClick(TObject*) {
  if (OnDblClick()) OnDblClick()(this);
}

void TSelectPanel::InnerMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown()) OnMouseDown()(sender, button, shift, x, y);
}

void TSelectPanel::InnerMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp()) OnMouseUp()(sender, button, shift, x, y);
}

void TSelectPanel::InnerMouseMove(TObject* sender, TShiftState shift, int x, int y) {
  if (OnMouseMove()) OnMouseMove()(sender, shift, x, y);
}

void TSelectPanel::OwnMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  const TPoint p = ToPanel(sender, x, y);
  if (OnMouseDown()) OnMouseDown()(this, button, shift, p.X, p.Y);
}

void TSelectPanel::OwnMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  const TPoint p = ToPanel(sender, x, y);
  if (OnMouseUp()) OnMouseUp()(this, button, shift, p.X, p.Y);
}

void TSelectPanel::OwnMouseMove(TObject* sender, TShiftState shift, int x, int y) {
  const TPoint p = ToPanel(sender, x, y);
  if (OnMouseMove()) OnMouseMove()(this, shift, p.X, p.Y);
}

void TSelectPanel::InnerKeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
  if (OnKeyDown()) OnKeyDown()(sender, key, shift);
}

void TSelectPanel::InnerKeyUp(TObject* sender, uint16_t& key, TShiftState shift) {
  if (OnKeyUp()) OnKeyUp()(sender, key, shift);
}

void TSelectPanel::InnerKeyPress(TObject* sender, char& key) {
  if (OnKeyPress()) OnKeyPress()(sender, key);
}

void TSelectPanel::ListSelectItem(TObject* sender, TListItem* item, bool selected) {
  // A null item is reported with index -1.
  if (FOnItemSelect) FOnItemSelect(sender, item, item != nullptr ? item->Index() : -1, selected);
}

void TSelectPanel::ListChange(TObject* sender, TListItem* item, TItemChange change) {
  if (FOnItemChange) FOnItemChange(sender, item, change);
}

void TSelectPanel::ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow) {
  if (FOnItemChanging) FOnItemChanging(sender, item, change, allow);
}

void TSelectPanel::ListColumnClick(TObject*, TListColumn* column) {
  if (column != nullptr) SortByColumn(column->Index());
}

void TSelectPanel::ListCompare(TObject*, TListItem* a, TListItem* b, intptr_t, int& compare) {
  compare = CompareRows(a, b);
}

void TSelectPanel::CheckBoxClick(TObject*) {
  // Outside sp_UserChoice a click has no effect: the box goes back to the
  // field, so that the two never disagree.
  if (FStyle != sp_UserChoice) {
    chkUserChoice->SetChecked(FUserChoice);
    return;
  }
  ApplyToggle();
}

void TSelectPanel::F2ButtonClick(TObject* sender) {
  if (Designing()) return;
  // Each open button targets its own inner control; any other sender is ignored.
  TWinControl* target = sender == btnBegin ? static_cast<TWinControl*>(edBegin)
                        : sender == btnFinal ? static_cast<TWinControl*>(edFinal)
                        : sender == btnList  ? static_cast<TWinControl*>(ListBox)
                                             : nullptr;
  if (target == nullptr) return;
  if (target->CanFocus()) target->SetFocus();
  // The target is focused before the F2 request, and OnOpenWinClick runs after it.
  RequestF2Action(Owner(), *target);
  if (FOnOpenWinClick) FOnOpenWinClick(this, target);
}

void TSelectPanel::DeleteClick(TObject*) {
  bool accept = true;
  // The handler can veto the delete; at design time the selection is deleted without asking.
  if (!Designing() && FOnDeleteClick) FOnDeleteClick(this, accept);
  if (accept) ListBox->DeleteSelected();
}

void TSelectPanel::ClearClick(TObject*) {
  // Clearing cannot be vetoed; OnClearClick hears of it only afterwards.
  ListBox->ClearRows();
  if (ListBox->CanFocus()) ListBox->SetFocus();
  if (!Designing() && FOnClearClick) FOnClearClick(this);
}

// ---- Registration ----

void RegisterSelectPnlClasses() {
  // Dependencies are registered before the panel's own classes.
  RegisterF2ButtonClasses();
  RegisterBtChkBoxClasses();
  RegisterClasses({&TPlimMaskEdit::StaticClass(), &TPlimListView::StaticClass(), &TPlimCheckBox::StaticClass(),
                   &TSelectPanel::StaticClass()});
}
