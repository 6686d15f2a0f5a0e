// The condition form's messages, company settings and host services.

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "lib/LibRTTI.h"
#include "lib/LibStrs.h"
#include "platform/com/OleCall.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdButtons.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"

namespace {

TMsgDlgType KindOf(const AnsiString& type) {
  if (type == "C" || type == "D" || type == "W") return mtWarning;
  if (type == "E") return mtError;
  if (type == "I") return mtInformation;
  if (type == "Q") return mtConfirmation;
  return mtCustom;
}

// The buttons a type gets when the caller names none: C, Q and W get OK and Cancel, D gets Yes, No
// and Cancel, every other type only OK.
TMsgDlgButtons ButtonsOf(const AnsiString& type) {
  if (type == "C" || type == "Q" || type == "W") return mbOKCancel;
  if (type == "D") return mbYesNoCancel;
  return TMsgDlgButtons{mbOK};
}

// A case-sensitive substring test, so a text that already appears inside a longer recorded text is
// not recorded again.
bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// The text of a cell of an answer; a nested array has none.
AnsiString CellText(const Variant& cell) { return cell.IsArray() ? AnsiString() : VarToStr(cell); }

// Columns of one lookup row from its lower bound up to index 3, or all.
std::vector<AnsiString> RowColumns(const Variant& row, bool allColumns) {
  // A scalar row gives one column. For an array with bounds 0..5 and allColumns false, high is
  // min(5, 3) = 3, so four columns come back; with bounds 1..5 only three do.
  std::vector<AnsiString> columns;
  if (!row.IsArray()) {
    columns.push_back(VarToStr(row));
    return columns;
  }
  const int32_t low = VarArrayLowBound(row, 1);
  const int32_t high = allColumns ? VarArrayHighBound(row, 1) : std::min(VarArrayHighBound(row, 1), 3);
  for (int32_t i = low; i <= high; ++i) columns.push_back(CellText(row[i]));
  return columns;
}

// Joins with the separator between items only: {"A", "B"} and "|" give "A|B"; no columns give an
// empty text.
AnsiString JoinColumns(const std::vector<AnsiString>& columns, const AnsiString& separator) {
  AnsiString text;
  for (size_t i = 0; i < columns.size(); ++i) text += (i == 0 ? "" : separator) + columns[i];
  return text;
}

// Only a one-dimensional array with at least one element passes; an empty array has a high bound
// below its low bound and fails.
bool IsOneDimensional(const Variant& value) {
  return value.IsArray() && VarArrayDimCount(value) == 1 &&
         VarArrayHighBound(value, 1) >= VarArrayLowBound(value, 1);
}

}  // namespace

// ---- Messages ----

void TfrmBaseGene::ReportMessage(const AnsiString& code) {
  // While the cancel button is the active control nothing is recorded or shown; an empty code
  // clears both accumulators instead of adding to them.
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  if (code.empty()) {
    FMsgCodes.clear();
    FMsgTexts.clear();
    return;
  }
  // Codes are appended every time, repeats included; only the texts are kept once each.
  FMsgCodes += code + "; ";
  const TMessageCode message = SplitMessageCode(code);
  AnsiString raw;
  AnsiString text;
  // If the lookup or the formatting raises, the text is the raw message (empty when the lookup
  // itself failed), a carriage return, then each argument followed by ";".
  try {
    raw = MessageText(message.Type, message.Number);
    text = FormatMessageText(raw, message.Args);
  } catch (const std::exception&) {
    text = raw + "\r";
    for (const AnsiString& arg : message.Args) text += arg + ";";
  }
  if (!Contains(FMsgTexts, text)) FMsgTexts += text + "; ";
  if (message.Show) ShowText(text, KindOf(message.Type), TMsgDlgButtons{mbOK});
}

// A blank or all-whitespace text clears both accumulators, so a caller passing an empty text
// erases earlier errors; otherwise the fixed code "E;-1" is added and the trimmed text is added
// once.
void TfrmBaseGene::RecordError(const AnsiString& text) {
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty()) {
    FMsgCodes.clear();
    FMsgTexts.clear();
    return;
  }
  FMsgCodes += "E;-1; ";
  if (!Contains(FMsgTexts, trimmed)) FMsgTexts += trimmed + "; ";
}

// Without a host object the text is a fixed placeholder naming the type and ID; either way it goes
// through ToDisplay before it is returned.
AnsiString TfrmBaseGene::MessageText(const AnsiString& msgType, const AnsiString& msgID) {
  Variant text;
  if (FHostObject.IsEmpty())
    text = Variant(Format("Can not Get Message\rType= %s, ID= %s ", {Variant(msgType), Variant(msgID)}));
  else
    text = OleCall(FHostObject, "GetMessage", {Variant(msgType), Variant(msgID)});
  Variant shown;
  ToDisplay(text, shown);
  return VarToStr(shown);
}

