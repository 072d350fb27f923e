#include "print_output.h"

#include <QIODevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <string>

#include "../pdf_file.h"
#include "page_painter.h"

namespace kv::print_program {

namespace stdfs = std::filesystem;

namespace {

// The PDF writer's output device: its bytes go to the file, and a write that
// fails says so to the writer and is remembered by the file.
class PdfFileDevice : public QIODevice {
 public:
  explicit PdfFileDevice(PdfFile& file) : file_(file) {}

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 n) override {
    return file_.Write(data, static_cast<size_t>(n)) ? n : -1;
  }

 private:
  PdfFile& file_;
};

}  // namespace

bool WritePdfFile(const stdfs::path& target, const OutputPages& pages, QString& error) {
  PdfFile file(target);
  std::string why;
  if (!file.Open(why)) {
    error = QString::fromStdString(why);
    return false;
  }
  bool painted = false;
  {
    PdfFileDevice device(file);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("TheKorvane"));
    writer.setResolution(600);
    painted = PaintPages(writer, *pages.form, pages.fontFamily, pages.count, pages.page, error);
  }
  // A write that failed is the cause, whatever the painting made of it.
  if (!painted && !file.Failed()) {
    error = QStringLiteral("PDF ファイル [ %1 ] を書き込めません。\n%2").arg(QString::fromStdString(target.string()), error);
    return false;
  }
  if (!file.Commit(why)) {
    error = QString::fromStdString(why);
    return false;
  }
  return true;
}

bool PrintOnPrinter(const QString& printerName, const OutputPages& pages, QString& error) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
  if (info.isNull()) {
    error = QStringLiteral("プリンタ [ %1 ] が見つかりません。").arg(printerName);
    return false;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setDocName(pages.title);
  if (!PaintPages(printer, *pages.form, pages.fontFamily, pages.count, pages.page, error)) {
    error = QStringLiteral("プリンタ [ %1 ] で印刷できません。\n%2").arg(printerName, error);
    return false;
  }
  return true;
}

}  // namespace kv::print_program
