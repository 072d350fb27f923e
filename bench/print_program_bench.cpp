// The print program on the large generated estimate (large_estimate.h,
// calculating layout: 8 levels, about 100,000 records of 512 bytes), each
// against a baseline measured in the same run:
//
// - `PrintPlan`: the planning pass of a print of the whole estimate (job file,
//   settings, layout, every level file read, the page plan, the printed
//   sheets and their pages, the chains of the printed sheets checked) against
//   `PrintPlanBaseline_ReadLevelFiles`: every level file read whole as the
//   print program reads it (`fs::ReadFileBytes` in pieces, all of them held until the
//   end, as the print program holds them to draw its pages) and each of its
//   records taken out. Goal: within 1.5 x the baseline.
//
// The process keeps its freed memory as the print program does
// (`KeepProcessMemory`, in bench_main.cpp).
// - `RenderPages`: 200 pages of that print composed and painted into a PDF
//   (in memory) against `RenderBaseline_DrawText`, the same strings drawn at
//   the same places with plain `QPainter::drawText` into a `QPdfWriter` with
//   the same font. Goal: within 1.5 x the baseline.
// - `WritePdfFile`: those 200 pages written as the print program writes its
//   PDF (a file without a name until every byte is on the disk) against
//   `WriteBaseline_NamedFile`: the same pages painted by a `QPdfWriter` that
//   writes a named file itself, unchecked and not flushed to the disk.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "platform/fs.h"
#include "storage/level_chain.h"
#include "large_estimate.h"
#include "print_estimate.h"
#include "page_boxes.h"
#include "platform/codepage.h"
#include "print_load.h"
#include "qt/page_painter.h"
#include "qt/print_output.h"
#include "qt/program_side.h"
#include "storage/level_files.h"
#include "fault_count.h"

namespace {

namespace stdfs = std::filesystem;
using namespace kv::print_program;

constexpr int kRenderPages = 200;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "print_program_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

using Estimate = kv::bench::PrintEstimate;

Estimate& TheEstimate() {
  static Estimate made;
  return made;
}

// The first 200 pages of the print, loaded once.
struct Render {
  LoadedPrint print;
  QString family;
  Render() {
    App();
    TheEstimate().WriteJob(1, kRenderPages);
    print = LoadPrint(TheEstimate().root, "MP_INFO.DAT");
    if (print.run.pages.size() != kRenderPages) std::abort();
    family = QStringLiteral("IPAMincho");
  }
};

Render& TheRender() {
  static Render r;
  return r;
}

void BM_RenderBaseline_DrawText(benchmark::State& state) {
  Render& r = TheRender();
  const PageComposer composer(*r.print.estimate, r.print.form, r.print.look, r.print.job, r.print.run);
  std::vector<PageBoxes> pages;
  pages.resize(kRenderPages);
  for (int i = 0; i < kRenderPages; ++i) composer.Compose(r.print.run.pages[static_cast<size_t>(i)], pages[static_cast<size_t>(i)]);
  qint64 bytes = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(PaperLayout(r.print.form));
    QPainter painter(&writer);
    const PagePainter placed(painter, r.print.form, r.family);  // the same font and grid
    const double sx = placed.CellWidth(), sy = placed.LineHeight();
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      for (const TextBox& t : pages[i].texts)
        painter.drawText(QPointF(t.x * sx, (t.y + t.height / 2) * sy), QString::fromStdString(t.text));
    }
    painter.end();
    bytes = buffer.size();
  }
  faults.Stop();
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderBaseline_DrawText)->Unit(benchmark::kMillisecond);

void BM_RenderPages(benchmark::State& state) {
  Render& r = TheRender();
  const PageComposer composer(*r.print.estimate, r.print.form, r.print.look, r.print.job, r.print.run);
  qint64 bytes = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    QString error;
    if (!PaintPages(writer, r.print.form, r.family, kRenderPages,
                    [&](int i, PageBoxes& b) { composer.Compose(r.print.run.pages[static_cast<size_t>(i)], b); }, error))
      std::abort();
    bytes = buffer.size();
  }
  faults.Stop();
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderPages)->Unit(benchmark::kMillisecond);

