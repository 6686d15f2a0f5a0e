/*
 * Implements a lookup combo that fetches its candidate rows from an application server and narrows
 * them as the user types. KeyPress asks the form for parameters through OnGetBaseClassParam, runs
 * Query at most once per entry into the combo, and schedules a search. Query calls the server,
 * reopens the private TLookupRows dataset and lays out its fields and grid columns from the
 * definition text the server returns. PerformSearch filters those rows, either record by record
 * through FilterRecord or from a precomputed match vector. CloseUp hands the chosen row to the
 * form through OnSetReturn.
 */
#include "components/ZubDBCustomLookupCombo.h"

#include <algorithm>
#include <memory>

#include "components/ErrorBox.h"
#include "platform/com/OleCall.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"

namespace {

// Raw character codes as KeyPress receives them; Ctrl+C, Ctrl+V and Ctrl+X arrive as 3, 22 and 24.
constexpr char kBackspace = 8;
constexpr char kCtrlC = 3;
constexpr char kCtrlV = 22;
constexpr char kCtrlX = 24;

// Drops every CR and LF, so a section value "A\r\nB" becomes "AB" before it is split on commas or
// semicolons.
AnsiString WithoutLineBreaks(const AnsiString& text) {
  AnsiString result;
  result.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') result += c;
  return result;
}

// Only string, memo, integer and float fields take part in the typed-text search; any other type
// is skipped in PerformSearch.
bool IsSearchable(const TField* field) {
  switch (field->DataType()) {
    case ftString:
    case ftMemo:
    case ftInteger:
    case ftFloat: return true;
    default: return false;
  }
}

// The combo's candidate rows. A search that already knows which rows match
// hands them over whole: the visible order is made from them at once,
// without asking the filter handler row by row, which would accept exactly
// these rows.
class TLookupRows : public TClientDataSet {
  KULR_CLASS(TLookupRows, TClientDataSet)
  explicit TLookupRows(TComponent* owner) : TClientDataSet(owner) {}

  // The caller's vector is only borrowed: FMatched points at it just for the duration of this
  // call, and the scope guard clears the pointer and puts the saved OnFilterRecord back even if
  // the refilter throws.
  void FilterByMatches(const std::vector<uint8_t>& matched) {
    const TFilterRecordEvent handler = OnFilterRecord;
    OnFilterRecord = TFilterRecordEvent();
    FMatched = &matched;
    TScopeExit restore([&] {
      FMatched = nullptr;
      OnFilterRecord = handler;
    });
    // Turning filtering on builds the visible order through SortedOrder. When filtering is already
    // on and the set is open, the order is rebuilt directly, passing the record index of the
    // current row, or 0 when the order is empty.
    if (!Filtered()) {
      SetFiltered(true);
    } else if (Active()) {
      CheckBrowseMode();
      Reorder(Order().empty() ? 0 : Order()[static_cast<size_t>(RecNo() - 1)]);
    }
  }

protected:
  // While a match vector is lent, the base order keeps only records whose byte is non-zero. Any
  // record at or past the vector's end is dropped, so a vector of size 3 hides record 5.
  std::vector<size_t> SortedOrder() const override {
    std::vector<size_t> order = TClientDataSet::SortedOrder();
    if (FMatched != nullptr)
      std::erase_if(order, [this](size_t record) { return record >= FMatched->size() || (*FMatched)[record] == 0; });
    return order;
  }

private:
  const std::vector<uint8_t>* FMatched = nullptr;
};

}  // namespace

const TClass& TLookupRows::StaticClass() {
  static const TClass& record = TClassBuilder<TLookupRows>().Build();
  return record;
}

// ---- TZubPopupGrid ----

const TClass& TZubPopupGrid::StaticClass() {
  static const TClass& record = TClassBuilder<TZubPopupGrid>().Factory().Build();
  return record;
}

// Current row first, then parity: recNo 3 gets OddRowColor and recNo 4 gets EvenRowColor.
TColor TZubPopupGrid::RowColor(int recNo, bool current) const {
  if (current) return CurrentRowColor;
  return recNo % 2 != 0 ? OddRowColor : EvenRowColor;
}

TAlignment TZubPopupGrid::TitleAlignment(int) const { return taCenter; }

// ---- TZubDBCustomLookupCombo ----

