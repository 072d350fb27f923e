/*
 * Registers factories that build the option, font and version dialogs by window name for the Qt
 * UI, and wires the Help > Version menu item to show one of them. Each factory runs when its
 * dialog is loaded, so the editor window is looked up then, not at registration.
 */
#include "app/windows/option_windows.h"

#include <functional>
#include <memory>

#include "app/windows/font_frm.h"
#include "app/windows/frm_select_font.h"
#include "app/windows/frm_version.h"
#include "app/windows/set_option.h"
#include "core/window_services.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/qt/qt_ui.h"
#include "state/program_state.h"
#include "storage/sheet_objects.h"

namespace kv {

namespace {

// Null when the edit window is not loaded or is not an EDTSHEET_FRM.
EDTSHEET_FRM* Editor(QtUi& ui) { return dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow)); }

}  // namespace

void RegisterOptionWindows(QtUi& ui, ProgramState& st) {
  ui.RegisterWindow("SetOption", [&ui, &st] {
    EDTSHEET_FRM* editor = Editor(ui);
    // Without an editor window, the dialog starts from the stored zoom.
    return new SetOption(st, editor ? editor->EdtSheet().Zoom() : st.KVZoom);
  });
  ui.RegisterWindow("Font_Frm", [&ui, &st] {
    EDTSHEET_FRM* editor = Editor(ui);
    // The sheet's objects as they stand when the dialog opens, put back into
    // the editor's grid after a new font sets it up anew.
    std::function<void()> reload;
    if (editor != nullptr) {
      // Shared, so the snapshot outlives this factory inside the copied reload callback.
      auto objects = std::make_shared<const SheetObjectsKept>(editor->EdtSheet());
      reload = [&st, editor, objects] { objects->PutBack(st, editor->EdtSheet()); };
    }
    // Without an editor the dialog gets no font choice and an empty reload callback.
    return new Font_Frm(st, editor ? &editor->State().FontChoice : nullptr, reload);
  });
  ui.RegisterWindow("frmSelectFont", [&st] { return new frmSelectFont(st); });
  ui.RegisterWindow("frmVersion", [] { return new frmVersion; });
}

void WireOptionMenus(EDTSHEET_FRM& editor, ProgramState& st) {
  editor.WireMenu("HelpVersion", [&st](int) { st.ui.ShowModal("frmVersion"); }, -1);
}

}  // namespace kv
