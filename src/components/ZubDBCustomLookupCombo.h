// The server-backed lookup combo. While the user types in a combo bound to
// a field, the combo asks its form for the lookup parameters
// (OnGetBaseClassParam), fetches the candidate rows of that lookup from the
// application server once per entry (GetCustomOW, OpenWinKind, GetF2Data and
// the provider "pvdF2Win"), shows them in a drop-down grid laid out by the
// definition the server sent with them, and narrows them to the rows that
// contain the typed text, also by the pinyin initials of Chinese text. The
// chosen row reaches the form only through OnSetReturn.
//
// The definition text: an optional language part ended by
// "==============MI005 END=================", whose block for the client's
// language is appended to the rest; then sections opened by "--NAME" lines:
// DISPLAY (one "label$kind" entry per field), RETURN (the fields returned,
// the first the lookup field), MONEYFIELDS, PRICEFIELDS (hidden unless the
// parameters show them) and MAPname (display text TAB stored value).
//
// A query that fails switches LookUpEnabled off and keeps its reason in
// LastQueryError; the combo is then a plain data-aware combo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/LookupSearchIndex.h"
#include "components/ZubLookUpComboCommon.h"
#include "platform/data/DBClient.h"
#include "platform/data/DBLookupCombo.h"
#include "platform/data/SConnect.h"

// void(TObject* Sender, TInteraParam*& Value)
KULR_EVENT(TGetF2ParamEvent, TObject*, TInteraParam*&);
// void(TObject* Sender, TInteraParam* Value)
KULR_EVENT(TSetReturnEvent, TObject*, TInteraParam*);

inline constexpr char DefaultTopSQLWarning[] =
    "此查询中数据过多，开窗限制了返回笔数，如没有找到你要的结果请开窗重新查询。";
inline constexpr char MissingSetReturnText[] = "this event of OnSetReturn has not been specified!";
inline constexpr char MissingGetF2ParamText[] = "this event of OnGetF2Param has not been specified!";

// The drop-down grid: centred titles, odd and even rows and the current row
// each in their own colour.
class TZubPopupGrid : public TDBLookupGrid {
  KULR_CLASS(TZubPopupGrid, TDBLookupGrid)
  explicit TZubPopupGrid(TComponent* owner) : TDBLookupGrid(owner) {}

  static constexpr TColor OddRowColor = RGB(0xFB, 0xFF, 0xEC);
  static constexpr TColor EvenRowColor = RGB(0xCE, 0xF9, 0xE7);
  static constexpr TColor CurrentRowColor = RGB(0xB7, 0xDC, 0xF2);

  TColor RowColor(int recNo, bool current) const override;
  TAlignment TitleAlignment(int col) const override;
};

class TZubDBCustomLookupCombo : public TDBLookupComboBase {
  KULR_CLASS(TZubDBCustomLookupCombo, TDBLookupComboBase)
  explicit TZubDBCustomLookupCombo(TComponent* owner);
  ~TZubDBCustomLookupCombo() override;

  TSocketConnection* Midas() const { return FMidas; }
  void SetMidas(TSocketConnection* value);
  const AnsiString& ProviderName() const { return FProviderName; }
  void SetProviderName(const AnsiString& value);
  const AnsiString& TopSQLWarning() const { return FTopSQLWarning; }
  void SetTopSQLWarning(const AnsiString& value) { FTopSQLWarning = value; }
  bool LookUpEnabled() const { return FLookUpEnabled; }
  void SetLookUpEnabled(bool value) { FLookUpEnabled = value; }

  TGetF2ParamEvent OnGetBaseClassParam;
  TSetReturnEvent OnSetReturn;

