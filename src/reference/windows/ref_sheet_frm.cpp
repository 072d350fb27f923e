/*
 * Builds the reference window's Qt controls (tree, draggable splitter, grid, level bar, menu bar
 * and copy popup) and passes each user action to a RefSheetWindow logic object. The logic reaches
 * back through a RefWindowPort of lambdas that measure and place the controls in twips, so sizes
 * cross between pixels and twips through Tw, Px and the DPI conversions. The logic hears of the
 * window only at its first show (Form_Load); resize and state changes are forwarded only after
 * that. Closing asks the logic first, and a deletion that arrives while a logic command runs waits
 * until CommandsEnded.
 */
#include "reference/windows/ref_sheet_frm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <algorithm>
#include <functional>

#include "editor/editor_geometry.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/level_bar_widgets.h"
#include "editor/windows/menu_bar_view.h"
#include "editor/windows/window_twips.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "platform/tree/qt/tree_view.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_dm_copy_dialog.h"
#include "reference/windows/ref_link_n_frm.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_state.h"

namespace kv {

namespace {

// Eight buttons but seven labels: DM_Button answers null outside 1..8 and DMLabel outside 1..7.
constexpr int kRefLevelButtons = 8;
constexpr int kRefLevelLabels = 7;

// A frame or label that hands its mouse presses, moves and releases (x in
// the parent's coordinates) to the window; the press grabs the mouse for the
// drag.
template <typename Base>
class MousePanel : public Base {
 public:
  using Handler = std::function<void(int x)>;
  explicit MousePanel(QWidget* parent) : Base(parent) {}
  Handler pressed, moved, released;

 protected:
  // The point is mapped into the parent's coordinates so that x matches central_, where the rubber
  // band is drawn; a press 2 px into a sizer at x 150 gives 152.
  int X(QMouseEvent* e) const { return this->mapToParent(e->position().toPoint()).x(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (pressed) pressed(X(e));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (moved) moved(X(e));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (released) released(X(e));
  }
};

}  // namespace

RefSheet_Frm::RefSheet_Frm(ProgramState& st, QtUi& ui) : QMainWindow(nullptr), st_(st), ui_(ui) {
  setObjectName(QString::fromUtf8(kRefWindow.data(), qsizetype(kRefWindow.size())));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setWindowTitle(ToQ(kRefCaption));

  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("ScaleArea"));
  setCentralWidget(central_);
  treeView_ = new TreeView(tree_, central_);
  treeView_->setObjectName(QStringLiteral("RefTreeView"));

  auto* sizer = new MousePanel<QFrame>(central_);
  sizer_ = sizer;
  sizer_->setObjectName(QStringLiteral("RefSizer"));
  sizer_->setFrameShape(QFrame::Panel);
  sizer_->setFrameShadow(QFrame::Raised);
  sizer_->setCursor(Qt::SplitHCursor);

  view_ = new GridView(sheet_, central_);
  view_->setObjectName(QStringLiteral("RefSheet"));
  setFocusProxy(view_);

  MakeLevelBar(central_, kRefLevelButtons, kRefLevelLabels, dmButtons_, dmLabels_, [this](QWidget* parent) {
    auto* l = new MousePanel<QLabel>(parent);
    // The level comes from how many labels dmLabels_ already holds when the factory runs. It
    // counts on MakeLevelBar appending each label before making the next, so the first label gets
    // level 1.
    const int level = static_cast<int>(dmLabels_.size()) + 1;
    l->pressed = [this, level](int) { logic_->DMLabel_Click(level); };
    return l;
  });
  sizerLine_ = new QRubberBand(QRubberBand::Line, central_);
  sizerLine_->hide();

  // The splitter: the line follows the mouse inside the window; the drop lays
  // tree and grid out.
  sizer->pressed = [this](int x) {
    // std::max(1, ...) keeps the clamp range valid when central_ has zero width. With a width of
    // 600, x -20 becomes 1 and x 700 becomes 600.
    sizerLineX_ = std::clamp(x, 1, std::max(1, central_->width()));
    sizerDragging_ = true;
    DrawSizerLine(true);
  };
  sizer->moved = [this](int x) {
    if (!sizerDragging_) return;
    sizerLineX_ = std::clamp(x, 1, std::max(1, central_->width()));
    DrawSizerLine(true);
  };
  sizer->released = [this](int x) {
    // A release with no matching press is ignored.
    if (!sizerDragging_) return;
    DrawSizerLine(false);
    sizerDragging_ = false;
    // The line is hidden before the logic hears of the drop; the logic gets the x in twips.
    logic_->RefSizer_MouseUp(Tw(std::clamp(x, 1, std::max(1, central_->width()))));
  };

