#pragma once
// The program's style: the application's own style, with toolbars drawn band
// by band.
//
// Qt's raster engine blends a line one pixel span at a time, and a blend of
// more than about a hundred spans is split over the global thread pool while
// the painting thread waits for it. A toolbar's edge lines across the window
// are such blends, so every paint of a toolbar woke a pool thread and waited
// for it several times, about 1.5 ms of each start on an idle machine and
// more on a busy one, where the woken thread waits for a processor. Clipped
// to bands shorter than that, the same drawing gives the same pixels from
// blends that stay on the painting thread. (Scroll bars cannot be drawn so:
// the style sets clips of its own inside them, and lines drawn again in each
// band would darken.)
#include <QProxyStyle>
#include <utility>
#include <vector>

namespace kv {

class BandedStyle : public QProxyStyle {
 public:
  // Over the style named `key` (the application's style when empty).
  explicit BandedStyle(const QString& key = {});

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// The longest band, in device pixels: a toolbar draws each edge line on its
// own, and a band of 90 stays under the raster engine's threshold of 96 spans.
inline constexpr int kToolBarBand = 90;

// [start, start + length) cut into consecutive bands of at most `band`
// (offset, length) pairs; the first starts at `start`, the last ends at the
// end. One band when the length fits, none when it is empty.
std::vector<std::pair<int, int>> Bands(int start, int length, int band);

}  // namespace kv
