/*
 * Draws into an in-memory TPaintImage through its Device() and reads the pixels back, comparing
 * only which pixels are no longer white. Drawing primitives run as a table of cases on a 6 x 4
 * image. Other tests check that colours survive a PNG round trip and that bad sizes, indexes and
 * paths raise. The text tests pin the fonts to one test font file in SetUp and restore system
 * fonts in TearDown. The fallback test uses the system fonts on purpose.
 */
#include "platform/paint/PaintDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// Colours are $00BBGGRR, so red sits in the lowest byte; every check relies on a new image reading
// kWhite wherever nothing was drawn.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;   // $00BBGGRR
constexpr uint32_t kBlue = 0xFF0000;

// The pixels of the image that are not white, as "x,y" in row order.
std::vector<std::string> Inked(const TPaintImage& image) {
  // Walks y outside and x inside, so results come in row order. For example, FillRect(1, 1, 3, 3)
  // yields "1,1", "2,1", "1,2", "2,2".
  std::vector<std::string> inked;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Pixel(x, y) != kWhite) inked.push_back(std::to_string(x) + "," + std::to_string(y));
  return inked;
}

struct TPrimitiveCase {
  const char* Name;
  void (*Draw)(TPaintDevice&);
  // Must be listed in Inked's row order, since the whole vector is compared.
  std::vector<std::string> Expected;  // the inked pixels of a 6 x 4 image
};

// Edges are exclusive and every shape falls on whole pixels: an off-by-one
// here shows as a doubled or missing line in every control.
const TPrimitiveCase kPrimitiveCases[] = {
    {"FillRectCoversRightAndBottomExclusive", [](TPaintDevice& d) { d.FillRect(1, 1, 3, 3, kRed); },
     {"1,1", "2,1", "1,2", "2,2"}},
    {"EmptyFillDrawsNothing", [](TPaintDevice& d) { d.FillRect(3, 1, 3, 3, kRed); }, {}},
    {"FrameRectIsOnePixelOutline", [](TPaintDevice& d) { d.FrameRect(0, 0, 3, 3, kRed); },
     {"0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2"}},
    {"HorizontalLineLeavesOutItsEnd", [](TPaintDevice& d) { d.Line(1, 2, 4, 2, kRed); }, {"1,2", "2,2", "3,2"}},
    {"LineDrawnBackwardsLeavesOutItsEnd", [](TPaintDevice& d) { d.Line(4, 1, 1, 1, kRed); },
     {"2,1", "3,1", "4,1"}},
    {"VerticalLineLeavesOutItsEnd", [](TPaintDevice& d) { d.Line(0, 0, 0, 3, kRed); }, {"0,0", "0,1", "0,2"}},
    {"DottedRectInksEveryOtherPixel", [](TPaintDevice& d) { d.DottedRect(0, 0, 4, 2, kRed); },
     {"0,0", "2,0", "1,1", "3,1"}},
    {"TranslateMovesTheOrigin",
     [](TPaintDevice& d) {
       // Save and Restore bracket the translation, so the second FillRect at (5, 3) lands
       // untranslated while (0, 0) lands at (2, 1).
       d.Save();
       d.Translate(2, 1);
       d.FillRect(0, 0, 1, 1, kRed);
       d.Restore();
       d.FillRect(5, 3, 6, 4, kRed);
     },
     {"2,1", "5,3"}},
    {"ClipKeepsDrawingInside",
     [](TPaintDevice& d) {
       d.Save();
       // The clip's right and bottom edges are exclusive, so only x 1 to 2 on row 1 survive the
       // full-image fill.
       d.Clip(1, 1, 3, 2);
       d.FillRect(0, 0, 6, 4, kRed);
       d.Restore();
     },
     {"1,1", "2,1"}},
    {"ImageLeavesOutItsTransparentColour",
     [](TPaintDevice& d) {
       // The pixels are 2 x 2 in row order, placed at (3, 1): red (3,1), blue (4,1), blue (3,2),
       // red (4,2). Blue is the transparent colour, so only the two reds ink.
       const uint32_t pixels[] = {kRed, kBlue, kBlue, kRed};
       d.DrawImage(3, 1, 2, 2, pixels, true, kBlue);
     },
     {"3,1", "4,2"}},
};

class PaintPrimitiveTest : public testing::TestWithParam<TPrimitiveCase> {};

TEST_P(PaintPrimitiveTest, InksExactlyThesePixels) {
  // The 6 x 4 size is the grid the Expected coordinates are written for.
  TPaintImage image(6, 4);
  GetParam().Draw(image.Device());
  EXPECT_EQ(Inked(image), GetParam().Expected);
}

// Test names come from Name, so each case's Name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Shapes, PaintPrimitiveTest, testing::ValuesIn(kPrimitiveCases),
                         [](const testing::TestParamInfo<TPrimitiveCase>& info) { return info.param.Name; });

