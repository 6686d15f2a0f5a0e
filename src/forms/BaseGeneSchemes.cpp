// The condition form's schemes: the list of the user's schemes, saving the
// current conditions, opening, renaming and deleting a scheme on the
// report server, and the value each date field stores under its rule.
// How a value line looks is SchemeLines' business; here the form finds the
// controls, applies the date rules and talks to the server.
//
// Sections: names and dates; the list; saving; restoring; handlers.
#include <algorithm>

#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "forms/GeneConditionCF.h"
#include "forms/SchemeLines.h"
#include "lib/LibStrs.h"
#include "platform/com/OleCall.h"
#include "platform/data/DB.h"
#include "platform/data/wwClientDataSet.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

namespace {

const AnsiString kSep(1, kSchemeFieldSep);

// Whether name is one of the comma-separated names of list, each trimmed
// and compared whole (a panel "sp1" is not the date panel "sp10").
bool InNameList(const AnsiString& list, const AnsiString& name) {
  const int n = FieldCount(list, ",");
  for (int i = 1; i <= n; ++i)
    if (SameText(Trim(GetField(list, ",", i)), name)) return true;
  return false;
}

// A scheme value the text cannot hold, or a date that is none: the save
// stops with a message naming the field.
class ESchemeValue : public Exception {
public:
  using Exception::Exception;
};

// A server's refusal as a message: at most 200 bytes (never half a
// double-byte character), control bytes as blanks. The text comes from
// outside and must neither flood the box nor forge lines in it.
AnsiString ServerRefusal(const AnsiString& answer) {
  constexpr size_t kMax = 200;
  AnsiString text;
  for (size_t i = 0; i < answer.size();) {
    const auto byte = static_cast<uint8_t>(answer[i]);
    const size_t width = IsDBCSLeadByteEx(936, byte) && i + 1 < answer.size() ? 2 : 1;
    if (text.size() + width > kMax) {
      text += "...";
      break;
    }
    if (width == 1) {
      text += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
    } else {
      text.append(answer, i, 2);
    }
    i += width;
  }
  return text;
}

// The hourglass while a scheme is read or written.
class THourglass {
public:
  THourglass() : FSaved(Screen().Cursor()) { Screen().SetCursor(crHourGlass); }
  ~THourglass() { Screen().SetCursor(FSaved); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

private:
  TCursor FSaved;
};

}  // namespace

// ---- Names and dates ----

AnsiString TfrmBaseGene::SchemeKeyName(const TListItem* item) const {
  const intptr_t slot = item->Data();
  if (slot >= 1 && static_cast<size_t>(slot) <= FSchemeNames.size()) return FSchemeNames[slot - 1];
  return VarToStr(Converter().ToDB(Variant(item->Caption())));
}

bool TfrmBaseGene::SchemeNameStorable(const AnsiString& name) {
  const AnsiString stored = VarToStr(Converter().ToDB(Variant(name)));
  return std::count(stored.begin(), stored.end(), '?') == std::count(name.begin(), name.end(), '?');
}

Variant TfrmBaseGene::SchemeConditionTexts() {
  // The report layers name their conditions' fields in the texts they fill
  // for a job; a form without conditions or a fill that fails names none,
  // and the dialog falls back to the fields' own captions.
  Variant texts = VarArrayCreate({1, FOptionCount});
  if (FOptionCount < 1) return texts;
  try {
    if (!FillOptionTexts(texts, FOptionCount - FFixedOptions)) return VarArrayCreate({1, FOptionCount});
  } catch (const std::exception&) {
    return VarArrayCreate({1, FOptionCount});
  }
  return texts;
}

AnsiString TfrmBaseGene::DateEnvValue(TComponent* component) {
  const AnsiString name = component->Name();
  AnsiString entry;
  for (int i = 0; i < FDateEnv.Count(); ++i) {
    if (GetField(FDateEnv[i], kSep, 2) == name) {
      entry = FDateEnv[i];
      break;
    }
  }
  auto apply = [&](const AnsiString& date, int first) {
    // Pieces from first: on, count, unit, mode, days.
    return ApplyDateRule(date, GetField(entry, kSep, first) == "Y", GetField(entry, kSep, first + 1),
                         GetField(entry, kSep, first + 2), GetField(entry, kSep, first + 3),
                         GetField(entry, kSep, first + 4));
  };
  auto normal = [this](const AnsiString& text) { return NormalizeDateText(text, FDateFormat, FDateSign); };
  // Without an entry (no rule offered for the field) the date is stored as
  // it stands, rule off, in the same compact form a rule would give.
  if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
    AnsiString begin = normal(panel->edBegin->Text());
    AnsiString final = normal(panel->edFinal->Text());
    if (!entry.empty()) {
      begin = apply(begin, 3);
      final = apply(final, 8);
    }
    return begin + kSep + final;
  }
  const TPropInfo* text = GetPropInfo(component, "Text");
  const AnsiString date = normal(text != nullptr ? GetStrProp(component, *text) : AnsiString());
  return entry.empty() ? date : apply(date, 3);
}

