/*
 * Converts a form's visible texts and fonts between the two Chinese encodings, and converts values
 * passing between the user interface, the database and the designed texts. A mutex-guarded table
 * keyed by class holds the per-class rules. ConvertComponent first handles the common published
 * properties (fonts, Caption, Hint, Items, Lines, status panels, combo and list box styles) and
 * then runs the rule of the nearest registered class. The settings are read once in the
 * constructor, and a translator exists only when the user-interface mode is non-zero. Every text
 * change goes through ConvertText, so without a translator texts come back unchanged.
 */
#include "i18n/CodeConverter.h"

#include <map>
#include <mutex>

#include "lib/LibRTTI.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/VarConvert.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Tabs.h"

// ---- Class rules ----

namespace {

// One registered rule, with the flag that also lets it run in mode 4.
struct TRuleEntry {
  TConvertClassRule Rule;
  bool InMode4;
};

// Every access takes Mutex, so registration and lookup never touch the map at the same time.
struct TRuleTable {
  std::mutex Mutex;
  std::map<const TClass*, TRuleEntry> Rules;
};

// A function-local static is built on first use, so a rule registered from any unit's start-up
// code finds the table ready whatever the order of static initialisation.
TRuleTable& Rules() {
  static TRuleTable table;
  return table;
}

}  // namespace

// Assigning through operator[] replaces an earlier rule for the same class, so the last
// registration for a class wins.
void RegisterConvertClassRule(const TClass& aClass, TConvertClassRule rule, bool inMode4) {
  TRuleTable& table = Rules();
  std::lock_guard lock(table.Mutex);
  table.Rules[&aClass] = TRuleEntry{rule, inMode4};
}

TConvertClassRule FindConvertClassRule(const TClass& aClass, int mode) {
  TRuleTable& table = Rules();
  std::lock_guard lock(table.Mutex);
  // Walks from the class itself up through ClassParent to the root, stopping at the first class
  // with an entry.
  for (const TClass* c = &aClass; c != nullptr; c = c->ClassParent()) {
    auto it = table.Rules.find(c);
    if (it == table.Rules.end()) continue;
    // The nearest rule decides, even when it does not run in this mode: a
    // descendant's rule replaces its ancestor's.
    if (mode == 1 || mode == 2) return it->second.Rule;
    // In mode 4 only a rule flagged InMode4 runs: a menu class whose nearest rule is TMenu's gets
    // it, while a list view gets nothing. Modes 0 and 3 never run a rule.
    if (mode == 4 && it->second.InMode4) return it->second.Rule;
    return nullptr;
  }
  return nullptr;
}

// ---- The standard class rules ----

