/*
 * Runs a modal-style Qt dialog over the form object `form_`, which holds the values shown and
 * handles every event. The constructor builds a header (labels plus the `text2_` name box), a
 * group of four number boxes each with up/down arrows and an `lblMax_` label, and a row of four
 * buttons. User edits go straight into `form_`'s fields, and each event handler is called on
 * `form_`. `Sync` then copies `form_`'s labels and texts back into the widgets. `closing_` is set
 * by `form_`'s close callback and by `closeEvent`; once it is set, no further `Sync` runs and
 * `reject` stops routing to Cancel.
 */
#include "print/windows/frm_p3_setup.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/single_line_edit.h"
#include "platform/qt/window_helpers.h"
#include "print/windows/form_binding.h"
#include "state/program_state.h"

namespace kv {
namespace {

// Turns a UTF-8 literal into a QString, for the captions written in the source.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The arrows never take focus, so clicking one leaves focus in the number box. Auto-repeat makes
// holding an arrow fire `clicked` repeatedly.
QToolButton* Arrow(Qt::ArrowType type, const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setArrowType(type);
  b->setAutoRepeat(true);
  b->setFixedSize(18, 12);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A number box's width: seven digits, or the text with room for the
// frame when it is wider.
int BoxWidth(const QLineEdit& box, const QString& text) {
  const QFontMetrics& m = box.fontMetrics();
  // The box is as wide as the text plus three digits, but never narrower than seven digits. Empty
  // text gives seven digits; "12345" gives "12345000", eight digits wide.
  return std::max(m.horizontalAdvance(QString(7, '0')), m.horizontalAdvance(text + QString(3, '0')));
}

// A box takes four characters typed; a stored value longer than that is
// shown whole.
void FitBox(QLineEdit* box, const std::string& text) {
  const QString shown = ToQ(text);
  // The limit never falls below `kDetailBoxMaxChars`, and it grows to the stored text's length,
  // because QLineEdit truncates set text to its max length.
  box->setMaxLength(std::max<int>(kDetailBoxMaxChars, static_cast<int>(shown.size())));
  box->setFixedWidth(BoxWidth(*box, shown));
}

}  // namespace

frmP3SetUp::frmP3SetUp(ProgramState& st, QWidget* parent)
    : QDialog(parent), form_(st, {[this] {
        // Set before `close()` so that `closeEvent`, `reject` and the post-click handlers see the
        // dialog is closing and skip `Sync` and the Cancel routing.
        closing_ = true;
        close();
      }}) {
  setObjectName(ToQ(kPrintDetailWindow));
  // The dialog deletes itself once closed; nothing outside may keep using it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ToQ(kPrintDetailTitle));
  // Every `label1_` entry is created here with the dialog as parent. Entries 6 to 9 are later
  // moved into `frame1` beside their number boxes.
  for (size_t i = 0; i < label1_.size(); ++i) {
    label1_[i] = new QLabel(this);
    label1_[i]->setObjectName(ControlName("Label1", int(i)));
  }
  // Printer, form and display name.
  auto* head = new QGridLayout;
  for (int row = 0; row < 3; ++row) head->addWidget(label1_[size_t(row)], row, 0);
  head->addWidget(label1_[3], 0, 1);
  head->addWidget(label1_[4], 1, 1);
  text2_ = new SingleLineEdit(this);
  text2_->setObjectName("Text2");
  KeepStorable(*text2_, kPrintFormNameMaxBytes, WarnRefusedChar(st));
  head->addWidget(text2_, 2, 1);
  head->setColumnStretch(1, 1);
  // `textEdited` fires only for user edits, not for `setText`, so writing the text during `Sync`
  // does not feed back into `form_`.
  connect(text2_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.Text2.text = FromQ(t); });
  BindTextBox(text2_, {[this](KeyTextBox& b) { form_.Text2_GotFocus(b); }, {},
                       [this](const KeyTextBox& b, int k) { form_.Text2_KeyDown(b, k); }, {}, {}, {}});