TZubDBCustomLookupCombo::TZubDBCustomLookupCombo(TComponent* owner)
    : TDBLookupComboBase(owner), FParam(std::make_unique<TInteraParam>()) {
  // The dataset is owned by the combo and becomes the base's lookup table. Query does nothing
  // unless LookupTable() is still this dataset.
  FClientDataSet = NewObject<TLookupRows>(this);
  FClientDataSet->SetProviderName(FProviderName);
  SetLookupTable(FClientDataSet);
}

TZubDBCustomLookupCombo::~TZubDBCustomLookupCombo() = default;

const TClass& TZubDBCustomLookupCombo::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    using C = TZubDBCustomLookupCombo;
    TClassBuilder<C> b;
    b.Method("DisplayTextGetText", &C::DisplayTextGetText)
        .Method("DateGetText", &C::DateGetText)
        .Method("YearGetText", &C::YearGetText)
        .Method("YearMonthGetText", &C::YearMonthGetText)
        .Method("PercentGetText", &C::PercentGetText)
        .Method("MapGetText", &C::MapGetText)
        .Method("FilterRecord", &C::FilterRecord)
        .Factory();
    return b.Build();
  }();
  return record;
}

// Closes the lookup while the dataset and grid still exist, before the base class starts tearing
// down.
void TZubDBCustomLookupCombo::BeforeDestruction() {
  CloseLookup();
  TDBLookupComboBase::BeforeDestruction();
}

void TZubDBCustomLookupCombo::Notification(TComponent* component, TOperation operation) {
  TDBLookupComboBase::Notification(component, operation);
  // Clears pointers to components being freed. Dropping FServer makes the next Query ask a
  // connection for AppServer again instead of calling through a dead one.
  if (operation != opRemove || component == nullptr) return;
  if (component == FMidas) {
    FMidas = nullptr;
    FServer = Variant();
  }
  if (component == FClientDataSet) FClientDataSet = nullptr;
}

void TZubDBCustomLookupCombo::SetMidas(TSocketConnection* value) {
  if (value == FMidas) return;
  // Moves the free notification from the old connection to the new one. It also resets the cached
  // server, so the next Query reads AppServer from the new connection.
  if (FMidas != nullptr) FMidas->RemoveFreeNotification(this);
  FMidas = value;
  FServer = Variant();
  if (value != nullptr) value->FreeNotification(this);
  if (FClientDataSet != nullptr) FClientDataSet->SetRemoteServer(value);
}

void TZubDBCustomLookupCombo::SetProviderName(const AnsiString& value) {
  if (value == FProviderName) return;
  FProviderName = value;
  if (FClientDataSet != nullptr) FClientDataSet->SetProviderName(value);
}

TDBLookupGrid* TZubDBCustomLookupCombo::CreatePopupGrid() { return NewObject<TZubPopupGrid>(this); }

// Order matters: the grid is closed first, then the filter is removed and the dataset closed. The
// lookup field and column specs are then cleared, since they name fields of the closed dataset.
void TZubDBCustomLookupCombo::CloseLookup() {
  CloseUp(false);
  if (FClientDataSet == nullptr) return;
  FClientDataSet->SetFiltered(false);
  FClientDataSet->Close();
  SetLookupField("");
  ClearColumnSpecs();
}

// ---- Display ----

AnsiString TZubDBCustomLookupCombo::DisplayConverted(const AnsiString& text) const {
  // Without a handler the text passes through unchanged. Otherwise the handler may rewrite the
  // Variant, and its string form is returned.
  if (!FOnDisplayText) return text;
  Variant value(text);
  FOnDisplayText(value);
  return VarToStr(value);
}

void TZubDBCustomLookupCombo::DisplayTextGetText(TField* sender, AnsiString& text, bool) {
  text = DisplayConverted(sender->AsString());
}

void TZubDBCustomLookupCombo::DateGetText(TField* sender, AnsiString& text, bool) {
  Variant value = sender->Value();
  // Non-date fields are first turned into a string Variant, so DisplayDateCell gets either a real
  // date or text.
  if (sender->DataType() != ftDate && sender->DataType() != ftDateTime) value = Variant(VarToStr(value));
  text = DisplayDateCell(value, FParam->DateType, FParam->DateSign);
}

void TZubDBCustomLookupCombo::YearGetText(TField* sender, AnsiString& text, bool) {
  text = DisplayYearCell(sender->AsString(), FParam->DateType);
}

