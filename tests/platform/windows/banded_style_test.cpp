// The program's style draws toolbars band by band: the same pixels as its
// base style, at one and two device pixels a pixel, without handing any fill
// to Qt's thread pool; everything else, scroll bars among it, as the base
// style draws it.
#include "platform/qt/banded_style.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QRunnable>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QThreadPool>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/qt_test_app.h"

namespace kv {
namespace {

using BandList = std::vector<std::pair<int, int>>;

TEST(BandedStyleBands, CoverTheLengthInBandsOfAtMostTheLimit) {
  struct Case {
    int start, length, band;
    BandList want;
  };
  const Case cases[] = {
      {0, 0, 30, {}},
      {7, -3, 30, {}},
      {5, 30, 30, {{5, 30}}},
      {5, 31, 30, {{5, 30}, {35, 1}}},
      {0, 95, 40, {{0, 40}, {40, 40}, {80, 15}}},
      {-20, 3, 0, {{-20, 1}, {-19, 1}, {-18, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bands(c.start, c.length, c.band), c.want) << c.start << " " << c.length << " " << c.band;
}

// A main window with two toolbars (the style draws a toolbar's bevel only in
// a main window), long enough for many bands, and two scroll bars.
struct Controls {
  QMainWindow window;
  QToolBar* wideBar = nullptr;
  QToolBar* tallBar = nullptr;
  QScrollBar* tall = nullptr;
  QScrollBar* wide = nullptr;

  Controls() {
    wideBar = new QToolBar(QStringLiteral("wide"), &window);
    for (int i = 0; i < 6; ++i) wideBar->addAction(QStringLiteral("操作%1").arg(i));
    window.addToolBar(Qt::TopToolBarArea, wideBar);
    tallBar = new QToolBar(QStringLiteral("tall"), &window);
    tallBar->addAction(QStringLiteral("縦"));
    window.addToolBar(Qt::LeftToolBarArea, tallBar);
    auto* central = new QWidget(&window);
    tall = new QScrollBar(Qt::Vertical, central);
    tall->setGeometry(0, 0, 16, 613);
    tall->setRange(0, 1000);
    tall->setValue(420);
    wide = new QScrollBar(Qt::Horizontal, central);
    wide->setGeometry(20, 0, 877, 16);
    wide->setRange(0, 50);
    wide->setValue(3);
    window.setCentralWidget(central);
    window.resize(1003, 701);
    window.show();
    test::Settle();
  }

  std::vector<QWidget*> Toolbars() const { return {wideBar, tallBar}; }
  std::vector<QWidget*> All() const { return {wideBar, tallBar, tall, wide}; }
};

QImage Rendered(QWidget* w, qreal ratio) {
  QImage image(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  w->render(&image);
  return image;
}

void SetStyleOfAll(Controls& c, QStyle* style) {
  c.window.setStyle(style);
  for (QWidget* w : c.All()) w->setStyle(style);
}

TEST(BandedStyle, DrawsTheSamePixelsAsItsBaseStyle) {
  test::EnsureQtApp();
  Controls c;
  const QString base = QApplication::style()->name();
  std::unique_ptr<QStyle> plain(QStyleFactory::create(base));
  BandedStyle banded(base);
  for (qreal ratio : {1.0, 2.0}) {
    SetStyleOfAll(c, plain.get());
    std::vector<QImage> want;
    for (QWidget* w : c.All()) want.push_back(Rendered(w, ratio));
    SetStyleOfAll(c, &banded);
    const std::vector<QWidget*> all = c.All();
    for (size_t i = 0; i < all.size(); ++i) {
      ASSERT_GE(all[i]->width() * all[i]->height(), 16 * 500) << i;
      EXPECT_TRUE(Rendered(all[i], ratio) == want[i]) << "control " << i << " at ratio " << ratio;
    }
  }
  SetStyleOfAll(c, nullptr);
}

// Keeps the pool's only thread busy until released or until `limit_ms`.
class Blocker : public QRunnable {
 public:
  Blocker(QSemaphore& started, QSemaphore& release, int limitMs)
      : started_(started), release_(release), limitMs_(limitMs) {}
  void run() override {
    started_.release();
    release_.tryAcquire(1, limitMs_);
  }

 private:
  QSemaphore& started_;
  QSemaphore& release_;
  int limitMs_;
};

// With the pool's one thread held, a fill handed to the pool would wait for
// it; through the bands every toolbar's paint ends at once.
TEST(BandedStyle, PaintsWithoutWaitingForThePool) {
  test::EnsureQtApp();
  Controls c;
  BandedStyle banded(QApplication::style()->name());
  SetStyleOfAll(c, &banded);
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  QSemaphore started, release;
  constexpr int kLimitMs = 3000;
  pool->start(new Blocker(started, release, kLimitMs));
  started.acquire();
  QElapsedTimer timer;
  timer.start();
  for (QWidget* w : c.Toolbars()) (void)Rendered(w, 1.0);
  const qint64 elapsed = timer.elapsed();
  release.release();
  pool->waitForDone();
  pool->setMaxThreadCount(threads);
  SetStyleOfAll(c, nullptr);
  EXPECT_LT(elapsed, kLimitMs / 2) << "a paint waited for the held pool thread";
}

}  // namespace
}  // namespace kv
