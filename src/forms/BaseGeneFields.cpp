// The condition form's date fields and required fields. Both work by taking
// over event handlers: a date field's OnEnter and OnExit and a confirming
// button's OnClick become the form's own handlers, which check first and
// then call the control's own handler, kept half by half in a string list
// under "<name>.<event>.Code" / ".Data". Only the first entry of a key is
// ever looked up, and the form's own handler is never kept, so taking over
// twice cannot make a handler call itself.
//
// Sections: date settings and texts; date checks; taking over date fields;
// required fields; colours.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "components/ZubSpin.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "lib/LibRTTI.h"
#include "lib/LibStrs.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

namespace {

// Pale yellow: red FF, green FF, blue AF.
constexpr TColor RequiredColour = TColor(0x00AFFFFF);

const char* const ConfirmingButtons[] = {"btnQuery", "btnDesign", "btnPeriod"};

// The trimmed names of a comma-separated list.
std::vector<AnsiString> NameList(const AnsiString& names) {
  std::vector<AnsiString> list;
  size_t start = 0;
  while (true) {
    const size_t comma = names.find(',', start);
    list.push_back(Trim(names.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start)));
    if (comma == AnsiString::npos) break;
    start = comma + 1;
  }
  return list;
}

// Whether name is one of the names of list (whole names, case ignored as
// component names are).
bool Listed(const AnsiString& list, const AnsiString& name) {
  if (name.empty()) return false;
  const std::vector<AnsiString> names = NameList(list);
  return std::any_of(names.begin(), names.end(), [&name](const AnsiString& n) { return SameText(n, name); });
}

// The object of the first entry of list whose text is exactly key.
void* FirstObject(const TStringList& list, const AnsiString& key) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i) == key) return list.Objects(i);
  return nullptr;
}

bool HasKey(const TStringList& list, const AnsiString& key) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i) == key) return true;
  return false;
}

// The handler kept for name's event; nil halves when none was kept.
TMethod SavedHandler(const TStringList& list, const AnsiString& name, const char* event) {
  const AnsiString key = name + "." + event;
  return TMethod{FirstObject(list, key + ".Code"), static_cast<TObject*>(FirstObject(list, key + ".Data"))};
}

// Keeps component's current handler of event (its non-empty halves) and
// puts own in its place. A key already kept keeps its first handler; the
// form's own handler is never kept.
void TakeOver(TStringList& list, TComponent* component, const char* event, const TMethod& own) {
  if (!HasPropByName(component, event) || !PropIsType(component, event, tkMethod)) return;
  const TMethod current = GetMethodPropByName(component, event);
  const AnsiString key = component->Name() + "." + event;
  if (current != own) {
    if (current.Code != nullptr && !HasKey(list, key + ".Code")) list.AddObject(key + ".Code", current.Code);
    if (current.Data != nullptr && !HasKey(list, key + ".Data")) list.AddObject(key + ".Data", current.Data);
  }
  SetMethodPropByName(component, event, own);
}

bool IsRange(const TSelectPanel* panel) {
  return panel->Style() == sp_Range || (panel->Style() == sp_UserChoice && panel->UserChoice());
}

// The text an edit holds: as saved for a mask edit.
AnsiString EditText(TCustomEdit* edit) {
  if (auto* masked = dynamic_cast<TCustomMaskEdit*>(edit)) return masked->Text();
  return edit->Text();
}

void FocusIfPossible(TWinControl* control) {
  if (control != nullptr && control->CanFocus()) control->SetFocus();
}

// The mask with its save-literals field replaced by saveLiterals.
AnsiString WithSaveLiterals(const AnsiString& mask, char saveLiterals) {
  const size_t first = mask.find(';');
  if (first == AnsiString::npos) return mask;
  const size_t second = mask.find(';', first + 1);
  return mask.substr(0, first + 1) + saveLiterals + (second == AnsiString::npos ? AnsiString() : mask.substr(second));
}

// The second ";"-piece of a mask.
AnsiString SaveLiteralsField(const AnsiString& mask) {
  const size_t first = mask.find(';');
  if (first == AnsiString::npos) return AnsiString();
  const size_t second = mask.find(';', first + 1);
  return mask.substr(first + 1, second == AnsiString::npos ? AnsiString::npos : second - first - 1);
}

}  // namespace

// ---- Date settings and texts ----

int32_t TfrmBaseGene::DateFormat() {
  FDateFormat = ReadDateFormat(SystemSetting("Sys001"));
  return FDateFormat;
}

AnsiString TfrmBaseGene::DateSign() {
  FDateSign = ReadDateSign(SystemSetting("Sys002"));
  return FDateSign;
}