void TZubDBCustomLookupCombo::YearMonthGetText(TField* sender, AnsiString& text, bool) {
  text = DisplayYearMonthCell(sender->AsString(), FParam->DateType, FParam->DateSign);
}

void TZubDBCustomLookupCombo::PercentGetText(TField* sender, AnsiString& text, bool) {
  text = DisplayPercentCell(sender->Value());
}

void TZubDBCustomLookupCombo::MapGetText(TField* sender, AnsiString& text, bool) {
  const AnsiString stored = sender->AsString();
  for (const TDefinitionSection& section : FSections) {
    // Only a section named MAP plus this field's name matches, after trimming and ignoring case:
    // "MAP code" serves field CODE. Only the first such section is tried; the break stops the
    // search even when it has no entry for the value.
    if (!section.Key.starts_with("MAP") || !SameText(Trim(section.Key.substr(3)), sender->FieldName())) continue;
    AnsiString display;
    if (MapDisplayText(section.Value, stored, display)) {
      text = DisplayConverted(display);
      return;
    }
    break;
  }
  // Falls back to the stored value unconverted when no map section gives a display text.
  text = stored;
}

// ---- The definition ----

void TZubDBCustomLookupCombo::ReadDefinition() {
  // Rebuilds every definition-derived member from the latest FDefinition, so it must run after
  // Query has stored the server's text.
  FSections = ParseDefinitionSections(DefinitionProper(FDefinition, FParam->CodePage));
  FDisplay = WithoutLineBreaks(SectionValue(FSections, "DISPLAY"));
  FReturn = WithoutLineBreaks(SectionValue(FSections, "RETURN"));
  FMoneyFields = WithoutLineBreaks(SectionValue(FSections, "MONEYFIELDS"));
  FPriceFields = WithoutLineBreaks(SectionValue(FSections, "PRICEFIELDS"));
  FMapNames.clear();
  for (const TDefinitionSection& section : FSections)
    if (section.Key.starts_with("MAP")) FMapNames.push_back(section.Key);
}

void TZubDBCustomLookupCombo::ApplyDisplay() {
  // The form may rewrite the whole DISPLAY text before it is applied.
  Variant display(FDisplay);
  if (FOnDisplayDefinition) FOnDisplayDefinition(display);
  const AnsiString displayText = VarToStr(display);

  const std::vector<AnsiString> returns = SplitTrimmed(FReturn, ',');
  // The first RETURN field becomes the lookup field; an empty RETURN clears it.
  SetLookupField(returns.empty() ? AnsiString() : returns.front());

  AnsiString joinedMaps;
  // Map section names are joined with ';' into one string for a substring test on each field name.
  // For example "MAPCODE;MAPTYPE" also matches a field named TYPE.
  for (const AnsiString& name : FMapNames) joinedMaps += (joinedMaps.empty() ? "" : ";") + name;

  const std::vector<AnsiString> entries = SplitTrimmed(displayText, ';');
  std::vector<TField*> fields;
  for (int i = 0; i < FClientDataSet->FieldCount(); ++i) fields.push_back(FClientDataSet->Fields(i));
  // DISPLAY entries are paired with fields by position. Fields beyond the last entry keep their
  // defaults, and extra entries are ignored.
  for (size_t i = 0; i < fields.size() && i < entries.size(); ++i) {
    TField* field = fields[i];
    const AnsiString& entry = entries[i];
    // An entry "Name$D$x" gives label "Name" and kind "D"; text after a second '$' is ignored. An
    // entry with a blank label, such as "$D", hides the field.
    const size_t dollar = entry.find('$');
    const AnsiString label = entry.substr(0, dollar);
    AnsiString kind;
    if (dollar != AnsiString::npos) {
      kind = entry.substr(dollar + 1);
      kind = Trim(kind.substr(0, kind.find('$')));
    }
    if (Trim(label).empty()) {
      field->SetVisible(false);
      continue;
    }
    field->SetDisplayLabel(label);
    // Width is size plus one, capped at 21: size 8 gives 9, size 30 gives 21. The kind branches
    // below may replace it.
    field->SetDisplayWidth(field->Size() < 20 ? field->Size() + 1 : 21);
    // A mapped field takes MapGetText and width 20, and skips the kind switch.
    if (!joinedMaps.empty() && joinedMaps.find(UpperCase(field->FieldName(), 1252)) != AnsiString::npos) {
      field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::MapGetText);
      field->SetDisplayWidth(20);
      continue;
    }
    kind = UpperCase(kind, 1252);
    if (kind == "D") {
      field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::DateGetText);
      field->SetDisplayWidth(10);
    } else if (kind == "Y") {
      field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::YearGetText);
      field->SetDisplayWidth(6);
    } else if (kind == "YM") {
      field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::YearMonthGetText);
      field->SetDisplayWidth(8);
    } else if (kind == "%") {
      field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::PercentGetText);
      field->SetDisplayWidth(8);
    } else if (kind == "L") {
      Grid()->SetCheckBoxField(field->FieldName(), true);
    }
  }
  // The lookup field is moved to position 0 after layout, so it is the first field.
  if (TField* lookup = FClientDataSet->FindField(LookupField())) FClientDataSet->MoveField(lookup, 0);
  auto hide = [&](const AnsiString& list) {
    for (const AnsiString& name : SplitTrimmed(list, ','))
      if (TField* field = FClientDataSet->FindField(name)) field->SetVisible(false);
  };
  // Money and price fields are hidden after DISPLAY has been applied, so they stay hidden even
  // when their entries carry labels.
  if (!FParam->ShowMoney) hide(FMoneyFields);
  if (!FParam->ShowPrice) hide(FPriceFields);
}