  // The four numbers: columns above rows on the left, the margins on the right.
  auto* frame1 = new QGroupBox(this);
  frame1->setObjectName("Frame1");
  auto* numbers = new QGridLayout(frame1);
  for (int i = 0; i < 4; ++i) {
    const size_t k = size_t(i);
    label1_[6 + k]->setParent(frame1);
    text1_[k] = new SingleLineEdit(frame1);
    text1_[k]->setObjectName(ControlName("Text1", i));
    text1_[k]->setMaxLength(kDetailBoxMaxChars);
    text1_[k]->setFixedWidth(BoxWidth(*text1_[k], QString()));
    text1_[k]->setAlignment(Qt::AlignRight);
    auto* spin = new QWidget(frame1);
    spin->setObjectName(ControlName("SpinButton1", i));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    spinUp_[k] = Arrow(Qt::UpArrow, ControlName("SpinUp", i), spin);
    spinDown_[k] = Arrow(Qt::DownArrow, ControlName("SpinDown", i), spin);
    arrows->addWidget(spinUp_[k]);
    arrows->addWidget(spinDown_[k]);
    lblMax_[k] = new QLabel(frame1);
    lblMax_[k]->setObjectName(ControlName("lblMax", i));
    // Two columns of two: i=0 goes to row 0 at column 0, i=1 to row 1 at column 0, i=2 to row 0 at
    // column 4, and i=3 to row 1 at column 4. Each number takes four grid columns: label, box,
    // arrows, max label.
    const int row = i % 2, col = (i / 2) * 4;
    numbers->addWidget(label1_[6 + k], row, col);
    numbers->addWidget(text1_[k], row, col + 1);
    numbers->addWidget(spin, row, col + 2);
    numbers->addWidget(lblMax_[k], row, col + 3);
    // Reserves the width of that sample caption in the max-label column, so the layout does not
    // shift when `Sync` changes `lblMax_` texts.
    numbers->setColumnMinimumWidth(col + 3, fontMetrics().horizontalAdvance(Q("（最大 999）")));
    connect(spinUp_[k], &QToolButton::clicked, this, [this, i] {
      // The spin handlers change `form_.Text1`, so `Sync` must follow to show the new value.
      form_.SpinButton1_SpinUp(i);
      Sync();
    });
    connect(spinDown_[k], &QToolButton::clicked, this, [this, i] {
      form_.SpinButton1_SpinDown(i);
      Sync();
    });
    connect(text1_[k], &QLineEdit::textEdited, this, [this, k](const QString& t) { form_.Text1[k].text = FromQ(t); });
    BindTextBox(text1_[k], {[this, i](KeyTextBox& b) { form_.Text1_GotFocus(i, b); },
                            [this, i] { form_.Text1_LostFocus(i); },
                            [this, i](const KeyTextBox& b, int key) { form_.Text1_KeyDown(i, b, key); },
                            [this, i](KeyTextBox& b, int& key) { form_.Text1_KeyPress(i, b, key); }, {},
                            [this] {
                              // Skipped once `closing_` is set, so a closing dialog's widgets are
                              // not refreshed.
                              if (!closing_) Sync();
                            }});
  }
  numbers->setColumnMinimumWidth(4, 16);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const std::pair<const char*, const char*> captions[] = {
      {"cmdOK", "ＯＫ"}, {"cmdCancel", "ｷｬﾝｾﾙ"}, {"cmdTestPrn", "テスト印刷(&T)"}, {"cmdHelp", "ﾍﾙﾌﾟ(&H)"}};
  for (const auto& [name, caption] : captions) {
    auto* b = new QPushButton(Q(caption), this);
    b->setObjectName(name);
    b->setMinimumWidth(110);
    // With auto-default off on every button, only cmdOK is the default: Enter always means OK,
    // whichever button has focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    // The button's name is copied into the lambda, and the click handler dispatches on it.
    const std::string n = name;
    if (n == "cmdOK") b->setDefault(true);
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (n == "cmdOK") form_.cmdOK_Click();
      if (n == "cmdCancel") form_.cmdCancel_Click();
      if (n == "cmdTestPrn") form_.cmdTestPrn_Click();
      if (n == "cmdHelp") form_.cmdHelp_Click();
      if (!closing_) Sync();
    });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(frame1);
  layout->addLayout(buttons);

  // `form_` must be loaded before the first `Sync`, which fills the widgets from its fields.
  form_.Form_Load();
  Sync();
}

void frmP3SetUp::Sync() {
  for (size_t i = 0; i < label1_.size(); ++i) ShowLabel(label1_[i], form_.Label1[i]);
  for (size_t i = 0; i < 4; ++i) {
    FitBox(text1_[i], form_.Text1[i].text);
    ShowText(text1_[i], form_.Text1[i]);
    ShowLabel(lblMax_[i], form_.lblMax[i]);
  }
  ShowText(text2_, form_.Text2);
}

void frmP3SetUp::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!firstShow_) return;
  firstShow_ = false;
  // The size is settled before centering, so `CenterFormIfNormal` works from the final size.
  // `Form_Activate` runs only on this first show.
  adjustSize();
  CenterFormIfNormal(*this);
  form_.Form_Activate();
}

void frmP3SetUp::closeEvent(QCloseEvent* e) {
  // A close-box close is offered to `form_` as a query-unload, unless `form_` already reports
  // itself unloaded.
  if (!form_.Unloaded()) form_.Form_QueryUnload(kUnloadByCloseBox);
  closing_ = true;
  QDialog::closeEvent(e);
}

void frmP3SetUp::reject() {
  // Escape (QDialog's `reject`) goes through `form_`'s Cancel handler, which decides whether to
  // close. Only when already closing or unloaded does the dialog reject directly.
  if (closing_ || form_.Unloaded()) {
    QDialog::reject();
    return;
  }
  form_.cmdCancel_Click();
}

}  // namespace kv
