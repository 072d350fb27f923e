// The docked toolbars' button clicks, undocking by dragging, and the split
// view toggle.
#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>
#include <QToolBar>

#include "editor/editor_geometry.h"
#include "editor/sheet_divide.h"
#include "editor/toolbar_commands.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/toolbar_drag_filter.h"
#include "platform/grid/qt/grid_view.h"

namespace kv {
namespace {

// The click handlers' view of the window.
class WindowToolbarPort final : public ToolbarCommandPort {
 public:
  // The port keeps only a reference to the window, so a fresh one is built for each click or
  // undock and forwards each command to the window's own handler.
  explicit WindowToolbarPort(EDTSHEET_FRM& w) : w_(w) {}
  void SheetFocus() override { w_.EdtSheetView()->setFocus(Qt::OtherFocusReason); }
  void Menu_1Sub_Click(int index) override { w_.Menu_1Sub_Click(index); }
  void Menu_3Sub_Click(int index) override { w_.Menu_3Sub_Click(index); }
  void Tokusyusub_Click(int index) override { w_.Tokusyusub_Click(index); }
  void TreeDisplay() override { w_.TreeDisplay(); }
  void ToggleSheetDivide() override { w_.ToggleSheetDivide(); }
  void FloatToolBar(int bar, int xTw, int yTw) override {
    if (bar == 1)
      w_.FloatToolBar1(xTw, yTw);
    else
      w_.FloatToolBar2(xTw, yTw);
  }
  void KVCoverProc() override { w_.KVCoverProc(); }
  // Presses the key on the basic toolbar's docked model, whichever bar the click came from, then
  // redraws all toolbar models so that the docked and floating buttons agree.
  void DockedButtonPress(const std::string& key) override {
    w_.Toolbar1Model().Press(key);
    w_.ToolbarsRefresh();
  }