  // The editor is looked up at each call, so no pointer to it is kept. The result is null when it
  // is not loaded or is not an EDTSHEET_FRM.
  const auto editor = [this] { return dynamic_cast<EDTSHEET_FRM*>(ui_.LoadedWindow(kEditWindow)); };
  RefWindowPort port;
  port.Measures = [this] {
    RefWindowMeasures m;
    m.scaleWidth = Tw(central_->width());
    // Widths go through Tw (horizontal DPI); heights use the vertical DPI directly.
    m.scaleHeight = PixelsToTwips(central_->height(), logicalDpiY());
    m.windowWidth = Tw(frameGeometry().width());
    m.windowHeight = PixelsToTwips(frameGeometry().height(), logicalDpiY());
    // Reads the first label and button, so the logic must not ask for measures before MakeLevelBar
    // has filled both vectors.
    m.labelHeight = PixelsToTwips(dmLabels_[0]->height(), logicalDpiY());
    m.buttonWidth = Tw(dmButtons_[0]->width());
    m.sizerLeft = Tw(sizer_->x());
    m.sizerWidth = kSizerWidth;
    m.treeWidth = Tw(treeView_->width());
    m.treeVisible = !treeView_->isHidden();
    return m;
  };
  port.Bounds = [this] { return OuterBoundsTwips(*this); };
  port.SetBounds = [this](const WindowRect& r) { SetOuterBoundsTwips(*this, r); };
  port.ScreenTwips = [this] { return kv::ScreenTwips(*this); };
  port.ResizeWindow = [this](long width, long height) {
    // The logic sizes the outer frame, so the decoration is subtracted: a 816x639 frame around an
    // 800x600 client gives 16x39. Each side is kept at 1 px or more.
    const QSize extra = frameGeometry().size() - size();
    resize(std::max(Px(width) - extra.width(), 1),
           std::max(TwipsToPixels(static_cast<int>(height), logicalDpiY()) - extra.height(), 1));
  };
  port.PlaceLevelBar = [this](const std::vector<LevelBarPlace>& pairs) {
    PlaceLevelBar(dmButtons_, dmLabels_, pairs, *central_);
  };
  port.SetLevelCaption = [this](int level, const std::string& caption) {
    if (QLabel* l = DMLabel(level)) l->setText(ToQ(caption));
  };
  port.LevelButtonsEnable = [this](bool on) {
    for (QPushButton* b : dmButtons_) b->setEnabled(on);
  };
  port.PlaceGridHorizontal = [this](long left, long width) {
    view_->setGeometry(Px(left), view_->y(), std::max(0, Px(width)), view_->height());
  };
  port.PlaceGridVertical = [this](long top, long height) {
    // Vertical grid placement is skipped while the window is minimized.
    if (isMinimized()) return;
    view_->setGeometry(view_->x(), TwipsToPixels(static_cast<int>(top), logicalDpiY()), view_->width(),
                       std::max(0, TwipsToPixels(static_cast<int>(height), logicalDpiY())));
  };
  port.PlaceTree = [this](bool visible, long width, long height) {
    treeView_->setGeometry(0, 0, std::max(0, Px(width)),
                           std::max(0, TwipsToPixels(static_cast<int>(height), logicalDpiY())));
    treeView_->setVisible(visible);
  };
  port.PlaceSizer = [this](long left, long height) {
    sizer_->setGeometry(Px(left), 0, Px(kSizerWidth),
                        std::max(0, TwipsToPixels(static_cast<int>(height), logicalDpiY())));
  };
  port.MenusChanged = [this] {
    if (menuView_) menuView_->Apply(logic_->Menus());
  };
  port.GridFocus = [this] { view_->setFocus(Qt::OtherFocusReason); };
  port.EditorGridFocus = [editor] {
    EDTSHEET_FRM* e = editor();
    if (e == nullptr || e->isMinimized() || e->EdtSheetView() == nullptr) return;
    e->activateWindow();
    e->EdtSheetView()->setFocus(Qt::OtherFocusReason);
  };
  port.EditorEditsEnd = [editor] {
    if (EDTSHEET_FRM* e = editor()) e->EndCellEdits();
  };
  port.HiinsatuStateSet = [editor](bool locked) {
    if (EDTSHEET_FRM* e = editor()) e->HiinsatuStateSet(locked);
  };
  port.PopupCopyMenu = [this] {
    if (copyPopup_) copyPopup_->popup(QCursor::pos());
  };
  port.Close = [this] { close(); };
  port.CommandsEnded = [this] {
    // Completes a deletion that event() held back while a command ran.
    if (!deletePending_) return;
    deletePending_ = false;
    deleteLater();
  };
  // The logic is made before menuView_, which reads logic_->Menus(), and before the level buttons
  // are connected to it.
  logic_ = std::make_unique<RefSheetWindow>(st_, sheet_, tree_, std::move(port));

