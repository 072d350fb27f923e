#pragma once
// The classification file command's tests: the code columns of an estimate
// and the build dialog as the user plays it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classify/siwake_make_frm.h"
#include "platform/codepage.h"
#include "state/program_state.h"
#include "state/siwake_code.h"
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

// Classification 1's code list holding `codes`, each named after itself:
// the build names every group and has nothing to tell of the codes.
inline void SiwakeCodesListed(ProgramState& st, std::vector<std::string> codes) {
  std::sort(codes.begin(), codes.end(),
            [](const std::string& a, const std::string& b) { return SiwakeCodeCompare(a, b) < 0; });
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  auto& table = st.CodeTables[1];
  table.clear();
  for (const std::string& c : codes) table.push_back({ToSjis(c), ToSjis(c)});
  st.CodeTableCounts[1] = int(table.size());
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