namespace {

// Column captions once; then the item captions (column 0) and sub-items
// (columns 1..n-1). With no items only the captions; with no columns,
// nothing at all.
void ConvertListView(TCodeConverter& converter, TComponent* component, int mode) {
  // The cast holds because the lookup returns this rule only for TCustomListView or a class below
  // it.
  auto& view = static_cast<TCustomListView&>(*component);
  TListColumns& columns = *view.Columns();
  TListItems& items = *view.Items();
  for (int c = 0; c < columns.Count(); ++c) {
    TListColumn& column = *columns.Items(c);
    if (items.Count() == 0) {
      column.SetCaption(converter.ConvertText(mode, column.Caption()));
      continue;
    }
    // Trace with 3 columns and 2 items, the second item having one sub-item. Column 0 converts
    // both item captions. Column 1 converts sub-item 0 of the second item only. Column 2 finds c-1
    // = 1, which is not below 1, and skips. Each column caption converts once, on row 0.
    for (int r = 0; r < items.Count(); ++r) {
      if (r == 0) column.SetCaption(converter.ConvertText(mode, column.Caption()));
      TListItem& item = *items.Item(r);
      if (c == 0) {
        item.SetCaption(converter.ConvertText(mode, item.Caption()));
      } else if (c - 1 < item.SubItems()->Count()) {
        TStrings& subItems = *item.SubItems();
        subItems.Put(c - 1, converter.ConvertText(mode, subItems[c - 1]));
      }
    }
  }
}

// The whole tab list at once; the tab index is kept.
void ConvertTabSet(TCodeConverter& converter, TComponent* component, int mode) {
  auto& tabSet = static_cast<TTabSet&>(*component);
  // The index read before the whole tab text is replaced is written back afterwards.
  int index = tabSet.TabIndex();
  tabSet.Tabs()->SetText(converter.ConvertText(mode, tabSet.Tabs()->Text()));
  tabSet.SetTabIndex(index);
}

// Owner-drawn (no typing) unless simple; the first item selected when none is.
void ConvertComboBox(TCodeConverter&, TComponent* component, int) {
  auto& combo = static_cast<TCustomComboBox&>(*component);
  // Converter and mode are unused. In modes 1 and 2 this runs after ConvertComponent, so a
  // csDropDown that was made csOwnerDrawVariable there ends up csOwnerDrawFixed here.
  if (combo.Style() != csSimple) {
    int index = combo.ItemIndex();
    combo.SetStyle(csOwnerDrawFixed);
    if (index >= 0 && combo.ItemIndex() < 0) combo.SetItemIndex(index);
  }
  // Any combo box with items and no selection gets item 0, simple style included.
  if (combo.ItemIndex() < 0 && combo.Items()->Count() > 0) combo.SetItemIndex(0);
}

// Registered with inMode4, so menus also become owner-drawn in mode 4, where no text changes.
void ConvertMenu(TCodeConverter&, TComponent* component, int) { static_cast<TMenu&>(*component).SetOwnerDraw(true); }

void ConvertTreeView(TCodeConverter& converter, TComponent* component, int mode) {
  TTreeNodes& nodes = *static_cast<TCustomTreeView&>(*component).Items();
  // Goes through the flat node list by index, so every level of the tree is reached without
  // recursion.
  for (int i = 0; i < nodes.Count(); ++i) {
    TTreeNode& node = *nodes.Item(i);
    node.SetText(converter.ConvertText(mode, node.Text()));
  }
}

void ConvertStringGrid(TCodeConverter& converter, TComponent* component, int mode) {
  auto& grid = static_cast<TStringGrid&>(*component);
  for (int col = 0; col < grid.ColCount(); ++col)
    for (int row = 0; row < grid.RowCount(); ++row) {
      AnsiString text = grid.Cells(col, row);
      // Empty cells are skipped, so the translator is not called for them.
      if (!text.empty()) grid.SetCells(col, row, converter.ConvertText(mode, text));
    }
}

// The string grid's cells, then each cell's hint and each column's list
// items (whole list text at once, as a combo box's).
void ConvertStringAlignGrid(TCodeConverter& converter, TComponent* component, int mode) {
  // The TStringAlignGrid rule replaces TStringGrid's in the lookup, so the cell pass is called
  // here explicitly.
  ConvertStringGrid(converter, component, mode);
  auto& grid = static_cast<TStringAlignGrid&>(*component);
  for (int col = 0; col < grid.ColCount(); ++col) {
    for (int row = 0; row < grid.RowCount(); ++row) {
      AnsiString hint = grid.HintCell(col, row);
      if (!hint.empty()) grid.SetHintCell(col, row, converter.ConvertText(mode, hint));
    }
    TStrings& items = *grid.ColumnItems(col);
    // Empty column lists are skipped; a filled one is converted in a single call.
    if (items.Count() > 0) items.SetText(converter.ConvertText(mode, items.Text()));
  }
}

}  // namespace