AnsiString TfrmBaseGene::DateMask() { return DateMaskOf(DateFormat(), DateSign()); }
AnsiString TfrmBaseGene::MonthMask() { return MonthMaskOf(DateFormat(), DateSign()); }
AnsiString TfrmBaseGene::EmptyDateText() { return EmptyDateTextOf(DateFormat(), DateSign()); }
AnsiString TfrmBaseGene::EmptyMonthText() { return EmptyMonthTextOf(DateFormat(), DateSign()); }

AnsiString TfrmBaseGene::NormalizeDate(const AnsiString& text) {
  return NormalizeDateText(text, DateFormat(), DateSign());
}

AnsiString TfrmBaseGene::NormalizeMonth(const AnsiString& text) {
  return NormalizeMonthText(text, DateFormat(), DateSign());
}

// ---- Date checks ----

bool TfrmBaseGene::CheckDate(TControl* control, bool entering) { return CheckDateField(control, entering, false); }
bool TfrmBaseGene::CheckMonth(TControl* control, bool entering) { return CheckDateField(control, entering, true); }

bool TfrmBaseGene::CheckDateField(TControl* control, bool entering, bool month) {
  std::vector<TCustomEdit*> edits;
  if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    if (entering) {
      panel->SetEditMask(month ? MonthMask() : DateMask());
      return true;
    }
    edits = {panel->edBegin, panel->edFinal};
  } else if (control != nullptr && (control->Is<TCustomMaskEdit>() || control->Is<TEdit>())) {
    edits = {static_cast<TCustomEdit*>(control)};
  } else {
    const AnsiString text = month ? GetLangMsg("TfrmBaseGene", "sYMPramError", true,
                                               "判断年月的函数第一个参数错误, 只能传下列三种物件:")
                                  : GetLangMsg("TfrmBaseGene", "sDatePramError", true,
                                               "判断日期的函数第一个参数错误, 只能传下列三种物件:");
    ShowMessage(text + "\r" + "TSelectPanel, TMaskedit, TEdit");
    return false;
  }

  if (entering) {
    for (TCustomEdit* edit : edits) {
      if (auto* masked = dynamic_cast<TCustomMaskEdit*>(edit))
        masked->SetEditMask(month ? MonthMask() : DateMask());
      else if (Trim(edit->Text()).empty())
        edit->SetText(month ? EmptyMonthText() : EmptyDateText());
    }
    return true;
  }

  const AnsiString sign = DateSign();
  TCustomEdit* bad = nullptr;
  for (TCustomEdit* edit : edits) {
    bool valid = true;
    if (month) {
      const AnsiString text = Trim(EditText(edit));
      // Blank, or the separator alone: an empty masked field.
      if (!text.empty() && text != sign) valid = IsValidYMD(NormalizeMonth(text) + "01");
    } else {
      const AnsiString value = NormalizeDate(EditText(edit));
      valid = value.empty() || IsValidYMD(value);
    }
    if (!valid) {
      bad = edit;
      break;
    }
  }
  if (bad != nullptr) FocusIfPossible(bad);
  ReportMessage(bad != nullptr ? "E;000005" : "");
  return bad == nullptr;
}

// ---- Taking over date fields ----

void TfrmBaseGene::SetDateFields(const AnsiString& names) {
  AnsiString list = Trim(names);
  if (list == FDateFields) return;
  if (!FDateFields.empty()) {
    ReleaseDateFields(FDateFields);
    if (!Listed(list, "edPrintDate")) list += "," + FDateFields;
  }
  FDateFields = list;
  TakeOverDateFields(list);
}

void TfrmBaseGene::TakeOverDateFields(const AnsiString& names) {
  for (const AnsiString& name : NameList(names)) {
    TComponent* component = name.empty() ? nullptr : FindComponent(name);
    if (component == nullptr) continue;
    TakeOver(FDateHandlers, component, "OnEnter", FOnDateFieldEnter);
    TakeOver(FDateHandlers, component, "OnExit", FOnDateFieldExit);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      const int32_t format = DateFormat();
      panel->SetValueType(vt_Date);
      panel->SetDateSign(DateSign());
      panel->SetDateType(format >= 1 && format <= 5 ? static_cast<TDateType>(format) : dt_NoneCare);
    }
  }
}

void TfrmBaseGene::ReleaseDateFields(const AnsiString& names) {
  for (const AnsiString& name : NameList(names)) {
    TComponent* component = name.empty() ? nullptr : FindComponent(name);
    if (component == nullptr) continue;
    for (const char* event : {"OnEnter", "OnExit"})
      if (HasPropByName(component, event) && PropIsType(component, event, tkMethod))
        SetMethodPropByName(component, event, SavedHandler(FDateHandlers, component->Name(), event));
  }
}

