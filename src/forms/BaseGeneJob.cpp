// The condition form's job condition arrays: [environment 1..FEnvCount,
// texts 1..FOptionCount, values 1..FOptionCount], filled by the virtual fill
// operations that each report layer extends, checked for holes and sizes,
// and converted from the display to the storage code page.

#include <exception>
#include <utility>

#include "components/DBLabel.h"
#include "i18n/CodeConverter.h"
#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Mask.h"

namespace {

const AnsiString RangeMarker(1, '\x04');

// An array 1..count with every element Null.
Variant NullArray(int32_t count) {
  Variant list = VarArrayCreate({1, count});
  for (int32_t i = 1; i <= count; ++i) list[i] = Variant::Null();
  return list;
}

}  // namespace

bool TfrmBaseGene::BuildJobConditions() {
  const int32_t envCount = FEnvCount;
  const int32_t count = FOptionCount;
  if (envCount < 1 || (count < 1 && !FAutoRun)) {
    ShowMessageCode("I", "000003", TMsgDlgButtons{}, {Variant("")});
    return false;
  }
  Variant env = NullArray(envCount);
  Variant texts = NullArray(count);
  Variant values = NullArray(count);
  try {
    if (!FillOptionTexts(texts, count - FFixedOptions)) return false;
    if (!CheckFilled(texts, count, "sOption", "选择条件文字")) return false;
    if (!FillOptionValues(values, count - FFixedOptions)) return false;
    if (!CheckFilled(values, count, "sOptionInf", "选择条件信息")) return false;
    if (!FillEnvironment(env, envCount)) return false;
    if (!CheckFilled(env, envCount, "sEnvSetting", "环境设置")) return false;
  } catch (const std::exception& error) {
    // A report layer's fill that raises sends nothing either.
    const auto* e = dynamic_cast<const Exception*>(&error);
    ShowText(e != nullptr ? e->Message() : AnsiString(error.what()), mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  // Only modes 1 and 2 change texts; the others would copy the arrays for
  // nothing (a list panel may hold thousands of rows).
  const int mode = Converter().DBConvertMode();
  const bool convert = mode == 1 || mode == 2;
  Variant job = VarArrayCreate({0, 2});
  job[0] = std::move(env);
  job[1] = convert ? Converter().ToDB(texts) : std::move(texts);
  job[2] = convert ? Converter().ToDB(values) : std::move(values);
  FConditions = std::move(job);
  return true;
}

bool TfrmBaseGene::CheckFilled(const Variant& list, int32_t count, const char* sectionKey,
                               const char* sectionDefault) {
  const bool isList = list.IsArray() && VarArrayDimCount(list) == 1;
  const int32_t high = isList ? VarArrayHighBound(list, 1) : -1;
  // The host's texts take the counts as numbers (%d).
  if (high != count) {
    ShowMessageCode("W", "000002", TMsgDlgButtons{},
                    {Variant(GetLangMsg("TfrmBaseGene", sectionKey, true, sectionDefault)), Variant(count),
                     Variant(high)});
    return false;
  }
  const int32_t low = VarArrayLowBound(list, 1);
  for (int32_t i = 1; i <= count; ++i) {
    if (i >= low && !list[i].IsEmpty() && !list[i].IsNull()) continue;
    ShowMessageCode("W", "000003", TMsgDlgButtons{},
                    {Variant(GetLangMsg("TfrmBaseGene", sectionKey, true, sectionDefault)), Variant(count),
                     Variant(i)});
    return false;
  }
  return true;
}

bool TfrmBaseGene::FillEnvironment(Variant& env, int32_t) {
  const Variant items[] = {Variant(UpperCase(FProgramID)), Variant(FEnvCount),   Variant(FOptionCount),
                           Variant(FCompanyID),            Variant(FUserID),     Variant(FDBName),
                           Variant(Now()),                 Variant(FServerClass), Variant(UpperCase(FReportKind))};
  // An array too short for the nine is reported by the size check.
  const int32_t high = env.IsArray() ? VarArrayHighBound(env, 1) : 0;
  for (int32_t i = 1; i <= 9 && i <= high; ++i) env[i] = items[i - 1];
  return true;
}

bool TfrmBaseGene::FillOptionTexts(Variant& texts, int32_t last) {
  FConditionsBuilt = true;
  try {
    texts[last + FFixedOptions] = VarArrayOf({Variant(lblToday->Caption()), Variant("edPrintDate")});
  } catch (const std::exception&) {
    ReportMessage("E;000030;" + MessageText("I", "000011"));
    return false;
  }
  ReportMessage("");
  return true;
}

bool TfrmBaseGene::FillOptionValues(Variant& values, int32_t last) {
  try {
    const AnsiString text = edPrintDate->Text();
    const AnsiString trimmed = Trim(text);
    const AnsiString sign = DateSign();
    // A date typed only in part (starting or ending with the separator)
    // counts as none.
    const bool partial = trimmed.empty() || trimmed.starts_with(sign) || trimmed.ends_with(sign);
    values[FFixedOptions + last] = Variant(partial ? AnsiString() : NormalizeDate(text));
  } catch (const std::exception&) {
    ReportMessage("E;000030");
    return false;
  }
  ReportMessage("");
  return true;
}

void TfrmBaseGene::PanelValue(TSelectPanel* panel, Variant& values, int32_t index) {
  // The job value follows the panel's active area: the range, or the rows.
  Variant value = panel->JobValue();
  if (index < 0)
    values = std::move(value);
  else
    values[index] = std::move(value);
}

void TfrmBaseGene::DateRangeValue(const AnsiString& fromText, const AnsiString& toText, Variant& values,
                                  int32_t index) {
  AnsiString from = NormalizeDate(fromText);
  AnsiString to = NormalizeDate(toText);
  if (!from.empty() && !to.empty() && CompareText(from, to) > 0) std::swap(from, to);
  values[index] = VarArrayOf({Variant(RangeMarker), Variant(from), Variant(to)});
}