// ---- The query ----

bool TZubDBCustomLookupCombo::Query(const Variant& search) {
  // Returns true without querying when there is no dataset, the lookup table was replaced, or the
  // form gave no parameter array. A false return is reserved for failures.
  if (FClientDataSet == nullptr || LookupTable() != FClientDataSet || !FF2Params.IsArray()) return true;
  try {
    if (!search.IsEmpty()) FF2Params[4] = search;
    FDefinition.clear();
    // The server object is fetched once and cached, opening the connection if needed. SetMidas and
    // Notification clear the cache.
    if (FServer.IsEmpty()) {
      if (FMidas == nullptr) throw EDatabaseError("the lookup combo has no connection (Midas)");
      if (!FMidas->Connected()) FMidas->Open();
      FServer = FMidas->AppServer();
    }
    Variant params = ToLookupWire(FF2Params);
    Variant definition = DefinitionToWire(Variant(FDefinition));
    // The first two elements of the converted parameters go to GetCustomOW, and its answer chooses
    // OpenWinKind 1 or 0. GetF2Data then fills the definition through its by-reference argument.
    Variant table = params[VarArrayLowBound(params, 1)];
    Variant code = params[VarArrayLowBound(params, 1) + 1];
    const bool custom =
        OleCall(FServer, "GetCustomOW", {Variant::ByRef(table), Variant::ByRef(code), Variant("")}).AsBoolean();
    OlePut(FServer, "OpenWinKind", Variant(int32_t{custom ? 1 : 0}));
    OleCall(FServer, "GetF2Data", {Variant::ByRef(params), Variant::ByRef(definition)});
    FDefinition = VarToStr(FromLookupWire(definition));
    ++FQueryCount;
    // A new query means new records, so the search index built from the previous rows is
    // discarded.
    ForgetSearchIndex();

    CloseUp(false);
    FClientDataSet->SetFiltered(false);
    FClientDataSet->Close();
    FClientDataSet->DataRequest(Variant(""));
    const AnsiString lookupField = LookupField();
    // The lookup field is cleared while the dataset reopens and restored afterwards, once the new
    // fields exist.
    SetLookupField("");
    FClientDataSet->Open();
    SetLookupField(lookupField);
    // Plain string and memo fields get DisplayTextGetText before ApplyDisplay runs. ApplyDisplay
    // may then replace it with a map, date, year, month or percent handler.
    for (int i = 0; i < FClientDataSet->FieldCount(); ++i) {
      TField* field = FClientDataSet->Fields(i);
      if ((field->DataType() == ftString || field->DataType() == ftMemo) && !field->OnGetText)
        field->OnGetText = TFieldGetTextEvent(this, &TZubDBCustomLookupCombo::DisplayTextGetText);
    }
    ReadDefinition();
    ApplyDisplay();
    ClearColumnSpecs();
    // Grid columns are built only from fields still visible after layout and hiding, in field
    // order with the lookup field first.
    for (int i = 0; i < FClientDataSet->FieldCount(); ++i) {
      TField* field = FClientDataSet->Fields(i);
      if (field->Visible()) AddColumnSpec({field->FieldName(), field->DisplayWidth(), field->DisplayLabel()});
    }
    // A definition containing " TOP " marks the result as row-limited. PerformSearch then warns
    // when a search finds nothing.
    if (UpperCase(FDefinition, 1252).find(" TOP ") != AnsiString::npos) FRowLimit = true;
    FLastQueryError.clear();
    return true;
  } catch (const Exception& e) {
    FLastQueryError = e.Message();
    return false;
  }
}