void TfrmBaseGene::DateFieldEnter(TObject* sender) {
  FCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(sender)) DateFieldEvent(control, "OnEnter");
}

void TfrmBaseGene::DateFieldExit(TObject* sender) {
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  FCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(sender)) DateFieldEvent(control, "OnExit");
}

void TfrmBaseGene::DateFieldEvent(TWinControl* control, const char* event) {
  const bool entering = AnsiString(event) == "OnEnter";
  if (Listed(FDateFields, control->Name()))
    FCheckFailed = FCheckFailed || !CheckDate(control, entering);
  else if (Listed(FMonthFields, control->Name()))
    FCheckFailed = FCheckFailed || !CheckMonth(control, entering);
  if (FCheckFailed) return;
  const TNotifyEvent own(SavedHandler(FDateHandlers, control->Name(), event));
  if (own.Assigned()) own(control);
}

// ---- Required fields ----

void TfrmBaseGene::SetRequiredFields(const AnsiString& spec) {
  const AnsiString trimmed = Trim(spec);
  if (!FRequiredSpec.empty()) {
    RestoreColours();
    ReleaseRequiredHooks(FRequiredSpec);
  }
  FRequiredSpec = trimmed;
  const std::vector<TRequiredItem> items = ParseRequiredSpec(trimmed);
  if (items.empty()) return;
  // One index of the form's components for all items: looking each name up
  // in turn would make a long required-fields list on a large form quadratic.
  std::unordered_map<AnsiString, TComponent*> components;
  for (int i = 0; i < ComponentCount(); ++i)
    components.emplace(UpperCase(Components(i)->Name()), Components(i));
  bool marked = false;
  for (const TRequiredItem& item : items) {
    const auto found = components.find(UpperCase(item.Name));
    if (found == components.end()) continue;
    TComponent* component = found->second;
    marked = true;
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      if (item.Part == 0 || item.Part == 1) panel->edBegin->SetColor(RequiredColour);
      if (item.Part == 0 || item.Part == 2) panel->edFinal->SetColor(RequiredColour);
      if (item.Part == 0 || item.Part == 3) panel->ListBox->SetColor(RequiredColour);
    } else if (HasPropByName(component, "Color") && PropIsType(component, "Color", tkInteger)) {
      SetOrdPropByName(component, "Color", RequiredColour);
    }
  }
  // Taken over once: again after each item would keep nothing new, as the
  // form's own handler is never kept.
  if (marked) TakeOverButtons();
}

void TfrmBaseGene::TakeOverButtons() {
  if (btnOk != nullptr) TakeOver(FRequiredHandlers, btnOk, "OnClick", FOnRequiredExit);
  for (const char* name : ConfirmingButtons)
    if (TComponent* button = FindComponent(name)) TakeOver(FRequiredHandlers, button, "OnClick", FOnRequiredExit);
}

void TfrmBaseGene::ReleaseRequiredHooks(const AnsiString&) {
  std::vector<TComponent*> buttons{btnOk};
  for (const char* name : ConfirmingButtons) buttons.push_back(FindComponent(name));
  for (TComponent* button : buttons)
    if (button != nullptr && HasPropByName(button, "OnClick") && PropIsType(button, "OnClick", tkMethod))
      SetMethodPropByName(button, "OnClick", SavedHandler(FRequiredHandlers, button->Name(), "OnClick"));
}

void TfrmBaseGene::RequiredExit(TObject* sender) {
  FCheckFailed = false;
  auto* control = dynamic_cast<TControl*>(sender);
  if (control == nullptr) return;
  auto* period = dynamic_cast<TSpeedButton*>(FindComponent("btnPeriod"));
  TComponent* query = FindComponent("btnQuery");
  TComponent* design = FindComponent("btnDesign");
  bool check = control == btnOk || (period != nullptr && period->Down());
  if (query != nullptr && control == query) check = true;
  if (design != nullptr && control == design) check = true;
  if (check) FCheckFailed = RequiredCheck(FRequiredSpec);
  if (FCheckFailed) {
    const int last = pgOption->PageCount() - 1;
    if (period != nullptr && last >= 0 && pgOption->ActivePage() != pgOption->Pages(last)) {
      period->SetDown(false);
      pgOption->Pages(last)->SetTabVisible(false);
    }
    return;
  }
  const TNotifyEvent own(SavedHandler(FRequiredHandlers, control->Name(), "OnClick"));
  if (own.Assigned()) own(sender);
}

