#pragma once
// The reference window opened in the whole program as the user opens it:
// ファイル > 参考ﾌｧｲﾙ呼出 from the editor's menu, then the reference taken from
// the window's recent list (no file dialog to answer).
#include <QRect>
#include <string>

#include "editor/windows/edtsheet_frm.h"
#include "reference/windows/ref_sheet_frm.h"
#include "state/float_windows.h"
#include "support/qt_test_app.h"
#include "support/whole_program.h"

namespace kv::test {

// The reference window, moved to `place` (unless empty) before `reference`
// is read into it; nullptr when the menu brought no window up.
inline RefSheet_Frm* ReferenceFromMenu(WholeProgram& program, EDTSHEET_FRM& editor, const std::string& reference,
                                       const QRect& place = {}) {
  editor.MenuAction("Menu_1Sub", 7)->trigger();
  Settle();
  auto* ref = dynamic_cast<RefSheet_Frm*>(program.qt.LoadedWindow(kRefWindow));
  if (ref == nullptr) return nullptr;
  if (!place.isEmpty()) ref->setGeometry(place);
  program.st.RecentRefFiles[1] = "1 " + reference;
  ref->Logic().RefM1Sub_Click(3);
  Settle();
  return ref;
}

}  // namespace kv::test