// ---- Keys ----

AnsiString TZubDBCustomLookupCombo::TextAfterKey(char key) const {
  const AnsiString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  if (key == kBackspace) {
    // With a selection, backspace removes just the selection. For example "abcd" with start 1 and
    // length 2 gives "ad".
    if (length > 0) return text.substr(0, static_cast<size_t>(start)) + text.substr(static_cast<size_t>(start + length));
    if (start <= 0) return text;
    // The last byte of the whole text decides whether one or two go: two
    // when it belongs to a double-byte character.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(CharLengthAt(TextCodePage(), text, i))) last = i;
    // Two bytes go only when the last character of the text is two bytes long and the caret is at
    // least two bytes in. Otherwise one byte goes: "abc" with the caret at 3 gives "ab".
    const int count = !text.empty() && text.size() - last == 2 && start >= 2 ? 2 : 1;
    return text.substr(0, static_cast<size_t>(start - count)) + text.substr(static_cast<size_t>(start));
  }
  // Any other key replaces the selection, or is inserted at the caret when nothing is selected.
  return text.substr(0, static_cast<size_t>(start)) + key + text.substr(static_cast<size_t>(start + length));
}

void TZubDBCustomLookupCombo::KeyDown(uint16_t& key, TShiftState shift) {
  if (!IsWritable()) {
    key = 0;
    return;
  }
  // Enter and Tab mark the next CloseUp as a real choice. Any other key clears that mark.
  FRowChosen = key == VK_RETURN || key == VK_TAB;
  // Enter with the grid open accepts the row and is consumed, so the base class never sees it.
  if (key == VK_RETURN && GridShowing()) {
    CloseUp(true);
    key = 0;
    return;
  }
  TDBLookupComboBase::KeyDown(key, shift);
}

void TZubDBCustomLookupCombo::KeyUp(uint16_t& key, TShiftState shift) {
  if (!IsWritable()) {
    key = 0;
    return;
  }
  TDBLookupComboBase::KeyUp(key, shift);
}

void TZubDBCustomLookupCombo::KeyPress(char& key) {
  if (!IsWritable()) {
    key = 0;
    return;
  }
  // Both form events are required: without either, every key is swallowed and an error box is
  // shown.
  if (!OnSetReturn) {
    key = 0;
    ShowErrorBox(MissingSetReturnText);
    return;
  }
  if (!OnGetBaseClassParam) {
    key = 0;
    ShowErrorBox(MissingGetF2ParamText);
    return;
  }
  const bool ctrl = CtrlOrAltAtLastKeyDown();
  const bool ctrlV = ctrl && key == kCtrlV;
  // Control characters are dropped except backspace and, with Ctrl or Alt held, copy, paste and
  // cut.
  if (static_cast<uint8_t>(key) < 32 && key != kBackspace && !(ctrl && (key == kCtrlC || key == kCtrlV || key == kCtrlX))) {
    key = 0;
    return;
  }
  const bool printable = static_cast<uint8_t>(key) >= 32;

  {
    // The parameters are asked for on every key. The form may replace the pointer or set it to
    // null, and null leaves the previous state in place.
    const auto asked = std::make_unique<TInteraParam>();
    TInteraParam* given = asked.get();
    OnGetBaseClassParam(this, given);
    if (given != nullptr) {
      FF2Params = given->F2Params;
      // The form can switch the lookup off but never back on, since the copy only happens while it
      // is still enabled.
      if (FLookUpEnabled) FLookUpEnabled = given->LookUpEnabled;
      FOnDisplayText = given->OnDisplayText;
      FOnDisplayDefinition = given->OnDisplayDefinition;
      FParam->Assign(given);
    }
  }

  // Without a parameter array, a text that would become a single character switches the lookup off
  // until DoExit. The current enabled state is saved first so DoExit can restore it.
  if (!FF2Params.IsArray() && !FRowChosen && !FOneCharOff && TextAfterKey(key).size() == 1) {
    FSavedLookUpEnabled = FLookUpEnabled;
    FOneCharOff = true;
  }

  const bool lookupOn = FLookUpEnabled && !FOneCharOff;
  // The server is queried once per entry into the combo, on the first printable key or paste.
  // DoExit sets FQueryPending again.
  if (lookupOn && FQueryPending && (printable || ctrlV)) {
    FQueryPending = false;
    CloseLookup();
    if (!Query()) FLookUpEnabled = false;
  }
  const char typed = key;
  TDBLookupComboBase::KeyPress(key);
  if (!(FLookUpEnabled && !FOneCharOff)) return;
  // An emptied text removes the filter so every row shows again.
  if (Text().empty() && FClientDataSet != nullptr && FClientDataSet->Active()) {
    FClientDataSet->SetFiltered(false);
    if (GridShowing()) Grid()->Rebuild();
  }
  const bool searchKey = typed == kBackspace || printable || ctrlV;
  // A search is scheduled only when the text changed since the last search, or the last search
  // text was one character. Zero or negative delays become 0.
  if ((Text() != FLastSearchText || FLastSearchText.size() == 1) && searchKey && GridShowing())
    StartSearchTimer(SearchDelay() > 0 ? SearchDelay() : 0);
}