// The folder the written PDFs go to, beside the estimate.
stdfs::path PdfFolder() {
  const stdfs::path folder = TheEstimate().root / "out";
  stdfs::create_directories(folder);
  return folder;
}

void BM_WriteBaseline_NamedFile(benchmark::State& state) {
  Render& r = TheRender();
  const PageComposer composer(*r.print.estimate, r.print.form, r.print.look, r.print.job, r.print.run);
  const stdfs::path target = PdfFolder() / "baseline.pdf";
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(target.string()));
    writer.setResolution(600);
    QString error;
    if (!PaintPages(writer, r.print.form, r.family, kRenderPages,
                    [&](int i, PageBoxes& b) { composer.Compose(r.print.run.pages[static_cast<size_t>(i)], b); }, error))
      std::abort();
  }
  faults.Stop();
  state.counters["pdf_bytes"] = static_cast<double>(stdfs::file_size(target));
}
BENCHMARK(BM_WriteBaseline_NamedFile)->Unit(benchmark::kMillisecond);

void BM_WritePdfFile(benchmark::State& state) {
  Render& r = TheRender();
  const PageComposer composer(*r.print.estimate, r.print.form, r.print.look, r.print.job, r.print.run);
  const stdfs::path target = PdfFolder() / "print.pdf";
  OutputPages pages;
  pages.form = &r.print.form;
  pages.fontFamily = r.family;
  pages.count = kRenderPages;
  pages.page = [&](int i, PageBoxes& b) { composer.Compose(r.print.run.pages[static_cast<size_t>(i)], b); };
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    QString error;
    if (!WritePdfFile(target, pages, error)) std::abort();
  }
  faults.Stop();
  state.counters["pdf_bytes"] = static_cast<double>(stdfs::file_size(target));
}
BENCHMARK(BM_WritePdfFile)->Unit(benchmark::kMillisecond);

// Told of each piece read, and does nothing with it.
struct IgnoredPieces final : kv::fs::ReadPieces {
  void Took(std::string_view, size_t) override {}
};

// Every level file read whole as the print program reads it (in the same
// pieces), and every record of it taken out once; the files are held
// together to the end, as the print program holds them (one file's memory
// used again for the next is cheaper than the print program can be).
void BM_PrintPlanBaseline_ReadLevelFiles(benchmark::State& state) {
  Estimate& e = TheEstimate();
  size_t records = 0;
  IgnoredPieces pieces;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    records = 0;
    std::string rec;
    std::vector<std::string> files;  // held together until the end, as the print program holds them
    files.reserve(static_cast<size_t>(e.st.LevelCount));
    for (int level = 1; level <= e.st.LevelCount; ++level) {
      std::error_code ec;
      std::optional<std::string> bytes = kv::fs::ReadFileBytes(kv::LevelFilePath(e.st, e.st.WorkFileBase, level), ec, pieces);
      if (!bytes) std::abort();
      files.push_back(std::move(*bytes));
      const kv::MemoryRecords file(files.back(), e.st.DataLen);
      for (int n = 1; file.Get(n, rec); ++n) ++records;
    }
    benchmark::DoNotOptimize(records);
  }
  faults.Stop();
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_PrintPlanBaseline_ReadLevelFiles)->Unit(benchmark::kMillisecond);

void BM_PrintPlan(benchmark::State& state) {
  Estimate& e = TheEstimate();
  e.WriteJob(0, 0);
  LoadPrint(e.root, "MP_INFO.DAT");  // the process's first touch of that much memory, outside the timing
  size_t pages = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    const LoadedPrint print = LoadPrint(e.root, "MP_INFO.DAT");
    pages = print.run.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PrintPlan)->Unit(benchmark::kMillisecond);

}  // namespace
