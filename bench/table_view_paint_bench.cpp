// Repainting a sheet against Qt's own table, offscreen, both 1600 x 900:
//
//   - SheetRepaint: the 1,000-row sheet of twelve columns of paint_sheet.h
//     painted into the editor grid's model (SheetRedisplay) shown in the
//     sheet grid widget (GridView), then the widget's visible part painted.
//   - QTableViewRepaint: the same 12,000 texts, as the sheet shows them, put
//     into a minimal table model at once (one reset signalled) shown in a
//     QTableView, then its visible part painted.
//   - SheetPaintOnly and QTableViewPaintOnly: the visible part of each
//     painted again, nothing changed.
//
// Goal: SheetRepaint <= 0.5 x QTableViewRepaint, and the same for painting
// alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "paint_sheet.h"
#include "platform/grid/qt/grid_view.h"
#include "sheet/sheet_painting.h"
#include "fault_count.h"

namespace {

using kv::bench::PaintSheet;

QApplication& App() {
  static int argc = 1;
  static char name[] = "korvane_paint_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The sheet painted into the grid model, shown in the sheet grid widget.
struct ShownSheet {
  QApplication& app = App();  // before any widget
  PaintSheet s;
  kv::GridView view{s.grid};
  ShownSheet() {
    view.resize(1600, 900);
    view.show();
    kv::SheetRedisplay(s.st, s.grid, 1, s.st.UsedRows);
    QApplication::processEvents();
  }
};

void SheetRepaint(benchmark::State& state) {
  ShownSheet shown;
  PaintSheet& s = shown.s;
  kv::GridView& view = shown.view;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    s.Toggle();
    kv::SheetRedisplay(s.st, s.grid, 1, s.st.UsedRows);
    view.viewport()->repaint();
    benchmark::ClobberMemory();
  }
  faults.Stop();
}

// A table of texts that takes all of them at once.
class TextTable : public QAbstractTableModel {
 public:
  TextTable(int rows, int cols) : rows_(rows), cols_(cols), texts_(static_cast<size_t>(rows * cols)) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return texts_[static_cast<size_t>(index.row() * cols_ + index.column())];
  }
  void SetTexts(const std::vector<QString>& texts) {
    beginResetModel();
    texts_ = texts;
    endResetModel();
  }

 private:
  int rows_, cols_;
  std::vector<QString> texts_;
};

// The texts the sheet shows, of both its forms, taken from the painted grid
// model.
std::vector<QString> SheetTexts(PaintSheet& s) {
  s.Toggle();
  kv::SheetRedisplay(s.st, s.grid, 1, s.st.UsedRows);
  std::vector<QString> t;
  t.reserve(PaintSheet::kRows * PaintSheet::kCols);
  for (int r = 1; r <= PaintSheet::kRows; ++r)
    for (int c = 1; c <= PaintSheet::kCols; ++c) t.push_back(QString::fromStdString(s.grid.CellText(c, r)));
  return t;
}

void QTableViewRepaint(benchmark::State& state) {
  App();
  PaintSheet s;
  const std::vector<QString> texts[2] = {SheetTexts(s), SheetTexts(s)};
  TextTable model(PaintSheet::kRows, PaintSheet::kCols);
  QTableView view;
  view.setModel(&model);
  view.resize(1600, 900);
  view.show();
  QApplication::processEvents();
  int n = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    model.SetTexts(texts[n++ % 2]);
    view.viewport()->repaint();
    benchmark::ClobberMemory();
  }
  faults.Stop();
}

void SheetPaintOnly(benchmark::State& state) {
  ShownSheet shown;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    shown.view.viewport()->repaint();
    benchmark::ClobberMemory();
  }
  faults.Stop();
}

void QTableViewPaintOnly(benchmark::State& state) {
  App();
  PaintSheet s;
  TextTable model(PaintSheet::kRows, PaintSheet::kCols);
  model.SetTexts(SheetTexts(s));
  QTableView view;
  view.setModel(&model);
  view.resize(1600, 900);
  view.show();
  QApplication::processEvents();
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    view.viewport()->repaint();
    benchmark::ClobberMemory();
  }
  faults.Stop();
}

BENCHMARK(SheetRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(QTableViewRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetPaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(QTableViewPaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace
