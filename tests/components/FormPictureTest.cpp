// Pictures of whole forms against stored ones: a condition form with a
// select panel in each style, a message dialog and a page control. They are
// drawn with the headless metrics and one font file, so they are the same
// on every machine with that font package; KULR_UPDATE_GOLDENS=1 rewrites
// the stored pictures after a deliberate change of the look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "platform/paint/PaintDevice.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Painting.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdButtons.h"

namespace {

const std::string kGoldenDir = std::string(KULR_TEST_SOURCE_DIR) + "/golden";

// How far a pixel may stray (per channel) and how many may stray further:
// antialiased glyph edges move slightly between library versions.
constexpr int kChannelTolerance = 40;
constexpr double kStrayShare = 0.004;

testing::AssertionResult MatchesGolden(const TPaintImage& image, const std::string& name) {
  const std::string file = kGoldenDir + "/" + name + ".png";
  if (const char* update = std::getenv("KULR_UPDATE_GOLDENS"); update && std::string(update) == "1") {
    image.WritePng(file);
    return testing::AssertionSuccess() << "rewrote " << file;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> golden;
  try {
    golden = ReadPngPixels(file, w, h);
  } catch (const Exception& e) {
    return testing::AssertionFailure() << e.Message();
  }
  if (w != image.Width() || h != image.Height())
    return testing::AssertionFailure() << name << ": " << image.Width() << "x" << image.Height()
                                       << ", stored " << w << "x" << h;
  int stray = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = image.Pixel(x, y), b = golden[static_cast<size_t>(y) * w + x];
      for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            kChannelTolerance) {
          if (stray++ == 0) {
            firstX = x;
            firstY = y;
          }
          break;
        }
      }
    }
  if (stray > kStrayShare * w * h) {
    const std::string actual = (std::filesystem::temp_directory_path() / (name + "-actual.png")).string();
    image.WritePng(actual);
    return testing::AssertionFailure() << name << ": " << stray << " pixels differ, the first at (" << firstX
                                       << ", " << firstY << "); this run's picture is " << actual;
  }
  return testing::AssertionSuccess();
}

class FormPictureTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterStandardClasses();
    RegisterSelectPnlClasses();
    RegisterExtPageClasses();
    PaintFonts::UseOnlyFontFile(KULR_TEST_FONT_FILE);
    // The demo installation's system code page: default-charset fonts
    // decode the designed GBK texts.
    FCodePage = SystemCodePage();
    SetSystemCodePage(936);
  }
  void TearDown() override {
    for (TCustomForm* form : Forms) Free(form);
    Application().ProcessMessages();
    PaintFonts::UseSystemFonts();
    SetSystemCodePage(FCodePage);
  }
  template <class T = TForm>
  T* NewForm(const char* caption, int w, int h) {
    T* form = NewObject<T>(nullptr);
    form->SetCaption(caption);
    form->SetBounds(0, 0, w, h);
    Forms.push_back(form);
    return form;
  }
  std::vector<TCustomForm*> Forms;
  int FCodePage = 1252;
};

TEST_F(FormPictureTest, ConditionFormWithEachPanelStyle) {
  TForm* form = NewForm("条件", 380, 300);
  const TSelectStyle styles[] = {sp_Range, sp_Discrete, sp_UserChoice};
  int top = 8;
  TSelectPanel* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* panel = MakeControl<TSelectPanel>(form, form, ("sp0" + std::to_string(i + 1)).c_str());
    panel->SetCaption("供应商");
    panel->SetStyle(styles[i]);
    panel->SetBounds(8, top, 353, i == 0 ? 45 : 105);
    top += panel->Height() + 8;
    if (!first) first = panel;
  }
  form->Show();
  // The focus is drawn: the caret in the first panel's begin edit.
  first->edBegin->SetFocus();
  EXPECT_TRUE(MatchesGolden(*PaintFormPicture(*form), "condition-form"));
}

TEST_F(FormPictureTest, MessageDialog) {
  TMessageForm* dialog = CreateMessageDialog("保存条件方案吗？", mtConfirmation, mbYesNoCancel);
  Forms.push_back(dialog);
  EXPECT_TRUE(MatchesGolden(*PaintFormPicture(*dialog), "message-dialog"));
}

TEST_F(FormPictureTest, PageControlWithCaptionTabs) {
  TForm* form = NewForm("选项", 300, 200);
  auto* pages = MakeControl<TExtPageControl>(form, form, "pgOption");
  pages->SetBounds(4, 4, 290, 190);
  for (const char* caption : {"条件", "排序", "输出"}) {
    auto* sheet = NewObject<TTabSheet>(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  pages->SetActivePage(pages->Pages(0));
  auto* edit = MakeControl<TEdit>(form, pages->Pages(0), "edName");
  edit->SetBounds(10, 10, 120, 21);
  edit->SetText("KULR31");
  form->Show();
  edit->SetFocus();
  EXPECT_TRUE(MatchesGolden(*PaintFormPicture(*form), "page-control"));
}

// Painting reads the model: a second picture of the same form is the same.
TEST_F(FormPictureTest, PaintingLeavesTheFormAsItWas) {
  TForm* form = NewForm("条件", 380, 80);
  auto* panel = MakeControl<TSelectPanel>(form, form, "sp01");
  panel->SetBounds(8, 8, 353, 45);
  form->Show();
  const auto first = PaintFormPicture(*form);
  const auto second = PaintFormPicture(*form);
  for (int y = 0; y < first->Height(); ++y)
    for (int x = 0; x < first->Width(); ++x) ASSERT_EQ(first->Pixel(x, y), second->Pixel(x, y)) << x << "," << y;
}

}  // namespace
