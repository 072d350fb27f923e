#pragma once
// Window tests: where a row header's text lands when the grid view paints
// it, read from the pixels, so a mark cut at the header's border or crowding
// it is seen as the user sees it, not in a measured width.
#include <QApplication>
#include <QImage>
#include <algorithm>

#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"

namespace kv::test {

// The columns holding ink (anything clearly darker than the header's grey,
// so the faint glyphs of a small zoom count) in a band of an image; left >
// right when there is none.
struct InkSpan {
  int left = 1 << 20;
  int right = -1;
  int Width() const { return right >= left ? right - left + 1 : 0; }
};

inline InkSpan InkColumns(const QImage& img, int x0, int x1, int y0, int y1) {
  InkSpan s;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() + c.green() + c.blue() < 3 * 200) {
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
      }
    }
  return s;
}

// The ink of a row's header as the view paints it, from the view's left
// edge to the header's border line.
inline InkSpan PaintedRowHeader(GridView& view, int row) {
  GridModel& g = view.model();
  QApplication::processEvents();
  const QImage img = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int top = g.RowY(row);
  const int bottom = top + g.Scaled(g.RowHeight(row));
  return InkColumns(img, 0, g.HeaderWidth() - 1, top + 1, bottom - 1);
}

// The text of a header painted as the view sizes the header (`sized`), and
// painted in a header far wider than it (`whole`: the text as it looks when
// nothing can cut it). A text cut at the border is narrower in `sized`.
struct HeaderInk {
  InkSpan sized;
  InkSpan whole;
};

inline HeaderInk RowHeaderInk(GridView& view, int row) {
  GridModel& g = view.model();
  HeaderInk h;
  h.sized = PaintedRowHeader(view, row);
  const int stored = g.ColWidth(0);
  SetColWidth32(g, 0, stored + 2 * g.HeaderWidth() * 100 / g.Zoom());
  h.whole = PaintedRowHeader(view, row);
  SetColWidth32(g, 0, stored);
  return h;
}

}  // namespace kv::test