  menuView_ = std::make_unique<MenuBarView>(*menuBar(), logic_->Menus(), [this](const std::string& name, int index) {
    logic_->MenuChosen(name, index);
  });
  // The copy menu as a popup over the grid: its items as the menu bar has them.
  copyPopup_ = new QMenu(this);
  // Items 0..4 share the menu bar's QAction objects, so their enabled and checked states show in
  // both places; an index the menu view does not have is skipped.
  for (int i = 0; i <= 4; ++i) {
    if (QAction* a = menuView_->Action("MnuEItem", i)) copyPopup_->addAction(a);
  }
  for (int i = 1; i <= kRefLevelButtons; ++i)
    connect(DM_Button(i), &QPushButton::clicked, this, [this, i] { logic_->DM_Button_Click(i); });
}

RefSheet_Frm::~RefSheet_Frm() {
  // The logic lets go of the models, then their views go while the models
  // (members, destroyed before the base class deletes its children) still
  // stand.
  logic_.reset();
  delete view_;
  delete treeView_;
}

int RefSheet_Frm::Tw(int px) const { return PixelsToTwips(px, logicalDpiX()); }
// Both conversions use the horizontal DPI; Px narrows the long to int before converting.
int RefSheet_Frm::Px(long twips) const { return TwipsToPixels(static_cast<int>(twips), logicalDpiX()); }

QPushButton* RefSheet_Frm::DM_Button(int i) const {
  // Indices are 1-based: button i is dmButtons_[i - 1].
  return i >= 1 && i <= kRefLevelButtons ? dmButtons_[size_t(i - 1)] : nullptr;
}

QLabel* RefSheet_Frm::DMLabel(int i) const {
  return i >= 1 && i <= kRefLevelLabels ? dmLabels_[size_t(i - 1)] : nullptr;
}

void RefSheet_Frm::DrawSizerLine(bool shown) {
  // A 3-pixel line centred on sizerLineX_, the full height of central_; raise keeps it above the
  // tree and grid.
  sizerLine_->setGeometry(sizerLineX_ - 1, 0, 3, central_->height());
  sizerLine_->setVisible(shown);
  if (shown) sizerLine_->raise();
}

void RefSheet_Frm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (loaded_) return;
  // Loaded at its first showing, when the seam knows the window by its name.
  loaded_ = true;
  // Runs only once; later shows go to the base class alone.
  logic_->Form_Load();
  view_->setFocus(Qt::OtherFocusReason);
}

void RefSheet_Frm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // Resizes before the first show are not passed on, since the logic has not been loaded yet.
  if (loaded_) logic_->Form_Resize();
}

void RefSheet_Frm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Minimize, maximize and restore lay the controls out again.
  if (e->type() == QEvent::WindowStateChange && loaded_) logic_->Form_Resize();
}

void RefSheet_Frm::closeEvent(QCloseEvent* e) {
  // If the logic refuses the query, the close is ignored and the window stays. closing_ lets a
  // later close after unload skip the query; before load the close goes straight to the base
  // class.
  if (loaded_ && !closing_) {
    if (!logic_->Form_QueryUnload()) {
      e->ignore();
      return;
    }
    closing_ = true;
    logic_->Form_Unload();
  }
  QMainWindow::closeEvent(e);
}

bool RefSheet_Frm::event(QEvent* e) {
  // Closed (by a print or an open the user started while a command of this
  // window let events run) and deleted from a nested event loop, the window
  // would leave the command below it running on freed controls: it goes
  // once the command has ended.
  if (e->type() == QEvent::DeferredDelete && logic_ && logic_->CommandRunning()) {
    // Returning true swallows the DeferredDelete. The flag is picked up by port.CommandsEnded,
    // which asks for deleteLater again. When logic_ is null, the base class handles the event.
    deletePending_ = true;
    return true;
  }
  return QMainWindow::event(e);
}

void RegisterRefWindow(QtUi& ui, ProgramState& st) {
  // Storage asks the window what it shows; the services keep no state.
  static RefWindowServices services;
  // One static services object for the program; every registration points st.reference at the same
  // instance.
  st.reference = &services;
  // The factory captures ui and st by reference, so both must outlive the registration.
  ui.RegisterWindow(kRefWindow, [&ui, &st]() -> QWidget* { return new RefSheet_Frm(st, ui); });
  RegisterRefConvWindows(ui, st);
  ui.RegisterWindow(kRefDMCopyWindow, [&st]() -> QWidget* { return new RefDMCopy_Frm(st); });
}

}  // namespace kv
