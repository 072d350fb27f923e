/*
 * Turns the window rectangle stored in twips into pixels, with -1 marking a missing key, and sizes
 * the tree pane on a first start.
 */
#include "editor/editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int kMissing = -1;

}  // namespace

int TwipsToPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi) {
  // A DPI that is not positive gives 0 instead of dividing by it.
  return dpi > 0 ? static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi)) : 0;
}

WindowRect EditorWindowRect(int leftTw, int topTw, int widthTw, int heightTw, double dpiX,
                            double dpiY, TextSize screen, int sheetWidth) {
  WindowRect r;
  if (widthTw > 0 && heightTw > 0) {
    r.width = TwipsToPixels(widthTw, dpiX);
    r.height = TwipsToPixels(heightTw, dpiY);
  } else {
    r.width = sheetWidth > 0 ? std::min(sheetWidth, screen.width) : screen.width;
    r.height = screen.height;
  }
  // A stored position without a stored size is ignored; e.g. screen 1920x1040 and sheetWidth 2400
  // give 1920x1040 at left 0, top 0.
  if (leftTw == kMissing || topTw == kMissing || widthTw <= 0 || heightTw <= 0) {
    r.left = (screen.width - r.width) / 2;
    r.top = (screen.height - r.height) / 2;
  } else {
    r.left = TwipsToPixels(leftTw, dpiX);
    r.top = TwipsToPixels(topTw, dpiY);
  }
  return r;
}

int TreeFirstWidth(int headingsWidth, int innerWidth, int minWidth) {
  // Headings 400, inner width 1500 and minimum 150 give clamp(400, 150, 300) = 300.
  return std::clamp(headingsWidth, minWidth, std::max(minWidth, innerWidth / 5));
}

}  // namespace kv