bool TfrmBaseGene::IsEmptyField(TComponent* component) {
  if (!HasPropByName(component, "Text") || !PropIsType(component, "Text", tkString)) return false;
  const AnsiString text = GetStrPropByName(component, "Text");
  AnsiString blank;
  const bool hasMask = HasPropByName(component, "EditMask") && PropIsType(component, "EditMask", tkString);
  const AnsiString mask = hasMask ? GetStrPropByName(component, "EditMask") : AnsiString();
  if (SaveLiteralsField(mask) == "1") {
    // The text with nothing typed: empty the field under a mask that saves
    // no literals, read it back under its own mask, and put back what was
    // there, whatever a step raises.
    struct TRestore {
      TComponent* Component;
      const AnsiString& Mask;
      const AnsiString& Text;
      ~TRestore() {
        try {
          if (GetStrPropByName(Component, "EditMask") != Mask) SetStrPropByName(Component, "EditMask", Mask);
          if (GetStrPropByName(Component, "Text") != Text) SetStrPropByName(Component, "Text", Text);
        } catch (...) {
        }
      }
    } restore{component, mask, text};
    SetStrPropByName(component, "EditMask", WithSaveLiterals(mask, '0'));
    SetStrPropByName(component, "Text", "");
    SetStrPropByName(component, "EditMask", mask);
    blank = GetStrPropByName(component, "Text");
  }
  return Trim(text) == Trim(blank);
}

bool TfrmBaseGene::RequiredCheck(const AnsiString& spec) {
  for (const TRequiredItem& item : ParseRequiredSpec(spec)) {
    if (!item.Checked) continue;
    TComponent* component = FindComponent(item.Name);
    if (component == nullptr) continue;
    bool empty = false;
    TWinControl* target = dynamic_cast<TWinControl*>(component);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      if (IsRange(panel)) {
        empty = IsEmptyField(panel->edBegin) || IsEmptyField(panel->edFinal);
        target = panel->edBegin;
      } else {
        empty = panel->ListBox->Items()->Count() == 0;
        target = panel->ListBox;
      }
    } else {
      empty = IsEmptyField(component);
    }
    if (!empty) continue;
    ReportMessage("E;000037");
    auto* control = dynamic_cast<TControl*>(component);
    TWinControl* parent = control != nullptr ? control->Parent() : nullptr;
    while (parent != nullptr && !parent->Is<TTabSheet>() && !parent->Is<TCustomForm>()) parent = parent->Parent();
    if (auto* sheet = dynamic_cast<TTabSheet*>(parent); sheet != nullptr && sheet->PageControl() != nullptr)
      sheet->PageControl()->SetActivePage(sheet);
    if (control != nullptr && control->Enabled()) FocusIfPossible(target);
    return true;
  }
  return false;
}

// ---- Colours ----

void TfrmBaseGene::SaveColours(TWinControl* container) {
  if (container == nullptr) return;
  auto add = [this](const AnsiString& name, TColor colour) {
    FColours.Add(name + "=" + IntToStr(static_cast<int32_t>(colour)));
  };
  for (int i = 0; i < container->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(container->Controls(i));
    if (control == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      add(panel->Name() + ".edBegin", panel->edBegin->Color());
      add(panel->Name() + ".edFinal", panel->edFinal->Color());
      add(panel->Name() + ".ListBox", panel->ListBox->Color());
    } else if (!control->Is<TZubSpinEdit>() && control->ControlCount() > 0) {
      SaveColours(control);
    } else if (HasPropByName(control, "Color")) {
      add(control->Name(), control->Color());
    }
  }
}

namespace {

void RestoreWalk(TWinControl* container, const std::unordered_map<AnsiString, AnsiString>& colours) {
  auto put = [&colours](const AnsiString& key, TControl* control) {
    const auto found = colours.find(key);
    if (found == colours.end() || found->second.empty()) return;
    int32_t colour = 0;
    if (TryStrToInt(found->second, colour)) control->SetColor(TColor(colour));
  };
  for (int i = 0; i < container->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(container->Controls(i));
    if (control == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      put(panel->Name() + ".edBegin", panel->edBegin);
      put(panel->Name() + ".edFinal", panel->edFinal);
      put(panel->Name() + ".ListBox", panel->ListBox);
    } else if (!control->Is<TZubSpinEdit>() && control->ControlCount() > 0) {
      RestoreWalk(control, colours);
    } else if (HasPropByName(control, "Color")) {
      put(control->Name(), control);
    }
  }
}

}  // namespace

void TfrmBaseGene::RestoreColours() {
  // One index for the walk: looking each control up in the list would make
  // a form of many controls quadratic. The first line of a name counts.
  std::unordered_map<AnsiString, AnsiString> colours;
  for (int i = 0; i < FColours.Count(); ++i) {
    const AnsiString& line = FColours.Get(i);
    const size_t equals = line.find('=');
    if (equals != AnsiString::npos) colours.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  RestoreWalk(this, colours);
}
