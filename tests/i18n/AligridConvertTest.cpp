// The aligned grid's conversion rule: its cells as a string grid's, and also
// its cell hints and its columns' list items, which the string grid's rule
// cannot see.
#include <gtest/gtest.h>

#include "I18nTestSupport.h"
#include "i18n/CodeConverter.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"

namespace {

// Guards against the string grid's rule taking the aligned grid (hints and
// drop-down items would stay simplified on a traditional interface).
TEST(AligridConvertTest, CellsHintsAndColumnItemsConverted) {
  RegisterStandardClasses();
  RegisterCodeConverterClasses();
  TCleanApplication clean;
  TInstallation install(936, "UICodePage=950\n");
  TForm* form = NewObject<TForm>(nullptr);
  auto* converter = NewObject<TCodeConverter>(form);
  auto* grid = MakeControl<TStringAlignGrid>(form, form, "grid");
  grid->SetCells(0, 0, Gbk(u"软件"));
  grid->SetHintCell(0, 1, Gbk(u"简体中文"));
  grid->SetColumnControl(2, ckDropDownList);
  grid->ColumnItems(2)->Add(Gbk(u"软件"));
  grid->ColumnItems(2)->Add("5.Portal");

  converter->ConvertForm(form);

  EXPECT_EQ(grid->Cells(0, 0), Big5(u"軟體"));
  EXPECT_EQ(grid->HintCell(0, 1), Big5(u"簡體中文"));
  EXPECT_EQ(grid->ColumnItems(2)->Strings(0), Big5(u"軟體"));
  EXPECT_EQ(grid->ColumnItems(2)->Strings(1), "5.Portal");
  Free(form);
}

}  // namespace
