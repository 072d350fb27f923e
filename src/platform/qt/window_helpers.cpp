/*
 * Window placement, topmost switching, font lookup and a line edit's selection in code points, all
 * over Qt widgets. CenterForm and CenterFormIfNormal move a window to the position the core's
 * centring rules give within AvailableArea, then pass it through KeepOnScreen, which resizes and
 * moves it to fit that area. Fonts are resolved against a family list scanned once and reused on
 * every later call.
 */
#include "platform/qt/window_helpers.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "core/window_services.h"
#include "platform/font_substitute.h"

namespace kv {

namespace {


WindowRect RectOf(const QWidget& w) {
  QRect r = w.frameGeometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

// Characters (code points) in the first `units` UTF-16 units of a text.
int CharsIn(const QString& s, int units) {
  // Each low surrogate is skipped, so a pair counts once: in "a😀b", 3 units give 2 characters.
  int chars = 0;
  for (int i = 0; i < units && i < s.size(); ++i)
    if (!s.at(i).isLowSurrogate()) ++chars;
  return chars;
}

}  // namespace

QRect AvailableArea(const QWidget& w) {
  QScreen* screen = QGuiApplication::screenAt(w.frameGeometry().center());
  // Falls back to a fixed rectangle only when no screen is known at all.
  if (screen == nullptr) screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void KeepOnScreen(QWidget& w) {
  if (!w.isWindow() || w.isMaximized() || w.isFullScreen()) return;
  const QRect area = AvailableArea(w);
  const QRect frame = w.frameGeometry();
  // The frame's size beyond the client area; resize() takes the client size, so this is subtracted
  // from the fitted frame size.
  const QSize extra = frame.size() - w.size();
  WindowRect r = FitRectInArea(RectOf(w), {area.x(), area.y(), area.width(), area.height()});
  if (r.width != frame.width() || r.height != frame.height()) {
    w.resize(std::max(r.width - extra.width(), w.minimumWidth()),
             std::max(r.height - extra.height(), w.minimumHeight()));
    // A window that cannot be made as small starts at the area's corner.
    r = FitRectInArea({r.left, r.top, w.frameGeometry().width(), w.frameGeometry().height()},
                      {area.x(), area.y(), area.width(), area.height()});
    // For a window still larger than the area, these keep its top-left corner inside the area.
    r.left = std::max(r.left, area.x());
    r.top = std::max(r.top, area.y());
  }
  if (QPoint(r.left, r.top) != frame.topLeft()) w.move(r.left, r.top);
}

void CenterForm(QWidget& w) {
  const QRect area = AvailableArea(w);
  const WindowRect r = CenterFormRect({area.width(), area.height()}, RectOf(w));
  w.move(area.x() + r.left, area.y() + r.top);
  KeepOnScreen(w);
}

void CenterFormIfNormal(QWidget& w) {
  if (w.isMinimized() || w.isMaximized()) return;
  const QRect area = AvailableArea(w);
  const WindowRect r = CenterFormIfNormalRect({area.width(), area.height()}, RectOf(w));
  w.move(area.x() + r.left, area.y() + r.top);
  KeepOnScreen(w);
}

void SetTopMost(QWidget& w, bool on) {
  Qt::WindowFlags flags = w.windowFlags();
  // Returns before any flag change when the window is already in the requested band.
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) return;
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (w.isVisible() && w.windowHandle()) {
    // Changing the flags the ordinary way hides the window (and would end a
    // modal dialog's loop): tell the shown window directly.
    w.overrideWindowFlags(flags);
    // Only the topmost hint is changed on the native window's own flags; its other flags stay as
    // they are.
    Qt::WindowFlags native = w.windowHandle()->flags();
    native.setFlag(Qt::WindowStaysOnTopHint, on);
    w.windowHandle()->setFlags(native);
  } else {
    w.setWindowFlags(flags);
  }
}

const std::vector<std::string>& InstalledFontFamilies() {
  // Scanned on the first call only; a function-local static is initialised once, even with several
  // threads calling.
  static const std::vector<std::string> installed = [] {
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(FromQ(f));
    return out;
  }();
  return installed;
}

QFont KvFont(std::string_view storedName, double pointSize) {
  QFont font(ToQ(DisplayFontFamily(storedName, InstalledFontFamilies())));
  // A size of zero or below falls back to 10 points.
  font.setPointSizeF(pointSize > 0 ? pointSize : 10);
  return font;
}

KeyTextBox TextBoxOf(const QLineEdit& edit) {
  QString text = edit.text();
  KeyTextBox box;
  box.text = FromQ(text);
  if (edit.hasSelectedText()) {
    int start = edit.selectionStart();
    box.selStart = CharsIn(text, start);
    // The end is counted in code points too, so the length is the code points selected, not UTF-16
    // units.
    box.selLength = CharsIn(text, start + static_cast<int>(edit.selectedText().size())) - box.selStart;
  } else {
    box.selStart = CharsIn(text, edit.cursorPosition());
  }
  return box;
}

}  // namespace kv