// A colour's bytes must not be swapped on their way to cairo and back.
TEST(PaintImageTest, KeepsColourChannelsInOrderThroughPng) {
  TPaintImage image(3, 1);
  image.Device().FillRect(0, 0, 1, 1, kRed);
  image.Device().FillRect(1, 0, 2, 1, 0x00FF00);
  // 0x123456 has three distinct bytes, so any swap of channels changes the value read back. Green
  // alone would survive a red/blue swap.
  image.Device().FillRect(2, 0, 3, 1, 0x123456);
  EXPECT_EQ(image.Pixel(0, 0), kRed);
  const std::string file = (std::filesystem::temp_directory_path() / "kulr-paint-channels.png").string();
  image.WritePng(file);
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = ReadPngPixels(file, w, h);
  // The file is removed before the asserts, so a failing size check does not leave it behind.
  std::remove(file.c_str());
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{kRed, 0x00FF00, 0x123456}));
}

TEST(PaintImageTest, RefusesSizesAndFilesItCannotHandle) {
  EXPECT_THROW(TPaintImage(0, 5), EInvalidOperation);
  // Both a zero width and a width of 40000 must be refused.
  EXPECT_THROW(TPaintImage(40000, 5), EInvalidOperation);
  TPaintImage image(2, 2);
  // x = 2 is one past the last column of a 2-wide image.
  EXPECT_THROW(image.Pixel(2, 0), EInvalidOperation);
  EXPECT_THROW(image.WritePng("/nonexistent-folder/x.png"), EInOutError);
  int w = 0, h = 0;
  EXPECT_THROW(ReadPngPixels("/nonexistent-folder/x.png", w, h), EInOutError);
}

class PaintTextTest : public testing::Test {
protected:
  void SetUp() override {
    // A single known font keeps the measured widths independent of the installed fonts.
    PaintFonts::UseOnlyFontFile(KULR_TEST_FONT_FILE);
  }
  void TearDown() override {
    // Resets the sink and the font source so later tests start from the defaults.
    PaintFonts::SetNoticeSink(nullptr);
    PaintFonts::UseSystemFonts();
  }
  // A font in code page 936 with a pixel height that defaults to 13.
  static TPaintFont Gbk(int height = 13) {
    TPaintFont font;
    font.Family = "宋体";
    font.CodePage = 936;
    font.PixelHeight = height;
    return font;
  }
};

// Text lands inside the box its measure gives, so laid-out controls hold it.
TEST_F(PaintTextTest, InksOnlyInsideItsMeasuredBox) {
  const std::string text = "起止 Ab";
  const TTextExtent extent = PaintFonts::MeasureText(text, Gbk());
  ASSERT_GT(extent.Width, 20);
  ASSERT_GE(extent.Height, 13);
  TPaintImage image(120, 40);
  image.Device().DrawText(10, 5, text, Gbk(), 0);
  int inked = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Pixel(x, y) == kWhite) continue;
      ++inked;
      // Each inked pixel must lie in the half-open box [10, 10 + Width) by [5, 5 + Height),
      // starting from the point passed to DrawText.
      EXPECT_TRUE(x >= 10 && x < 10 + extent.Width && y >= 5 && y < 5 + extent.Height) << x << "," << y;
    }
  // Requires more than 30 inked pixels, so a draw that inks almost nothing fails even though it
  // stays inside the box.
  EXPECT_GT(inked, 30);
}

TEST_F(PaintTextTest, LargerFontMeasuresWider) {
  EXPECT_GT(PaintFonts::MeasureText("起止", Gbk(26)).Width, PaintFonts::MeasureText("起止", Gbk(13)).Width);
  EXPECT_EQ(PaintFonts::MeasureText("", Gbk()).Width, 0);
}

// Bytes the code page does not define, a cut double-byte character and a
// character no font has: drawn as replacement marks, never a crash.
TEST_F(PaintTextTest, UndecodableAndUncoveredTextStillDraws) {
  TPaintImage image(200, 30);
  const std::string broken = std::string("A\xFF\x80") + "\xB0";  // 0xFF lead without trail, cut lead at the end
  image.Device().DrawText(2, 2, broken, Gbk(), 0);
  TPaintFont utf8 = Gbk();
  utf8.CodePage = 65001;
  image.Device().DrawText(100, 2, "\xF0\x9F\x98\x80\xEE\x80\x80", utf8, 0);  // emoji, private use
  EXPECT_FALSE(Inked(image).empty());
  EXPECT_EQ(PaintFonts::DecodeText("\x81", 936), "\xEF\xBF\xBD");  // a cut character
}

TEST(PaintFallbackTest, MissingFamilySaysSoOnceAndDrawsWithACoveringFont) {
  std::vector<std::string> notices;
  // Switches to the system fonts itself, since this test has no fixture to do so.
  PaintFonts::UseSystemFonts();
  PaintFonts::SetNoticeSink([&](const std::string& text) { notices.push_back(text); });
  TPaintFont font;
  font.Family = "No Such Family Kulr";
  font.CodePage = 936;
  const std::string text = "起止";
  const TTextExtent first = PaintFonts::MeasureText(text, font);
  TPaintImage image(60, 20);
  image.Device().DrawText(0, 0, text, font, 0);
  // The sink is cleared before the asserts, so a failed assert cannot leave it writing into the
  // destroyed local vector.
  PaintFonts::SetNoticeSink(nullptr);
  // Exactly one notice is expected, although both MeasureText and DrawText asked for the missing
  // family.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("No Such Family Kulr"), std::string::npos);
  EXPECT_NE(notices[0].find(PaintFonts::FallbackFamily()), std::string::npos);
  EXPECT_GT(first.Width, 0);
  EXPECT_FALSE(Inked(image).empty());
}

}  // namespace