// ---- The list ----

bool TfrmBaseGene::LoadSchemes() {
  if (FAppServer.GetIf<TDispatchRef>() == nullptr) return false;
  THourglass hourglass;
  TUpdateScope<TListItems> update(lstCondition->Items());
  const TViewStyle style = lstCondition->ViewStyle();
  lstCondition->SetViewStyle(vsList);
  TScopeExit restoreStyle([this, style] { lstCondition->SetViewStyle(style); });
  try {
    lstCondition->Items()->Clear();
    FSchemeNames.clear();
    Variant selection = VarArrayOf({Variant(FUserID), Variant(FProgramID)});
    OleCall(FAppServer, "LoadTable", {Variant::ByRef(selection)});
    ClientDataSet1->Close();
    ClientDataSet1->AddIndex("Index1", "NCONDITION;CREATOR;PROGRAMME");
    ClientDataSet1->SetIndexName("Index1");
    ClientDataSet1->Open();
    ClientDataSet1->First();
    const int count = ClientDataSet1->RecordCount();
    TField* nameField = ClientDataSet1->FieldByName("NCONDITION");
    TField* dateField = ClientDataSet1->FieldByName("CREATE_DATE");
    // Schemes are mostly saved on few days: each stored date is shown once.
    AnsiString lastDate, lastShown;
    bool haveLast = false;
    for (int i = 0; i < count; ++i) {
      const AnsiString stored = nameField->AsString();
      Variant shown;
      ToDisplay(Variant(stored), shown);
      FSchemeNames.push_back(stored);
      TListItem* item = lstCondition->Items()->Add();
      item->SetImageIndex(0);
      item->SetData(static_cast<intptr_t>(FSchemeNames.size()));
      item->SetCaption(VarToStr(shown));
      // A creation date that cannot be read shows empty; the scheme still lists.
      AnsiString date = dateField->AsString();
      if (!haveLast || date != lastDate) {
        const TDateTime created = YMDToDate(Trim(date));
        lastShown = created.Value != 0 ? DateToStr(created) : AnsiString();
        lastDate = std::move(date);
        haveLast = true;
      }
      item->SubItems()->Add(lastShown);
      ClientDataSet1->Next();
    }
  } catch (const Exception& error) {
    throw Exception(error.Message());
  } catch (const std::exception& error) {
    throw Exception(error.what());
  }
  return true;
}

// ---- Saving ----