// While FChangingPage is set, any non-error message is dropped and 0 returned; errors still show.
// Otherwise the result is the dialog's modal result.
int TfrmBaseGene::ShowText(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  if (FChangingPage && kind != mtError) return 0;
  int result = mrNone;
  {
    TMessageForm* dialog = CreateMessageDialog(text, kind, buttons);
    // The guard frees the dialog even when ShowModal or the caption setup raises.
    const TScopeExit freeDialog([dialog] { Free(dialog); });
    dialog->SetCaption(Caption());
    // Under any code page but "437", each button's caption is replaced by the localized text for
    // its name, converted for the interface.
    if (GetUICodePage() != "437") {
      for (int i = 0; i < dialog->ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(dialog->Components(i));
        if (button == nullptr) continue;
        Variant caption;
        ToInterface(Variant(LocalizeButtonCaption(button->Name())), caption);
        button->SetCaption(VarToStr(caption));
      }
    }
    TCodeConverter::SetFontForMode(GetUIConvertMode(), dialog->Font());
    result = dialog->ShowModal();
  }
  // No mouse capture survives the dialog.
  if (TWinControl* active = ActiveControl()) PostMessage(active->Handle(), WM_LBUTTONUP);
  // After an error, focus goes back to the last focused control, provided it is a windowed control
  // other than the form and can take focus.
  if (kind == mtError && FLastFocused != nullptr && FLastFocused != this) {
    auto* windowed = dynamic_cast<TWinControl*>(FLastFocused);
    if (windowed != nullptr && windowed->CanFocus()) windowed->SetFocus();
  }
  return result;
}

int TfrmBaseGene::ShowMessageCode(const AnsiString& msgType, const AnsiString& msgID, TMsgDlgButtons buttons,
                                  std::initializer_list<Variant> args) {
  // A message that cannot be looked up or formatted still shows its
  // arguments, as reported messages do.
  AnsiString raw;
  AnsiString text;
  try {
    raw = MessageText(msgType, msgID);
    text = Format(raw, args);
  } catch (const std::exception&) {
    text = raw + "\r";
    for (const Variant& arg : args) text += VarToStr(arg) + ";";
  }
  // Empty buttons fall back to the type's own: type "D" with no buttons gets Yes, No and Cancel,
  // while "R" with OK gets a custom dialog with OK.
  return ShowText(text, KindOf(msgType), buttons.Empty() ? ButtonsOf(msgType) : buttons);
}

// ---- Settings ----

AnsiString TfrmBaseGene::SystemSetting(const AnsiString& name) {
  // A non-empty name is read from the FSysInfo cache; an empty name refreshes that cache from the
  // system service and leaves the value empty.
  AnsiString value;
  if (!name.empty()) {
    value = FSysInfo.Values(name);
  } else if (!FSystemService.IsEmpty() && !FSystemService.IsNull()) {
    const Variant settings = OleCall(FSystemService, "GetSysInfo", {Variant(FCompanyID)});
    // The answer must be a table whose first dimension starts at 0 and reaches 1: row 0 holds
    // names, row 1 values, one setting per column of the second dimension.
    if (!settings.IsArray() || VarArrayDimCount(settings) != 2 || VarArrayLowBound(settings, 1) != 0 ||
        VarArrayHighBound(settings, 1) < 1)
      throw EVariantError("GetSysInfo: the settings are not a table of names and values");
    // Read whole before any is kept: an answer that fails half way leaves
    // the settings as they were.
    std::vector<std::pair<AnsiString, AnsiString>> read;
    for (int32_t j = VarArrayLowBound(settings, 2); j <= VarArrayHighBound(settings, 2); ++j)
      read.emplace_back(VarToStr(settings(0, j)), VarToStr(settings(1, j)));
    for (const auto& [key, setting] : read) FSysInfo.SetValue(key, setting);
  }
  // A missing SYS007 to SYS010 gets a built-in category caption, English under code page 437.
  // These defaults return before the conversion below; only cached values are converted.
  if (value.empty()) {
    const AnsiString upper = UpperCase(name);
    const bool english = GetUICodePage() == "437";
    if (upper == "SYS007") return english ? "Inv.Cate.1" : "商品分类方式一";
    if (upper == "SYS008") return english ? "Inv.Cate.2" : "商品分类方式二";
    if (upper == "SYS009") return english ? "Inv.Cate.3" : "商品分类方式三";
    if (upper == "SYS010") return english ? "Inv.Cate.4" : "商品分类方式四";
  }
  if (!Converted()) return value;
  Variant shown;
  ToDisplay(Variant(value), shown);
  return VarToStr(shown);
}

// ---- Query and system services ----

