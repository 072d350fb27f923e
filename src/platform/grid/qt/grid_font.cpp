#include "platform/grid/qt/grid_font.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <string>

#include "platform/font_substitute.h"
#include "platform/qt/window_helpers.h"

namespace kv {

namespace {

// The grid's fonts by stored name, point size and zoom: each is resolved once
// and kept (a QFont keeps the font files it found), not looked up at every
// paint and measure.
struct FontKey {
  std::string name;
  int pointSize;
  int zoom;
  auto operator<=>(const FontKey&) const = default;
};

}  // namespace

QString SheetFontFamily(const QString& storedName) {
  return QString::fromStdString(DisplayFontFamily(storedName.toStdString(), InstalledFontFamilies()));
}

QFont GridFont(std::string_view storedName, int pointSize, int zoomPercent) {
  static std::map<FontKey, QFont> fonts;
  const FontKey key{std::string(storedName), pointSize, zoomPercent};
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    QFont f(SheetFontFamily(QString::fromUtf8(storedName.data(), qsizetype(storedName.size()))));
    // The size at 100 % (to the nearest pixel) scaled by the zoom and cut to
    // whole pixels: the rows and columns are laid out at 100 % and scaled,
    // so a text rounded up would outgrow its cell at another zoom.
    const long base = std::lround(pointSize * 96.0 / 72.0);
    f.setPixelSize(std::max(1, int(base * zoomPercent / 100)));
    it = fonts.emplace(key, f).first;
  }
  return it->second;
}

int QtGridFontMetrics::LineHeight(std::string_view fontName, int pointSize) {
  static std::map<FontKey, int> heights;
  const FontKey key{std::string(fontName), pointSize, 100};
  auto it = heights.find(key);
  if (it == heights.end())
    it = heights.emplace(key, std::max(1, QFontMetrics(GridFont(fontName, pointSize, 100)).height())).first;
  return it->second;
}

int QtGridFontMetrics::CharWidth(std::string_view fontName, int pointSize) {
  static std::map<FontKey, int> widths;
  const FontKey key{std::string(fontName), pointSize, 100};
  auto it = widths.find(key);
  if (it == widths.end()) {
    const QFontMetrics fm(GridFont(fontName, pointSize, 100));
    it = widths.emplace(key, std::max(1, fm.horizontalAdvance(QChar(0xFF28)))).first;  // "Ｈ"
  }
  return it->second;
}

int InkPastAdvance(const QFontMetricsF& fm, const QString& text) {
  const QRectF ink = fm.boundingRect(text);
  if (ink.isEmpty()) return 0;
  return std::max(0, int(std::ceil(ink.right() - fm.horizontalAdvance(text))));
}

int QtGridFontMetrics::TextWidth(std::string_view fontName, int pointSize, int zoom, std::string_view text) {
  // What the painter covers: the advance, and the ink where a glyph reaches
  // past it (a half-width "%" or "ﾒ" in a Mincho face can) or starts left of
  // the text's origin.
  const QFontMetricsF fm(GridFont(fontName, pointSize, zoom));
  const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  const QRectF ink = fm.boundingRect(s);
  const qreal left = ink.isEmpty() ? 0.0 : std::min<qreal>(0.0, ink.left());
  return int(std::ceil(fm.horizontalAdvance(s) - left)) + InkPastAdvance(fm, s);
}

}  // namespace kv