bool TfrmBaseGene::SaveScheme(const AnsiString& props, const AnsiString& name, bool replace) {
  try {
    std::vector<AnsiString> lines;
    for (const AnsiString& item : SchemeItems(props)) {
      AnsiString componentName, property;
      TComponent* component = nullptr;
      if (SplitSchemeItem(item, componentName, property)) component = FindComponent(componentName);
      AnsiString line;
      if (component != nullptr) {
        const bool dateField = InNameList(FDateFields, component->Name());
        auto refuseValue = [&](const AnsiString& value) {
          if (HasSchemeSeparator(value))
            throw ESchemeValue(GetLangMsg("TfrmBaseGene", "sSchemeBadValue", true, "条件值含有无法保存的字符: ") +
                               component->Name());
        };
        auto dateValue = [&] {
          try {
            return DateEnvValue(component);
          } catch (const std::exception&) {
            throw ESchemeValue(GetLangMsg("TfrmBaseGene", "sSchemeBadDate", true, "日期不正确: ") +
                               component->Name());
          }
        };
        const TPropInfo* prop = GetPropInfo(component, property);
        if (prop == nullptr) {
          if (auto* combo = dynamic_cast<TCustomComboBox*>(component)) line = IntToStr(combo->ItemIndex());
        } else if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
          TPanelLine value;
          value.Style = WritePropertyLine(component, *prop).value_or(AnsiString());
          value.UserChoice = panel->UserChoice();
          value.Begin = panel->edBegin->Text();
          value.Final = panel->edFinal->Text();
          for (int i = 0; i < panel->ListBox->Items()->Count(); ++i) {
            const TListItem* row = panel->ListBox->Items()->Item(i);
            std::vector<AnsiString> columns{row->Caption()};
            for (int k = 0; k < row->SubItems()->Count(); ++k) columns.push_back(row->SubItems()->Get(k));
            value.Rows.push_back(std::move(columns));
          }
          if (value.Style == "sp_Range" && dateField) {
            const AnsiString dates = dateValue();
            value.Begin = GetField(dates, kSep, 1);
            value.Final = GetField(dates, kSep, 2);
          }
          refuseValue(value.Begin);
          refuseValue(value.Final);
          if (HasSchemeSeparator(value.Rows)) refuseValue(AnsiString(1, kSchemeRowSep));
          line = WritePanelLine(value);
        } else if (std::optional<AnsiString> written = WritePropertyLine(component, *prop)) {
          line = *written;
          if (prop->Kind() == tkString || prop->Kind() == tkWString) {
            if (dateField)
              line = dateValue();
            else if (InNameList(FMonthFields, component->Name()))
              line = NormalizeMonthText(line, FDateFormat, FDateSign);
          }
          refuseValue(line);
        }
      }
      lines.push_back(line);
    }
    Variant stored = Converter().ToDB(Variant(JoinValueLines(lines)));
    Variant args = VarArrayOf({Converter().ToDB(Variant(name)), Variant(FUserID),
                               Variant(FormatDateTime("yyyymmdd", Now())), Variant(FProgramID), Variant(props),
                               stored, Variant(replace)});
    const AnsiString answer = VarToStr(OleCall(FAppServer, "InsertConTable", {Variant::ByRef(args)}));
    if (!answer.empty()) throw Exception(ServerRefusal(answer));
    return true;
  } catch (const Exception& error) {
    // A refusal the user cannot see is a save that seems to have worked.
    ShowMessageDialog(error.Message(), mtError, {mbOK});
  } catch (const std::exception& error) {
    ShowMessageDialog(error.what(), mtError, {mbOK});
  }
  return false;
}

// ---- Restoring ----

