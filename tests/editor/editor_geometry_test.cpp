// The window's rectangle lives in the settings as twips; a wrong conversion
// makes the window creep or shrink from one run to the next, and missing keys
// (a first start) must still give a usable window on the screen.
#include "editor/editor_geometry.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kv {
namespace {

TEST(EditorGeometry, FifteenTwipsAPixelAtNinetySixDpi) {
  EXPECT_EQ(TwipsToPixels(1500, 96), 100);
  EXPECT_EQ(TwipsToPixels(1500, 144), 150);
  EXPECT_EQ(TwipsToPixels(7, 96), 0);
  EXPECT_EQ(TwipsToPixels(8, 96), 1);
  EXPECT_EQ(PixelsToTwips(100, 96), 1500);
  // Back and forth keeps the value.
  for (int px : {0, 1, 333, 1279})
    for (double dpi : {96.0, 120.0, 144.0})
      EXPECT_EQ(TwipsToPixels(PixelsToTwips(px, dpi), dpi), px);
}

TEST(EditorGeometry, StoredRectangleIsUsedAsItIs) {
  WindowRect r = EditorWindowRect(1500, 750, 15000, 9000, 96, 96, {1920, 1080}, 1100);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.width, 1000);
  EXPECT_EQ(r.height, 600);
}

// The first start: the free area's height, and as wide as the sheet's
// columns need where the area is wider, centred.
TEST(EditorGeometry, FirstStartFillsTheFreeAreaUpToWhatTheSheetNeeds) {
  struct Case {
    TextSize area;
    int sheetWidth;
    WindowRect want;
  };
  const Case cases[] = {
      {{1920, 1050}, 1180, {370, 0, 1180, 1050}},  // a wide screen: the sheet's width
      {{1280, 770}, 1180, {50, 0, 1180, 770}},
      {{1024, 740}, 1180, {0, 0, 1024, 740}},  // narrower than the sheet: all of it
      {{1366, 738}, 0, {0, 0, 1366, 738}},     // no width known: all of it
  };
  for (const Case& c : cases) {
    const WindowRect r = EditorWindowRect(-1, -1, -1, -1, 96, 96, c.area, c.sheetWidth);
    EXPECT_EQ(std::tie(r.left, r.top, r.width, r.height),
              std::tie(c.want.left, c.want.top, c.want.width, c.want.height))
        << c.area.width << "x" << c.area.height;
  }
}

TEST(EditorGeometry, StoredSizeWithoutPositionIsCentred) {
  WindowRect r = EditorWindowRect(-1, 600, 15000, 9000, 96, 96, {1920, 1080}, 1100);
  EXPECT_EQ(r.width, 1000);
  EXPECT_EQ(r.left, 460);
  EXPECT_EQ(r.top, 240);
}

}  // namespace
}  // namespace kv
