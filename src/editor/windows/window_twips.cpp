/*
 * Converts a widget's frame bounds between pixels and twips at its logical DPI, and answers the
 * virtual screen's extent in twips.
 */
#include "editor/windows/window_twips.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "editor/editor_geometry.h"
#include "platform/qt/window_helpers.h"

namespace kv {

WindowRect OuterBoundsTwips(const QWidget& w) {
  const QRect r = w.frameGeometry();
  return WindowRect{PixelsToTwips(r.x(), w.logicalDpiX()), PixelsToTwips(r.y(), w.logicalDpiY()),
                    PixelsToTwips(r.width(), w.logicalDpiX()), PixelsToTwips(r.height(), w.logicalDpiY())};
}

void SetOuterBoundsTwips(QWidget& w, const WindowRect& r) {
  // The frame's extra size is subtracted because resize() sets the inner size, while the twips
  // describe the outer bounds; each side is kept at least 1 pixel.
  const QSize extra = w.frameGeometry().size() - w.size();
  w.move(TwipsToPixels(r.left, w.logicalDpiX()), TwipsToPixels(r.top, w.logicalDpiY()));
  w.resize(std::max(TwipsToPixels(r.width, w.logicalDpiX()) - extra.width(), 1),
           std::max(TwipsToPixels(r.height, w.logicalDpiY()) - extra.height(), 1));
  KeepOnScreen(w);
}

TextSize ScreenTwips(const QWidget& w) {
  const QScreen* screen = w.screen();
  // With no screen, 1 << 20 twips each way is answered.
  if (screen == nullptr) return TextSize{1 << 20, 1 << 20};
  const QRect r = screen->virtualGeometry();
  // The QRect right and bottom are inclusive, so +1 gives the far edge: a geometry ending at pixel
  // 1919 gives 1920.
  return TextSize{PixelsToTwips(r.right() + 1, w.logicalDpiX()), PixelsToTwips(r.bottom() + 1, w.logicalDpiY())};
}

}  // namespace kv