bool TfrmBaseGene::RestoreScheme(const AnsiString& props, const AnsiString& values) {
  const std::vector<AnsiString> lines = SplitValueLines(values);
  size_t next = 0;
  try {
    for (const AnsiString& item : SchemeItems(props)) {
      const AnsiString line = next < lines.size() ? lines[next] : AnsiString();
      ++next;
      AnsiString componentName, property;
      if (!SplitSchemeItem(item, componentName, property)) continue;
      TComponent* component = FindComponent(componentName);
      if (component == nullptr) continue;
      BeforeRestoreControl(component, line);
      const TPropInfo* prop = GetPropInfo(component, property);
      if (auto* panel = dynamic_cast<TSelectPanel*>(component); panel != nullptr && prop != nullptr) {
        const TPanelLine value = ReadPanelLine(line);
        if (value.Style == "sp_Range" && InNameList(FDateFields, panel->Name())) {
          panel->SetEditMask(DateMaskOf(FDateFormat, FDateSign));
          panel->edBegin->SetText(StoredDateToDisplay(value.Begin, FDateFormat, FDateSign));
          panel->edFinal->SetText(StoredDateToDisplay(value.Final, FDateFormat, FDateSign));
        } else {
          panel->LoadSaveValue(line);
        }
        continue;
      }
      if (prop != nullptr) {
        const bool text = prop->Kind() == tkString || prop->Kind() == tkWString;
        const TPropInfo* mask = GetPropInfo(component, "EditMask");
        if (text && InNameList(FDateFields, component->Name())) {
          if (mask != nullptr) SetStrProp(component, *mask, DateMaskOf(FDateFormat, FDateSign));
          SetStrProp(component, *prop, StoredDateToDisplay(line, FDateFormat, FDateSign));
        } else if (text && InNameList(FMonthFields, component->Name())) {
          if (mask != nullptr) SetStrProp(component, *mask, MonthMaskOf(FDateFormat, FDateSign));
          SetStrProp(component, *prop, StoredMonthToDisplay(line, FDateFormat, FDateSign));
        } else if (!ReadPropertyLine(component, *prop, line)) {
          // A kind no line is written for: its line is always empty, so
          // there is nothing to restore; the items after it still are.
          continue;
        }
      } else if (auto* combo = dynamic_cast<TCustomComboBox*>(component)) {
        combo->SetItemIndex(StrToInt(line));
      }
      AfterRestoreControl(component, line);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ---- Handlers ----

void TfrmBaseGene::btnOpenClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (item == nullptr) return;
  const std::vector<Variant> key{Variant(SchemeKeyName(item)), Variant(FUserID), Variant(FProgramID)};
  if (!ClientDataSet1->Active() || !ClientDataSet1->FindKey(key)) return;
  const AnsiString props = ClientDataSet1->FieldByName("SCONDITION")->AsString();
  Variant values;
  ToDisplay(Variant(ClientDataSet1->FieldByName("VCONDITION")->AsString()), values);
  bool restored = false;
  {
    THourglass hourglass;
    restored = RestoreScheme(props, VarToStr(values));
  }
  if (!restored) ShowMessageCode("R", "200235", TMsgDlgButtons{mbOK}, {});
  SchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (item == nullptr) return;
  const AnsiString question = GetLangMsg("TfrmBaseGene", "sDeleteProj", true, "确实要删除此方案吗？") + item->Caption();
  if (ShowMessageDialog(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  Variant args = VarArrayOf({Variant(SchemeKeyName(item)), Variant(FUserID), Variant(FProgramID)});
  const AnsiString answer = VarToStr(OleCall(FAppServer, "DeleteConTable", {Variant::ByRef(args)}));
  if (!answer.empty()) throw Exception(ServerRefusal(answer));
  LoadSchemes();
}

void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, AnsiString& text) {
  if (item == nullptr) return;
  const AnsiString old = item->Caption();
  auto refuse = [&](const char* key, const char* defaultText) {
    ShowMessageDialog(GetLangMsg("TfrmBaseGene", key, true, defaultText), mtError, {mbOK});
    text = old;
  };
  if (Trim(text).empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  if (text.size() > kSchemeNameMaxBytes) return refuse("sProjNameError", "方案名长度不可大于20!");
  for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
    const TListItem* other = lstCondition->Items()->Item(i);
    if (other != item && other->Caption() == text) return refuse("sProjNameExist", "此方案名称已经存在！");
  }
  if (!SchemeNameStorable(text)) return refuse("sProjNameCodePage", "方案名含有无法保存的字符!");
  if (text == old) return;
  const AnsiString oldKey = SchemeKeyName(item);
  const AnsiString newKey = VarToStr(Converter().ToDB(Variant(text)));
  Variant from = VarArrayOf({Variant(oldKey), Variant(FUserID), Variant(FProgramID)});
  Variant to = VarArrayOf({Variant(newKey), Variant(FUserID), Variant(FProgramID)});
  const AnsiString answer =
      VarToStr(OleCall(FAppServer, "ChangeConName", {Variant::ByRef(from), Variant::ByRef(to)}));
  if (!answer.empty()) {
    refuse("sFailedRename", "更改方案名失败!");
    throw Exception(ServerRefusal(answer));
  }
  if (ClientDataSet1->Active() && ClientDataSet1->FindKey({Variant(oldKey), Variant(FUserID), Variant(FProgramID)})) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION")->SetAsString(newKey);
    ClientDataSet1->Post();
  }
  const intptr_t slot = item->Data();
  if (slot >= 1 && static_cast<size_t>(slot) <= FSchemeNames.size()) FSchemeNames[slot - 1] = newKey;
}