bool TfrmBaseGene::QueryTable(const AnsiString& table, const AnsiString& queryCode, bool useQuery,
                              Variant& result, const Variant& args) {
  // The arguments are converted to their stored form before the service is checked; with no query
  // service the answer is false and result untouched.
  const Variant stored = Converter().ToDB(args);
  if (FQueryService.IsEmpty() || FQueryService.IsNull()) return false;
  // Failing to set ProductID or BaseLimited is ignored; the query still runs.
  try {
    OlePut(FQueryService, "ProductID", Variant(FProductCode));
    OlePut(FQueryService, "BaseLimited", Variant(FBaseLimit));
  } catch (const std::exception&) {
  }
  bool ok = false;
  try {
    // result travels as the fifth argument and is read back from call[4]; if the invoke raises,
    // result keeps what the caller passed.
    std::vector<Variant> call{Variant(table), Variant(queryCode), Variant(FDBName), stored, result};
    ok = OleInvoke(FQueryService, useQuery ? "QueryData" : "CheckValue", TInvokeKind::Method, call).AsBoolean();
    result = call[4];
  } catch (const std::exception&) {
    return false;
  }
  // The answer is converted for display even when the service returned false.
  if (Converted()) {
    Variant shown;
    ToDisplay(result, shown);
    result = std::move(shown);
  }
  return ok;
}

bool TfrmBaseGene::CheckTableValue(const Variant& table, const Variant& queryCode, const Variant& args,
                                   AnsiString& msgCode, const AnsiString& kind, int32_t index, Variant& value) {
  // With the cancel button active no check runs and the value counts as valid.
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return true;
  Variant answer;
  // Empty or null arguments skip the query; answer stays empty, so value is cleared and true
  // returned.
  if (!args.IsEmpty() && !args.IsNull()) {
    if (!QueryTable(VarToStr(table), VarToStr(queryCode), index == -2, answer, args)) {
      // Only kinds E and W build a code of their own from message I 000008; any other kind reports
      // the caller's msgCode unchanged, which clears the accumulators when empty.
      if (kind == "E")
        msgCode = "E;000001;" + MessageText("I", "000008");
      else if (kind == "W")
        msgCode = "W;000004;" + MessageText("I", "000008");
      ReportMessage(msgCode);
      return false;
    }
  }
  value = Variant();
  // With answer bounds 0..2, index 1 gives answer[1]; index 5 or -2 gives the whole answer, as
  // does any two-dimensional answer with elements.
  if (!answer.IsEmpty() && !answer.IsNull()) {
    // A scalar is the whole answer; only a flat row is indexed.
    if (!answer.IsArray())
      value = answer;
    else if (IsOneDimensional(answer) && index >= VarArrayLowBound(answer, 1) &&
             index <= VarArrayHighBound(answer, 1))
      value = answer[index];
    else if (answer.Array().Elements().size() > 0)
      value = answer;
  }
  ReportMessage(msgCode);
  return true;
}

void TfrmBaseGene::ServerCommand(const AnsiString& name, const Variant& args, Variant& result) {
  result = Variant();
  if (FSystemService.IsEmpty() || FSystemService.IsNull()) return;
  // The command name is upper-cased and sent with the caller's arguments and the company and
  // database as a pair; without a system service result stays empty.
  result = OleCall(FSystemService, "GetCounter",
                   {Variant(UpperCase(name)), args, VarArrayOf({Variant(FCompanyID), Variant(FDBName)})});
  if (Converted()) {
    Variant shown;
    ToDisplay(result, shown);
    result = std::move(shown);
  }
}

// ---- Lookup service ----

void TfrmBaseGene::ApplyPhrase(TControl* control) {
  // Without a lookup service, or with an empty phrase, the control keeps its text.
  Variant phrase;
  if (!FLookupService.IsEmpty() && !FLookupService.IsNull())
    phrase = OleCall(FLookupService, "GetPhrase",
                     {Variant(FUserID), Variant(FDBName), Variant(static_cast<int32_t>(Handle()))});
  if (Converted()) {
    Variant shown;
    ToDisplay(phrase, shown);
    phrase = shown;
  }
  const AnsiString text = VarToStr(phrase);
  if (!text.empty() && control != nullptr) control->SetText(text);
}

void TfrmBaseGene::PickDate(const AnsiString& text, AnsiString& result) {
  // Whatever goes wrong, the field keeps what it shows.
  result = text;
  if (FLookupService.IsEmpty() || FLookupService.IsNull()) return;
  // The picker starts at the field's date when it parses, else at today as yyyymmdd; its first
  // flag is whether FDateFormat is above 3.
  const AnsiString start = YMDToDate(text) != 0 ? text : FormatDateTime("yyyymmdd", Date());
  const AnsiString answer = Trim(VarToStr(OleCall(
      FLookupService, "ShowInputDay",
      {VarArrayOf({Variant(FDateFormat > 3), Variant(start), Variant(FDBName)})})));
  if (answer.empty()) return;
  const TDateTime picked = YMDToDate(answer);
  // An answer that is not a date leaves the field as it was; a date is written back in the form's
  // own date format and separator.
  if (picked == 0) return;
  result = FormatDateBySetting(FDateFormat, FDateSign, picked);
}

