#pragma once
// The classification file command's tests: the code columns of an estimate
// and the build dialog as the user plays it.
#include <functional>

#include "classify/siwake_make_frm.h"
#include "state/program_state.h"
#include "support/scripted_ui.h"

namespace kv::test {

// Column 1 of every level holds classification 1's code, the last column
// classification 2's.
inline void SiwakeCodeColumns(ProgramState& st) {
  for (int l = 1; l <= st.LevelCount; ++l) {
    st.ColType[size_t(l)][1] = "I1";
    st.ColType[size_t(l)][size_t(st.ColCount[size_t(l)])] = "I2";
  }
}

// The build dialog answered: classification 1, OK; then `after`, if given.
inline void AnswerSiwakeBuild(ScriptedUi& ui, ProgramState& st, const std::function<void()>& after = {}) {
  ui.AnswerModal(kSiwakeMakeWindow, [&st, after] {
    SiwakeMake_Frm frm(st, {});
    frm.Form_Load();
    frm.SiwakeOk_Click();
    if (after) after();
  });
}

}  // namespace kv::test
