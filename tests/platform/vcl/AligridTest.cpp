// The aligned string grid: column controls driven by keys, clicks and the
// control doors (check box, drop-down list, button), cell hints through
// OnShowHintCell, and row deletion that never leaves the grid without a
// data row.
#include "platform/vcl/Aligrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A shown form holding a 4 x 3 editable grid: column 1 a check box ("Y" /
// "N"), column 2 a drop-down list ("1.a", "5.b"), column 3 a button.
class AligridTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = NewObject<TForm>(nullptr);
    Grid = MakeControl<TStringAlignGrid>(Form, Form, "grData");
    Grid->SetColCount(4);
    Grid->SetRowCount(3);
    TGridOptions options = Grid->Options();
    options.Include(goEditing);
    Grid->SetOptions(options);
    Grid->SetColumnControl(1, ckCheckBox);
    Grid->SetCheckValues(1, "Y", "N");
    Grid->SetColumnControl(2, ckDropDownList);
    Grid->ColumnItems(2)->Add("1.a");
    Grid->ColumnItems(2)->Add("5.b");
    Grid->SetColumnControl(3, ckButton);
    Grid->SetOnEditButtonClick(TNotifyEvent::FromFunction([this](TObject*) {
      Log.push_back("button " + std::to_string(Grid->Col()) + "," + std::to_string(Grid->Row()));
    }));
    Form->Show();
    Driver = std::make_unique<TTestDriver>(Form);
    Driver->Focus("grData");
  }
  void TearDown() override {
    Driver.reset();
    Free(Form);
  }
  void Go(int col, int row) {
    Grid->SetCol(col);
    Grid->SetRow(row);
  }

  TCleanApplication Clean;
  TForm* Form = nullptr;
  TStringAlignGrid* Grid = nullptr;
  std::unique_ptr<TTestDriver> Driver;
  std::vector<std::string> Log;
};

// Guards against an untouched check box reading as unchecked (it stays
// empty), Space not toggling, and typed text getting into a check box.
TEST_F(AligridTest, CheckBoxCellStartsEmptyAndToggles) {
  Go(1, 1);
  EXPECT_EQ(Grid->Cells(1, 1), "");
  Driver->TypeText(" ");
  EXPECT_EQ(Grid->Cells(1, 1), "Y");
  Driver->TypeText(" ");
  EXPECT_EQ(Grid->Cells(1, 1), "N");
  Driver->TypeText("x");
  EXPECT_EQ(Grid->Cells(1, 1), "N");
  EXPECT_FALSE(Grid->EditorMode());
  Driver->PressKey(VK_F2);
  EXPECT_FALSE(Grid->EditorMode());
}

// Guards against a drop-down cell taking text no item has, and against
// Space not stepping through the items.
TEST_F(AligridTest, DropDownListCellHoldsOnlyItems) {
  Go(2, 2);
  EXPECT_TRUE(Grid->PickListItem(1));
  EXPECT_EQ(Grid->Cells(2, 2), "5.b");
  EXPECT_FALSE(Grid->PickListItem(2));
  Driver->TypeText(" ");
  EXPECT_EQ(Grid->Cells(2, 2), "1.a");
  Driver->TypeText("zz");
  EXPECT_EQ(Grid->Cells(2, 2), "1.a");
}

// Guards against the button acting outside its column, on a read-only
// grid, or before a pending edit of its cell is written back.
TEST_F(AligridTest, ButtonRaisesEventOnlyInItsEditableColumn) {
  Go(3, 1);
  Driver->TypeText("u1");
  EXPECT_TRUE(Grid->ClickEditButton());
  EXPECT_EQ(Grid->Cells(3, 1), "u1");
  Go(1, 1);
  EXPECT_FALSE(Grid->ClickEditButton());
  Go(3, 2);
  TGridOptions options = Grid->Options();
  options.Exclude(goEditing);
  Grid->SetOptions(options);
  EXPECT_FALSE(Grid->ClickEditButton());
  EXPECT_FALSE(Grid->ToggleCheck());
  EXPECT_EQ(Log, std::vector<std::string>{"button 3,1"});
}

// Guards against the handler's say being ignored either way.
TEST_F(AligridTest, HintShownAsHandlerDecides) {
  Grid->SetHintCell(1, 1, "cell");
  AnsiString hint;
  EXPECT_TRUE(Grid->ShowHintCell(1, 1, hint));
  EXPECT_EQ(hint, "cell");
  EXPECT_FALSE(Grid->ShowHintCell(2, 1, hint));
  Grid->SetOnShowHintCell(TShowHintCellEvent::FromFunction(
      [](TObject*, int col, int, AnsiString& text, bool& canShow) {
        canShow = col == 0;
        text = "F2";
      }));
  EXPECT_FALSE(Grid->ShowHintCell(1, 1, hint));
  EXPECT_TRUE(Grid->ShowHintCell(0, 2, hint));
  EXPECT_EQ(hint, "F2");
  EXPECT_FALSE(Grid->ShowHintCell(9, 9, hint));
}

struct TDeleteRow {
  const char* Name;
  int Rows;    // before
  int Delete;  // the row deleted
  std::vector<std::string> Left;  // column 0 of each data row after
};

class AligridDeleteTest : public AligridTest, public ::testing::WithParamInterface<TDeleteRow> {};

// Guards against rows below not moving up with their hints, and against a
// grid left with no data row (it keeps one, emptied).
TEST_P(AligridDeleteTest, DeleteRowMovesRowsBelowUp) {
  const TDeleteRow& row = GetParam();
  Grid->SetRowCount(row.Rows);
  for (int r = 1; r < row.Rows; ++r) {
    Grid->SetCells(0, r, "r" + std::to_string(r));
    Grid->SetHintCell(0, r, "h" + std::to_string(r));
  }
  Grid->DeleteRow(row.Delete);
  std::vector<std::string> left;
  for (int r = 1; r < Grid->RowCount(); ++r) {
    left.push_back(Grid->Cells(0, r));
    EXPECT_EQ(Grid->HintCell(0, r), left.back().empty() ? "" : "h" + left.back().substr(1));
  }
  EXPECT_EQ(left, row.Left);
  EXPECT_THROW(Grid->DeleteRow(0), EInvalidGridOperation);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AligridDeleteTest,
    ::testing::Values(TDeleteRow{"Middle", 4, 2, {"r1", "r3"}}, TDeleteRow{"Last", 4, 3, {"r1", "r2"}},
                      TDeleteRow{"OnlyDataRowIsEmptied", 2, 1, {""}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
