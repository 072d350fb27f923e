#include "platform/qt/banded_style.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace kv {

namespace {

// Beyond any widget: the first and the last band reach this far, so that
// whatever a style draws outside its rectangle is drawn once, as before.
constexpr int kFar = 1 << 24;

// Runs `draw` once per band of `r` along `along`, each time clipped to its
// band and from the same painter state.
template <typename Draw>
void DrawInBands(QPainter* p, const QRect& r, Qt::Orientation along, int devicePixels, const Draw& draw) {
  const qreal ratio = p->device() != nullptr ? std::max<qreal>(1.0, p->device()->devicePixelRatio()) : 1.0;
  const int band = std::max(1, static_cast<int>(devicePixels / ratio));
  const bool horizontal = along == Qt::Horizontal;
  const std::vector<std::pair<int, int>> bands =
      Bands(horizontal ? r.left() : r.top(), horizontal ? r.width() : r.height(), band);
  // Under a rotation or a scale the bands would not be device bands.
  if (bands.size() <= 1 || p->transform().type() > QTransform::TxTranslate) {
    draw();
    return;
  }
  for (size_t i = 0; i < bands.size(); ++i) {
    const int from = i == 0 ? -kFar : bands[i].first;
    const int to = i + 1 == bands.size() ? kFar : bands[i].first + bands[i].second;
    const QRect clip = horizontal ? QRect(from, -kFar, to - from, 2 * kFar) : QRect(-kFar, from, 2 * kFar, to - from);
    p->save();
    p->setClipRect(clip, Qt::IntersectClip);
    draw();
    p->restore();
  }
}

}  // namespace

std::vector<std::pair<int, int>> Bands(int start, int length, int band) {
  std::vector<std::pair<int, int>> out;
  band = std::max(1, band);
  for (int at = 0; at < length; at += band) out.emplace_back(start + at, std::min(band, length - at));
  return out;
}

BandedStyle::BandedStyle(const QString& key) : QProxyStyle(key) {}

void BandedStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  if (element != CE_ToolBar || option == nullptr || painter == nullptr) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  DrawInBands(painter, option->rect, (option->state & State_Horizontal) ? Qt::Horizontal : Qt::Vertical, kToolBarBand,
              [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

}  // namespace kv