  // ---- State, for the form and for tests ----
  TClientDataSet* ClientDataSet() const { return FClientDataSet; }
  const TInteraParam& Param() const { return *FParam; }
  const Variant& F2Params() const { return FF2Params; }
  // The definition text last received (code page 936).
  const AnsiString& Definition() const { return FDefinition; }
  const std::vector<TDefinitionSection>& Sections() const { return FSections; }
  bool RowLimit() const { return FRowLimit; }
  bool WarningShown() const { return FWarningShown; }
  // Why the last query failed ("" after one that worked).
  const AnsiString& LastQueryError() const { return FLastQueryError; }
  int QueryCount() const { return FQueryCount; }
  // Whether the lookup is off for a one-character text until the combo is
  // left (only while the parameters hold no array).
  bool SwitchedOffForOneCharacter() const { return FOneCharOff; }

  // Runs the query; search, when not Empty, becomes element 4 of the
  // parameter array. False (and LastQueryError) when it failed.
  bool Query(const Variant& search = Variant());
  // Closes the lookup table: filter, lookup field, grid columns and grid.
  void CloseLookup();

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoExit() override;
  void DropDown() override;
  void CloseUp(bool accept) override;
  void GridClick() override;
  bool PerformSearch() override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;

  // Field display handlers (bound to the lookup table's fields).
  void DisplayTextGetText(TField* sender, AnsiString& text, bool displayText);
  void DateGetText(TField* sender, AnsiString& text, bool displayText);
  void YearGetText(TField* sender, AnsiString& text, bool displayText);
  void YearMonthGetText(TField* sender, AnsiString& text, bool displayText);
  void PercentGetText(TField* sender, AnsiString& text, bool displayText);
  void MapGetText(TField* sender, AnsiString& text, bool displayText);
  void FilterRecord(TDataSet* dataSet, bool& accept);

protected:
  TDBLookupGrid* CreatePopupGrid() override;

private:
  AnsiString DisplayConverted(const AnsiString& text) const;
  void ReadDefinition();
  void ApplyDisplay();
  // The text as it will be after key.
  AnsiString TextAfterKey(char key) const;
  void ShowRowLimitWarning();
  void ForgetSearchIndex();
  void ReturnRow();

  TClientDataSet* FClientDataSet = nullptr;
  std::unique_ptr<TInteraParam> FParam;
  TSocketConnection* FMidas = nullptr;
  AnsiString FProviderName = "pvdF2Win";
  AnsiString FTopSQLWarning = DefaultTopSQLWarning;
  bool FLookUpEnabled = true;

  Variant FServer;
  Variant FF2Params;
  AnsiString FDefinition;
  std::vector<TDefinitionSection> FSections;
  AnsiString FDisplay, FReturn, FMoneyFields, FPriceFields;
  std::vector<AnsiString> FMapNames;
  TDisplayValueEvent FOnDisplayText;
  TDisplayValueEvent FOnDisplayDefinition;

  bool FQueryPending = true;
  bool FRowLimit = false;
  bool FWarningShown = false;
  bool FWarningThisSearch = false;
  bool FRowChosen = false;
  bool FOneCharOff = false;
  bool FSavedLookUpEnabled = true;
  AnsiString FLastSearchText;
  AnsiString FLastQueryError;
  int FQueryCount = 0;

  // Per search: the fields searched and the upper-cased typed text.
  std::vector<TField*> FSearchFields;
  // Per query and searched fields: the records' texts, filled by the first
  // filter pass; once it holds every record, a search scans it whole
  // before the pass and the pass only reads FSearchMatched.
  TLookupSearchIndex FSearchIndex;
  std::vector<int> FSearchIndexFields;  // field numbers
  bool FSearchIndexComplete = false;
  bool FSearchMatchedReady = false;
  std::vector<uint8_t> FSearchMatched;  // by record
  AnsiString FSearchText;
  bool FSearchInitials = false;
};

class TZubDBLookupCombo : public TZubDBCustomLookupCombo {
  KULR_CLASS(TZubDBLookupCombo, TZubDBCustomLookupCombo)
  explicit TZubDBLookupCombo(TComponent* owner) : TZubDBCustomLookupCombo(owner) {}
};

// Registers TZubDBCustomLookupCombo, TZubDBLookupCombo and TZubPopupGrid.
void RegisterZubDBLookupComboClasses();