// The rules of the standard classes, registered with the converter's class.
void RegisterStandardConvertRules() {
  // Each rule also covers descendants that have no nearer rule of their own; only the menu rule
  // runs in mode 4.
  RegisterConvertClassRule(TCustomListView::StaticClass(), ConvertListView);
  RegisterConvertClassRule(TTabSet::StaticClass(), ConvertTabSet);
  RegisterConvertClassRule(TCustomComboBox::StaticClass(), ConvertComboBox);
  RegisterConvertClassRule(TMenu::StaticClass(), ConvertMenu, /*inMode4=*/true);
  RegisterConvertClassRule(TCustomTreeView::StaticClass(), ConvertTreeView);
  RegisterConvertClassRule(TStringGrid::StaticClass(), ConvertStringGrid);
  RegisterConvertClassRule(TStringAlignGrid::StaticClass(), ConvertStringAlignGrid);
}

// Names only: nothing in this unit checks them against the rule table.
const std::vector<const char*>& ClassesNeedingConvertRules() {
  static const std::vector<const char*> names = {"TCustomListView", "TListView",   "TTabSet",     "TCustomComboBox",
                                                 "TComboBox",       "TMenu",       "TPopupMenu",  "TMainMenu",
                                                 "TCustomTreeView", "TTreeView",   "TStringGrid",
                                                 "TDBNavigator",    "TStringAlignGrid"};
  return names;
}

// ---- TCodeConverter ----

