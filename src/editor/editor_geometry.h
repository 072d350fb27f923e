#pragma once
// Where the editor window goes when it loads. The settings keep its rectangle
// in twips (1440 to the inch; 15 to a pixel at 96 dpi); a key that was missing
// reads as -1.
#include "platform/ui.h"

namespace kv {

inline constexpr int kTwipsPerInch = 1440;

// Whole pixels of a length in twips at a logical DPI, rounded to the nearest.
int TwipsToPixels(int twips, double dpi);
// Whole twips of a length in pixels at a logical DPI, rounded to the nearest.
int PixelsToTwips(int pixels, double dpi);

// The window's outer rectangle in pixels for the stored rectangle in twips,
// on a screen whose free area (without panels) is `screen`. Without a stored
// size (width or height missing or not positive: the first start) the window
// is as high as that area and as wide as `sheetWidth`, what the sheet's
// columns need, at most the area (the whole area without a width);
// without a stored position (left or top missing) it is centred.
WindowRect EditorWindowRect(int leftTw, int topTw, int widthTw, int heightTw, double dpiX,
                            double dpiY, TextSize screen, int sheetWidth);

// The tree pane's width while the user has set none (a first start): what
// its visible headings need (the root and the level-1 rows, with their
// indentation and images), at least `minWidth` and at most a fifth of the
// window's inner width (never below `minWidth`). All in pixels.
int TreeFirstWidth(int headingsWidth, int innerWidth, int minWidth);

}  // namespace kv