void TfrmBaseGene::QueryLookupData(const AnsiString& table, const AnsiString& queryCode, const Variant& args,
                                   const AnsiString& currentText, bool listMode, Variant& result) {
  if (FLookupService.IsEmpty() || FLookupService.IsNull()) {
    result = Variant();
    return;
  }
  // Everything the lookup needs goes in one request: the query, its arguments and the current text
  // in stored form, plus the form's company, database, window, product, limits, rights, host and
  // user.
  TLookupRequest request;
  request.Table = table;
  request.QueryCode = queryCode;
  request.Args = Converter().ToDB(args);
  request.ListMode = listMode;
  request.CurrentText = Converter().ToDB(Variant(currentText));
  request.CompanyID = FCompanyID;
  request.DBName = FDBName;
  request.Window = static_cast<int32_t>(Handle());
  request.ProductCode = FProductCode;
  request.BaseLimit = FBaseLimit;
  request.RightPos8 = FRightPos8;
  request.RightPos7 = FRightPos7;
  request.HostObject = FHostObject;
  request.UserID = FUserID;
  result = OleCall(FLookupService, "F2GetData", {BuildLookupRequest(request)});
  if (Converted()) {
    Variant shown;
    ToDisplay(result, shown);
    result = std::move(shown);
  }
}

void TfrmBaseGene::PanelLookup(TControl* control, const AnsiString& table, const AnsiString& queryCode,
                               bool allColumns, const AnsiString& currentText, const Variant& args) {
  // The control must be owned by a TSelectPanel; anything else only raises an error dialog.
  auto* panel = control != nullptr ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
  if (panel == nullptr) {
    ShowText(GetLangMsg("TfrmBaseGene", "sBBM", true,
                        "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"),
             mtError, TMsgDlgButtons{mbOK});
    return;
  }
  Variant answer;
  if (control == panel->ListBox) {
    QueryLookupData(table, queryCode, args, currentText, true, answer);
    if (answer.IsEmpty() || answer.IsNull()) return;
    std::vector<std::vector<AnsiString>> rows;
    // A scalar answer becomes one row, while a two-dimensional or empty array adds nothing. With
    // UseDiscard each row collapses to one column joined by the panel's Discard text; without it,
    // scalar elements are skipped.
    if (!answer.IsArray()) {
      rows.push_back({VarToStr(answer)});
    } else {
      if (!IsOneDimensional(answer)) return;
      for (const Variant& row : answer.Array().Elements()) {
        if (panel->UseDiscard())
          rows.push_back({JoinColumns(RowColumns(row, allColumns), panel->Discard())});
        else if (row.IsArray())
          rows.push_back(RowColumns(row, allColumns));
      }
    }
    // One batch gives the same list as adding the rows one by one when no
    // duplicate check can remove rows apart in the sorted order.
    if (panel->CheckDuplicate() == cd_None || panel->SortColumn() == 0) {
      panel->ListBox->AddRows(rows);
    } else {
      for (const std::vector<AnsiString>& row : rows) panel->ListBox->AddRow(row);
    }
    return;
  }
  // Only the begin and final edits take a single value; any other control of the panel does
  // nothing.
  if (control != panel->edBegin && control != panel->edFinal) return;
  QueryLookupData(table, queryCode, args, currentText, false, answer);
  if (answer.IsEmpty() || answer.IsNull()) return;
  if (answer.IsArray() && answer.Array().Elements().empty()) return;
  AnsiString text;
  // With UseDiscard the answer's columns, up to index 3 unless allColumns, are joined into one
  // text; a scalar answer gives itself.
  if (panel->UseDiscard()) {
    text = JoinColumns(RowColumns(answer, allColumns), panel->Discard());
  } else if (answer.IsArray()) {
    if (!IsOneDimensional(answer)) return;
    // From the first element: its first cell when it is a flat row, otherwise its own text, which
    // is empty when it is a deeper array.
    const Variant& first = answer[VarArrayLowBound(answer, 1)];
    text = IsOneDimensional(first) ? CellText(first[VarArrayLowBound(first, 1)]) : CellText(first);
  } else {
    text = VarToStr(answer);
  }
  control->SetText(text);
}

// Thin wrappers over the converter; the service answers above reach the controls through
// ToDisplay.
void TfrmBaseGene::ToDisplay(const Variant& value, Variant& result) { result = Converter().FromDB(value); }
void TfrmBaseGene::ToInterface(const Variant& value, Variant& result) { result = Converter().ToUI(value); }
