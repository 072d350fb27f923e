/*
 * Mirrors a ToolbarModel's button table as Qt actions. The constructor makes one entry per table
 * row: null for a placeholder, a separator action, or a real action whose trigger presses the
 * model key, refreshes and then calls `clicked`. AddTo puts the entries on a QToolBar in table
 * order, asking `placeholder` for a widget wherever the entry is null, and records what it placed
 * in `placed_`. ApplyOrder reorders only what `placed_` holds, so it must follow AddTo. Refresh
 * copies each button's visible, enabled and pressed state from the model onto its action.
 */
#include "editor/toolbars/windows/toolbar_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>
#include <QWidget>

#include "editor/toolbars/toolbar_arrangement.h"
#include "editor/toolbars/toolbar_model.h"
#include "editor/toolbars/windows/toolbar_icons.h"
#include "platform/qt/window_helpers.h"

namespace kv {

ToolbarActions::ToolbarActions(ToolbarModel& model, QObject* parent) : QObject(parent), model_(model) {
  // `group` is reset by any entry that is not Group-style, so only adjacent Group entries share
  // one exclusive group: Group, Group, Button, Group gives two groups.
  QActionGroup* group = nullptr;
  for (const ToolButtonDef& d : model.Table()) {
    if (d.style != ToolButtonStyle::Group) group = nullptr;
    if (d.style == ToolButtonStyle::Placeholder) {
      // Keeps `entries_` index-aligned with the table, so AddTo can ask for a placeholder's widget
      // at the same index.
      entries_.push_back(nullptr);
      continue;
    }
    auto* a = new QAction(this);
    entries_.push_back(a);
    if (d.style == ToolButtonStyle::Separator) {
      a->setSeparator(true);
      continue;
    }
    const std::string key(d.key);
    a->setObjectName(ToQ(d.key));
    a->setText(ToQ(d.tooltip));
    // No status tip: Qt would show it in place of the status bar's six
    // panels while the pointer rests on the button.
    a->setToolTip(ToQ(d.tooltip));
    a->setIcon(ToolbarIcon(d.key));
    if (d.style == ToolButtonStyle::Group) {
      if (!group) {
        group = new QActionGroup(this);
        group->setExclusive(true);
      }
      a->setCheckable(true);
      group->addAction(a);
      // A check that comes from the group, or from Refresh's setChecked, presses the key only if
      // the model does not already show it pressed, so matching the model never presses it twice.
      QObject::connect(a, &QAction::toggled, this, [this, key](bool on) {
        if (on && !model_.Pressed(key)) model_.Press(key);
      });
    }
    QObject::connect(a, &QAction::triggered, this, [this, key] {
      // An unusable key is ignored. Otherwise the model is pressed and the actions refreshed
      // before `clicked` runs, so the handler sees them already in step.
      if (!model_.Usable(key)) return;
      model_.Press(key);
      Refresh();
      if (clicked) clicked(key);
    });
  }
  Refresh();
}

// Searches `entries_` only, so placeholder widgets are never found here and Refresh does not reach
// them; gives nullptr when no action has the key.
QAction* ToolbarActions::Action(std::string_view key) const {
  for (QAction* a : entries_)
    if (a && !a->isSeparator() && a->objectName() == ToQ(key)) return a;
  return nullptr;
}

void ToolbarActions::AddTo(QToolBar* bar, const std::function<QWidget*(std::string_view key)>& placeholder,
                           const std::function<void(int step)>& progress) {
  const auto table = model_.Table();
  // Every slot starts null, so an entry that gets no action or widget stays null and ApplyOrder
  // skips it.
  placed_.assign(table.size(), nullptr);
  for (size_t i = 0; i < table.size(); ++i) {
    if (QAction* a = entries_[i]) {
      bar->addAction(a);
      placed_[i] = a;
    } else if (placeholder) {
      if (QWidget* w = placeholder(table[i].key)) {
        QAction* slot = bar->addWidget(w);
        placed_[i] = slot;
        slot->setObjectName(ToQ(table[i].key));
        slot->setToolTip(ToQ(table[i].tooltip));
        w->setToolTip(ToQ(table[i].tooltip));
      }
    }
    // Progress is reported for each entry with a nonzero step, whether or not anything was placed
    // for it.
    if (table[i].step != 0 && progress) progress(table[i].step);
  }
}

void ToolbarActions::ApplyOrder(QToolBar* bar) {
  const std::vector<size_t> order = ArrangedEntries(model_.Table(), ArrangementOf(model_));
  QAction* before = nullptr;
  // From the end: each entry goes in front of the one placed after it.
  for (size_t n = order.size(); n-- > 0;) {
    QAction* a = order[n] < placed_.size() ? placed_[order[n]] : nullptr;
    if (!a) continue;
    const QList<QAction*> now = bar->actions();
    const qsizetype at = now.indexOf(a);
    // `want` is the slot just in front of `before`, or the last slot when nothing is placed after
    // `a`. An action already there is not moved. For order [2,0,1], action 1 goes last, then 0 in
    // front of 1, then 2 in front of 0.
    const qsizetype want = before ? now.indexOf(before) - 1 : now.size() - 1;
    if (at != want) bar->insertAction(before, a);
    before = a;
  }
}

void ToolbarActions::Refresh() {
  for (const ToolButtonState& b : model_.Buttons()) {
    QAction* a = Action(b.key);
    if (!a) continue;
    a->setVisible(b.visible);
    // A button is enabled only when the model marks it both enabled and wired.
    a->setEnabled(b.enabled && b.wired);
    if (a->isCheckable() && a->isChecked() != b.pressed) a->setChecked(b.pressed);
  }
}

}  // namespace kv
