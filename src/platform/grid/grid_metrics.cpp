/*
 * Measures fonts in grid units, either through the Ui's text extent or from the point size alone
 * at 96 dpi. Line height and character width never go below 1, and text widths are scaled by the
 * zoom percent and rounded up.
 */
#include "platform/grid/grid_metrics.h"

#include <algorithm>

#include "platform/ui.h"

namespace kv {

int UiGridFontMetrics::LineHeight(std::string_view fontName, int pointSize) {
  // A full-width character is as tall as the font's line.
  return std::max(1, ui_.TextExtent("\xEF\xBC\xA8", fontName, pointSize).height);  // "Ｈ"
}

int UiGridFontMetrics::CharWidth(std::string_view fontName, int pointSize) {
  return std::max(1, ui_.TextExtent("\xEF\xBC\xA8", fontName, pointSize).width);  // "Ｈ"
}

int UiGridFontMetrics::TextWidth(std::string_view fontName, int pointSize, int zoom, std::string_view text) {
  // Measured at 100 % and scaled, rounded up.
  const int w = ui_.TextExtent(text, fontName, pointSize).width;
  // Adding 99 rounds up: 50 pixels at zoom 125 gives (6250 + 99) / 100 = 63.
  return (w * zoom + 99) / 100;
}

int NominalGridFontMetrics::LineHeight(std::string_view, int pointSize) {
  // pixels = points * 96 / 72; line = 1.25 em.
  return std::max(1, (pointSize * 96 * 5 + 72 * 2) / (72 * 4));
}

int NominalGridFontMetrics::CharWidth(std::string_view, int pointSize) {
  return std::max(1, (pointSize * 96 + 36) / 72);
}

int NominalGridFontMetrics::TextWidth(std::string_view fontName, int pointSize, int zoom,
                                      std::string_view text) {
  int halves = 0;
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(k < text.size() ? text[k] : 0); };
    const unsigned char b = byte(i);
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const unsigned cp = len == 3 ? (b & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu) : 0;
    // Only three-byte sequences are decoded, so that half-width katakana counts as one half, like
    // ASCII.
    halves += len == 1 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
    i += len;
  }
  // Halves are rounded up: two ASCII letters and one other character make 4 halves, and at
  // CharWidth 13 and zoom 100 that is (5200 + 199) / 200 = 26.
  return (halves * CharWidth(fontName, pointSize) * zoom + 199) / 200;
}

}  // namespace kv
