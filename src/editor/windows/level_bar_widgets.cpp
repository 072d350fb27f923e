/*
 * Builds a window's level bar as hidden numbered buttons and framed labels on a parent, and later
 * shows, hides and moves them to places given in twips. MakeLevelBar fills the two vectors that
 * PlaceLevelBar then reads by index, pairing button i with label i and place i.
 */
#include "editor/windows/level_bar_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "editor/editor_geometry.h"

namespace kv {

void MakeLevelBar(QWidget* parent, int buttons, int labels, std::vector<QPushButton*>& buttonsOut,
                  std::vector<QLabel*>& labelsOut, const std::function<QLabel*(QWidget*)>& makeLabel) {
  // Buttons and labels share this height (font line plus 8 pixels), so a button and its label sit
  // on one row.
  const int labelHeight = parent->fontMetrics().height() + 8;
  // Every button gets one width, measured on the caption "8.階層" plus 16 pixels of padding.
  const int buttonWidth = parent->fontMetrics().horizontalAdvance(QString::fromUtf8("8.階層")) + 16;
  for (int i = 1; i <= buttons; ++i) {
    auto* b = new QPushButton(QString::number(i) + QString::fromUtf8(".階層"), parent);
    b->setObjectName(QStringLiteral("DM_Button(%1)").arg(i));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(buttonWidth, labelHeight);
    b->hide();
    buttonsOut.push_back(b);
  }
  for (int i = 1; i <= labels; ++i) {
    QLabel* l = makeLabel ? makeLabel(parent) : new QLabel(parent);
    l->setObjectName(QStringLiteral("DMLabel(%1)").arg(i));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setFixedHeight(labelHeight);
    l->hide();
    labelsOut.push_back(l);
  }
}

void PlaceLevelBar(const std::vector<QPushButton*>& buttons, const std::vector<QLabel*>& labels,
                   const std::vector<LevelBarPlace>& pairs, const QWidget& parent) {
  // Both coordinates are converted at the parent's horizontal DPI.
  const auto px = [&parent](long twips) { return TwipsToPixels(static_cast<int>(twips), parent.logicalDpiX()); };
  // Only buttons drive the loop: a label whose index has no button is left as it is.
  for (size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* b = buttons[i];
    QLabel* l = i < labels.size() ? labels[i] : nullptr;
    // A button with no place, or with a place marked invisible, is hidden together with its label.
    if (i >= pairs.size() || !pairs[i].visible) {
      b->hide();
      if (l) l->hide();
      continue;
    }
    const LevelBarPlace& p = pairs[i];
    if (l && p.labelCovered) {
      l->hide();
    } else if (l) {
      const int labelLeft = px(p.labelLeft);
      // The width runs to the parent's right edge and is clamped at 0. For example, a parent 300
      // pixels wide with the label's left at 320 gives width 0.
      l->setGeometry(labelLeft, px(p.labelTop), std::max(0, parent.width() - labelLeft), l->height());
      l->show();
      l->raise();
    }
    b->move(px(p.buttonLeft), px(p.buttonTop));
    b->show();
    b->raise();
  }
}

}  // namespace kv