 private:
  EDTSHEET_FRM& w_;
};

}  // namespace

// The toolbar is the filter's QObject parent, so the filter is deleted with it; the object name
// carries the bar number, 1 or 2.
ToolbarDragFilter::ToolbarDragFilter(QToolBar* toolbar, int bar) : QObject(toolbar), toolbar_(toolbar), bar_(bar) {
  setObjectName(QStringLiteral("ToolbarDragFilter%1").arg(bar));
  Watch(toolbar);
  // Buttons that exist now are watched here; buttons added later are picked up through the
  // ChildAdded case in eventFilter.
  for (QObject* child : toolbar->children()) Watch(child);
}

void ToolbarDragFilter::Watch(QObject* o) {
  if (o->isWidgetType()) o->installEventFilter(this);
}

bool ToolbarDragFilter::eventFilter(QObject* watched, QEvent* e) {
  // A child added to the toolbar is watched from then on, and the event still goes on to the
  // toolbar.
  if (watched == toolbar_ && e->type() == QEvent::ChildAdded) {
    Watch(static_cast<QChildEvent*>(e)->child());
    return false;
  }
  // Only presses and releases matter; every other event passes untouched.
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
  // The toolbar and its buttons, not the combos laid over it.
  if (watched != toolbar_ && !qobject_cast<QAbstractButton*>(watched)) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  // If the same event object arrives again with the same timestamp, it is passed over, so that one
  // press or release arms or ends the drag only once.
  if (e == lastEvent_ && me->timestamp() == lastTimestamp_) return false;
  lastEvent_ = e;
  lastTimestamp_ = me->timestamp();
  const QPoint at = me->globalPosition().toPoint();
  const int button = static_cast<int>(me->button());
  // Qt puts Shift, Ctrl and Alt at bits 25, 26 and 27, so Shift plus Ctrl (0x06000000) gives 3.
  const int shift = static_cast<int>(me->modifiers().toInt() >> 25);  // Shift 1, Ctrl 2, Alt 4
  const auto& handler = e->type() == QEvent::MouseButtonPress ? mouseDown : mouseUp;
  if (handler) handler(button, shift, at.x(), at.y());
  // The filter never swallows the event, so buttons still click and the toolbar still gets its
  // mouse events.
  return false;
}

void EDTSHEET_FRM::Toolbar1_MouseDown(int, int, int x, int y) { ToolbarDragPress(toolbarDrag_[0], x, y); }
void EDTSHEET_FRM::Toolbar1_MouseUp(int, int, int x, int y) { ToolbarMouseUp(1, x, y); }
void EDTSHEET_FRM::Toolbar2_MouseDown(int, int, int x, int y) { ToolbarDragPress(toolbarDrag_[1], x, y); }
void EDTSHEET_FRM::Toolbar2_MouseUp(int, int, int x, int y) { ToolbarMouseUp(2, x, y); }

// bar is 1 or 2 and picks slot bar - 1 of the drag and filter arrays. The release point is turned
// from pixels into twips with the toolbar's own horizontal and vertical DPI before the undock
// callback gets it.
void EDTSHEET_FRM::ToolbarMouseUp(int bar, int x, int y) {
  const ToolbarDragEnd end = ToolbarDragRelease(toolbarDrag_[bar - 1], x, y);
  ToolbarDragFilter* f = toolbarDragFilter_[bar - 1];
  QToolBar* t = bar == 1 ? toolbar1_ : toolbar2_;
  if (end.undock && f && f->undock) f->undock(PixelsToTwips(x, t->logicalDpiX()), PixelsToTwips(y, t->logicalDpiY()));
  // ToolbarDragFocusesSheet decides from the bar and the drag result whether the sheet takes the
  // focus, and the callback runs only if it was set.
  if (ToolbarDragFocusesSheet(bar, end) && f && f->sheetFocus) f->sheetFocus();
}

// Both the docked and the floating models get the wired marks before the first refresh, so the
// floating copies show the same enabled buttons when they are made.
void EDTSHEET_FRM::ToolbarEventsWire() {
  SetWiredButtons(toolbar1Model_, 1);
  SetWiredButtons(floatToolbar1Model_, 1);
  SetWiredButtons(toolbar2Model_, 2);
  SetWiredButtons(floatToolbar2Model_, 2);
  ToolbarsRefresh();
  int bar = 1;
  for (QToolBar* t : {toolbar1_, toolbar2_}) {
    auto* filter = new ToolbarDragFilter(t, bar);
    // bar is captured by value, so each filter undocks its own toolbar even though the loop
    // variable goes on changing.
    filter->undock = [this, bar](int xTw, int yTw) {
      WindowToolbarPort port(*this);
      ToolbarUndock(st_, port, bar, xTw, yTw);
    };
    filter->sheetFocus = [this] { edtSheet_->setFocus(Qt::OtherFocusReason); };
    if (bar == 1) {
      filter->mouseDown = [this](int b, int s, int x, int y) { Toolbar1_MouseDown(b, s, x, y); };
      filter->mouseUp = [this](int b, int s, int x, int y) { Toolbar1_MouseUp(b, s, x, y); };
    } else {
      filter->mouseDown = [this](int b, int s, int x, int y) { Toolbar2_MouseDown(b, s, x, y); };
      filter->mouseUp = [this](int b, int s, int x, int y) { Toolbar2_MouseUp(b, s, x, y); };
    }
    toolbarDragFilter_[bar - 1] = filter;
    ++bar;
  }
}

// Ending an open cell edit first lets the command act on the committed text of the cell, not on
// the text still in the editor.
void EDTSHEET_FRM::Toolbar1_ButtonClick(const std::string& key, bool fromFloating) {
  EndCellEdits();
  WindowToolbarPort port(*this);
  kv::Toolbar1_ButtonClick(st_, edtSheetGrid_, port, key, fromFloating);
}

void EDTSHEET_FRM::Toolbar2_ButtonClick(const std::string& key, bool fromFloating) {
  EndCellEdits();
  WindowToolbarPort port(*this);
  kv::Toolbar2_ButtonClick(st_, edtSheetGrid_, port, key, fromFloating);
}

void EDTSHEET_FRM::ToggleSheetDivide() { kv::ToggleSheetDivide(st_, edtSheetGrid_); }

}  // namespace kv