void TZubDBCustomLookupCombo::DoExit() {
  TDBLookupComboBase::DoExit();
  FQueryPending = true;
  if (FOneCharOff) {
    FOneCharOff = false;
    FLookUpEnabled = FSavedLookUpEnabled;
  }
}

// ---- Drop-down, choosing, searching ----

void TZubDBCustomLookupCombo::DropDown() {
  // The grid only drops down for a writable, enabled lookup over an open dataset, and not while
  // Ctrl or Alt was held at the last key-down.
  if (!IsWritable() || !FLookUpEnabled || FOneCharOff || FClientDataSet == nullptr || !FClientDataSet->Active() ||
      CtrlOrAltAtLastKeyDown())
    return;
  TDBLookupComboBase::DropDown();
}

void TZubDBCustomLookupCombo::GridClick() {
  FRowChosen = true;
  CloseUp(true);
}

void TZubDBCustomLookupCombo::CloseUp(bool) {
  const bool wasShowing = GridShowing();
  // The accept flag is ignored. Whether a row is returned depends on FRowChosen, the warning state
  // and the bound dataset being in edit or insert.
  TDBLookupComboBase::CloseUp(false);
  if (!wasShowing || FWarningThisSearch || !OnSetReturn || !FRowChosen || FClientDataSet == nullptr ||
      !FClientDataSet->Active() || FClientDataSet->IsEmpty())
    return;
  TDataSet* bound = DataSource() != nullptr ? DataSource()->DataSet() : nullptr;
  if (bound == nullptr || (bound->State() != dsEdit && bound->State() != dsInsert)) return;
  ReturnRow();
}

void TZubDBCustomLookupCombo::ReturnRow() {
  std::vector<Variant> values;
  // RETURN fields are sent as strings in their listed order, with an empty string for a name the
  // dataset lacks. They are wrapped as one row inside an outer array.
  for (const AnsiString& name : SplitTrimmed(FReturn, ',')) {
    TField* field = FClientDataSet->FindField(name);
    values.emplace_back(field != nullptr ? field->AsString() : AnsiString());
  }
  std::unique_ptr<TInteraParam> result = std::make_unique<TInteraParam>();
  result->ReturnValue = VarArrayOf({VarArrayOf(std::move(values))});
  OnSetReturn(this, result.get());
  // The choice is used once; another Enter, Tab or click is needed to return again.
  FRowChosen = false;
}

void TZubDBCustomLookupCombo::ForgetSearchIndex() {
  FSearchIndex.Clear();
  FSearchIndexFields.clear();
  FSearchIndexComplete = false;
  FSearchMatchedReady = false;
}

void TZubDBCustomLookupCombo::FilterRecord(TDataSet* dataSet, bool& accept) {
  // An empty search text accepts every record without touching the index.
  accept = FSearchText.empty();
  if (accept) return;
  const size_t record = dataSet->CurrentRecordIndex();
  // While PerformSearch has precomputed matches, the answer is read by record index; indexes past
  // the vector are rejected.
  if (FSearchMatchedReady) {
    accept = record < FSearchMatched.size() && FSearchMatched[record] != 0;
    return;
  }
  // The texts of a record do not change between keystrokes: they are
  // upper-cased and reduced to initials once per query.
  if (!FSearchIndex.Has(record)) {
    std::vector<AnsiString> texts;
    texts.reserve(FSearchFields.size());
    for (TField* field : FSearchFields) texts.push_back(field->Text());
    FSearchIndex.Add(record, texts);
  }
  accept = FSearchIndex.Matches(record, FSearchText, FSearchInitials);
}