TCodeConverter::TCodeConverter(TComponent* owner) : TComponent(owner) {
  // Only the user-interface mode decides whether a translator is made. With that mode at 0, FromDB
  // and ToDB leave values unchanged even when the database mode is 1 or 2, because ConvertValue
  // needs a translator.
  LoadSettings();
  if (FUIConvertMode != 0) FTranslator = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

const TClass& TCodeConverter::StaticClass() {
  // Built once on first call, with DesignType published with default dtClient so a form resource
  // can stream it.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TCodeConverter> b;
    b.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType)
        .Default(dtClient)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterCodeConverterClasses() {
  RegisterClass(TCodeConverter::StaticClass());
  // The standard rules are registered together with the class, so any program that can stream a
  // converter also has them.
  RegisterStandardConvertRules();
}

void TCodeConverter::LoadSettings() {
  std::unique_ptr<THelmarIni> profile;
  // dtServer reads THelmarIniS; any other value reads THelmarIniC.
  if (FDesignType == dtServer)
    profile = std::make_unique<THelmarIniS>();
  else
    profile = std::make_unique<THelmarIniC>();
  FSystemCodePage = profile->SystemCodePage();
  FUICodePage = profile->UICodePage();
  FDBCodePage = profile->DBCodePage();
  FUIConvertMode = profile->UIConvertMode();
  FDBConvertMode = profile->DBConvertMode();
}

AnsiString TCodeConverter::ConvertText(int mode, const AnsiString& text) const {
  if (mode == 1) return Big5ToGB(text);
  if (mode == 2) return GBToBig5(text);
  return text;
}

AnsiString TCodeConverter::Big5ToGB(const AnsiString& text) const {
  if (!FTranslator) return text;
  return FTranslator->Big5ToGB(text);
}

AnsiString TCodeConverter::GBToBig5(const AnsiString& text) const {
  if (!FTranslator) return text;
  return FTranslator->GBToBig5(text);
}

Variant TCodeConverter::ConvertValue(int mode, const Variant& value) const {
  // Modes other than 1 and 2 (3 and 4 included), no translator, Empty or Null: the value comes
  // back as passed.
  if ((mode != 1 && mode != 2) || !FTranslator || VarIsEmpty(value) || VarIsNull(value)) return value;
  // A scalar is converted as a string, so the number 12 comes back as the text "12".
  if (!VarIsArray(value)) return Variant(ConvertText(mode, VarToStr(value)));
  Variant result = value;
  TVarArray& array = result.Array();
  switch (VarArrayDimCount(value)) {
    case 1:
      for (int32_t i = array.Bound(1).LowBound; i <= array.Bound(1).HighBound; ++i) {
        Variant& element = array.At(i);
        // In one dimension, nested arrays recurse; any other element goes through VarToStr, so an
        // Empty element becomes "".
        if (VarIsArray(element))
          element = ConvertValue(mode, element);
        else
          element = Variant(ConvertText(mode, VarToStr(element)));
      }
      break;
    case 2:
      for (int32_t i = array.Bound(1).LowBound; i <= array.Bound(1).HighBound; ++i)
        for (int32_t j = array.Bound(2).LowBound; j <= array.Bound(2).HighBound; ++j)
          array.At(i, j) = ConvertValue(mode, array.At(i, j));
      break;
    // Three or more dimensions: the copy comes back with no element converted.
    default:
      break;
  }
  return result;
}

Variant TCodeConverter::ToUI(const Variant& value) const { return ConvertValue(FUIConvertMode, value); }

Variant TCodeConverter::FromDB(const Variant& value) const { return ConvertValue(FDBConvertMode, value); }

namespace {

// Swaps 1 and 2; 0, 3, 4 and any other mode map to 0, meaning no conversion.
int ReverseMode(int mode) {
  if (mode == 1) return 2;
  if (mode == 2) return 1;
  return 0;
}

}  // namespace

Variant TCodeConverter::FromUI(const Variant& value) const {
  // Any exception raised while converting is swallowed and the value given back as passed.
  try {
    int mode = ReverseMode(FUIConvertMode);
    return mode == 0 ? value : ConvertValue(mode, value);
  } catch (...) {
    return value;
  }
}

Variant TCodeConverter::ToDB(const Variant& value) const {
  try {
    int mode = ReverseMode(FDBConvertMode);
    return mode == 0 ? value : ConvertValue(mode, value);
  } catch (...) {
    return value;
  }
}

void TCodeConverter::SetFontForMode(int mode, TFont* font) {
  // A null font is ignored, so callers can pass the result of a cast or lookup directly.
  if (font == nullptr) return;
  switch (mode) {
    case 0:
    case 1:
    case 4:
      font->SetName("SimSun");
      font->SetCharset(GB2312_CHARSET);
      break;
    case 2:
    case 3:
      font->SetName("SimSun");
      font->SetCharset(CHINESEBIG5_CHARSET);
      break;
    default:
      break;
  }
}

// ---- ConvertForm ----

void TCodeConverter::ConvertForm(TCustomForm* form) {
  // Modes 3 and 4 have a translator and get here, but ConvertTextProperty skips their texts: only
  // fonts, list and combo styles, and mode-4 rules apply.
  if (!FTranslator || form == nullptr) return;
  const int mode = FUIConvertMode;
  ConvertFormCaption(form);
  ConvertTextProperty(form, "Hint", mode);
  ConvertTextProperty(form, "ButtonHint", mode);
  // The screen's icon, hint and menu fonts are shared by the whole application, not only this
  // form.
  SetFontForMode(mode, Screen().IconFont());
  SetFontForMode(mode, Screen().HintFont());
  SetFontForMode(mode, Screen().MenuFont());
  // Turning hints off and on again makes the hint window take the new font.
  Application().SetShowHint(!Application().ShowHint());
  // Two toggles leave ShowHint as it was before.
  Application().SetShowHint(!Application().ShowHint());
  // Only the components the form owns directly are visited; their own owned components are not.
  for (int i = 0; i < form->ComponentCount(); ++i) ConvertComponent(form->Components(i), mode);
}

void TCodeConverter::ConvertFormCaption(TCustomForm* form) {
  // A system running code page 950 shows the caption in its own code page,
  // whichever non-zero user-interface mode applies.
  if (FSystemCodePage == "950") ConvertTextProperty(form, "Caption", 2);
}

void TCodeConverter::ConvertTextProperty(TObject* object, const char* name, int mode) {
  // Modes other than 1 and 2 change nothing. A missing property or an empty text skips the
  // translator.
  if (mode != 1 && mode != 2) return;
  if (!HasPropByName(object, name)) return;
  AnsiString text = GetStrPropByName(object, name);
  if (text.empty()) return;
  SetStrPropByName(object, name, ConvertText(mode, text));
}

void TCodeConverter::ConvertComponent(TComponent* component, int mode) {
  // Each font property is handled only when it is a TFont.
  for (const char* name : {"Font", "TitleFont"})
    if (IsPropOfType(component, name, "TFont"))
      SetFontForMode(mode, dynamic_cast<TFont*>(GetClassPropByName(component, name)));

  ConvertTextProperty(component, "Caption", mode);
  ConvertTextProperty(component, "Hint", mode);
  ConvertTextProperty(component, "ButtonHint", mode);

  auto* combo = dynamic_cast<TCustomComboBox*>(component);
  // The whole list is converted in one call. The selection is written back only when the list
  // still has items.
  if ((mode == 1 || mode == 2) && IsPropOfType(component, "Items", "TStrings")) {
    if (TStrings* items = GetStringsPropByName(component, "Items")) {
      // One call for the whole list; a combo box keeps its selection.
      int index = combo != nullptr ? combo->ItemIndex() : -1;
      items->SetText(ConvertText(mode, items->Text()));
      if (combo != nullptr && combo->Items()->Count() > 0) combo->SetItemIndex(index);
    }
  }
  if ((mode == 1 || mode == 2) && IsPropOfType(component, "Lines", "TStrings")) {
    if (TStrings* lines = GetStringsPropByName(component, "Lines")) lines->SetText(ConvertText(mode, lines->Text()));
  }
  // Style changes apply in every non-zero mode, 3 and 4 included: csDropDown becomes
  // csOwnerDrawVariable, csDropDownList becomes csOwnerDrawFixed, and other styles stay.
  if (mode != 0) {
    if (combo != nullptr && IsPropOfType(component, "Style", "TComboBoxStyle")) {
      int index = combo->ItemIndex();
      if (combo->Style() == csDropDown)
        combo->SetStyle(csOwnerDrawVariable);
      else if (combo->Style() == csDropDownList)
        combo->SetStyle(csOwnerDrawFixed);
      // Writes back the index read before when the style change left nothing selected.
      if (index >= 0 && combo->ItemIndex() < 0) combo->SetItemIndex(index);
    } else if (auto* listBox = dynamic_cast<TCustomListBox*>(component);
               listBox != nullptr && IsPropOfType(component, "Style", "TListBoxStyle")) {
      // Only lbStandard list boxes change; other list box styles are kept.
      if (listBox->Style() == lbStandard) listBox->SetStyle(lbOwnerDrawFixed);
    }
  }
  if ((mode == 1 || mode == 2) && IsPropOfType(component, "Panels", "TStatusPanels")) {
    // Each status panel's Text goes through the same text rule as a component property.
    if (auto* panels = dynamic_cast<TCollection*>(GetClassPropByName(component, "Panels")))
      for (int i = 0; i < panels->Count(); ++i) ConvertTextProperty(panels->Items(i), "Text", mode);
  }

  // The class rule runs last, so it sees Caption, Items and Lines already converted.
  if (TConvertClassRule rule = FindConvertClassRule(*component->ClassType(), mode)) rule(*this, component, mode);
}

// ---- Message dialogs ----

int TCodeConverter::ShowMessageDialog(const AnsiString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons) {
  if (text.empty()) return 0;
  AnsiString shown = text;
  // Simplified-Chinese systems clip the last characters of a message box
  // without some room after them.
  if (FUICodePage == "936" || FSystemCodePage == "936") shown += "      ";
  TMessageForm* dialog = CreateMessageDialog(shown, dialogType, buttons);
  // The dialog is freed on every exit from here, including an exception from ShowModal.
  TScopeExit freeDialog([dialog] { Free(dialog); });
  // When the owner is not a form, the window state and caption are left alone.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (form != nullptr) {
    if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
    dialog->SetCaption(form->Caption());
  }
  SetFontForMode(FUIConvertMode, dialog->Font());
  return dialog->ShowModal();
}