bool TZubDBCustomLookupCombo::PerformSearch() {
  if (FClientDataSet == nullptr || !FClientDataSet->Active()) return false;
  FWarningThisSearch = false;
  FLastSearchText = Text();
  // The text is trimmed and upper-cased once per search. Matching by initials is used only when
  // the parameters' code page is "936".
  FSearchText = UpperCaseLatin936(Trim(Text()));
  FSearchInitials = FParam->CodePage == "936";
  FSearchFields.clear();
  std::vector<int> fieldNos;
  for (const TLookupColumn& column : ColumnSpecs())
    if (TField* field = FClientDataSet->FindField(column.FieldName))
      if (field->Visible() && IsSearchable(field) && field->FieldNo() >= 0) {
        FSearchFields.push_back(field);
        fieldNos.push_back(field->FieldNo());
      }
  // The index holds texts of specific fields, so a different set or order of searched field
  // numbers discards it.
  if (fieldNos != FSearchIndexFields) {
    ForgetSearchIndex();
    FSearchIndexFields = fieldNos;
  }
  // A pass over records the index holds reads its answers from one scan.
  FSearchMatchedReady = FSearchIndexComplete && !FSearchText.empty();
  if (FSearchMatchedReady) FSearchIndex.MatchAll(FSearchText, FSearchInitials, FSearchMatched);
  FClientDataSet->OnFilterRecord = TFilterRecordEvent(this, &TZubDBCustomLookupCombo::FilterRecord);
  if (FSearchMatchedReady) {
    // This cast relies on the constructor having created FClientDataSet as a TLookupRows.
    static_cast<TLookupRows*>(FClientDataSet)->FilterByMatches(FSearchMatched);
  } else {
    FClientDataSet->SetFiltered(false);
    FClientDataSet->SetFiltered(true);
    // A pass with a text visits every record.
    if (!FSearchText.empty()) FSearchIndexComplete = true;
  }
  // Cleared after the pass so any later refilter goes through the index per record, not a stale
  // match vector.
  FSearchMatchedReady = false;
  const bool found = !FClientDataSet->IsEmpty();
  // The row-limit warning appears at most once per combo, since nothing here resets FWarningShown.
  // It appears only when a row-limited result yields no rows with the grid open.
  if (FRowLimit && !found && !FWarningShown && GridShowing()) ShowRowLimitWarning();
  if (GridShowing()) Grid()->Rebuild();
  return found;
}

void TZubDBCustomLookupCombo::ShowRowLimitWarning() {
  FWarningShown = true;
  // Marks this search so CloseUp does not return a row while the warning is dealt with.
  FWarningThisSearch = true;
  TMessageForm* box = CreateMessageDialog(DisplayConverted(FTopSQLWarning), mtConfirmation, TMsgDlgButtons{mbOK});
  const TScopeExit freeBox([box] { Free(box); });
  box->SetCaption(FParam->WarningCaption);
  box->ShowModal();
}

// ---- Registration ----

const TClass& TZubDBLookupCombo::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    using C = TZubDBLookupCombo;
    TClassBuilder<C> b;
    // Published properties and events; Default(true) follows LookUpEnabled, matching its initial
    // value.
    b.Property("Midas", &C::Midas, &C::SetMidas)
        .Property("ProviderName", &C::ProviderName, &C::SetProviderName)
        .Property("TopSQLWarning", &C::TopSQLWarning, &C::SetTopSQLWarning)
        .Property("LookUpEnabled", &C::LookUpEnabled, &C::SetLookUpEnabled)
        .Default(true)
        .Event("OnGetBaseClassParam", &C::OnGetBaseClassParam)
        .Event("OnSetReturn", &C::OnSetReturn)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterZubDBLookupComboClasses() {
  // Data and base lookup classes are registered before the classes that derive from them.
  RegisterDataClasses();
  RegisterDBLookupComboClasses();
  RegisterClasses({&TZubDBCustomLookupCombo::StaticClass(), &TZubDBLookupCombo::StaticClass(),
                   &TZubPopupGrid::StaticClass()});
}
