#pragma once
// Window tests: the Qt seam with its message boxes noted and answered at
// once (OK, or the answer set), so a test sees every message the program
// showed without a box waiting on the offscreen screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"
#include "platform/qt/qt_ui.h"

namespace kv::test {

class NotingUi : public QtUi {
 public:
  std::vector<std::string> messages;
  int answer = vbOK;
  int MsgBox(std::string_view text, int, std::string_view) override {
    messages.emplace_back(text);
    return answer;
  }
};

}  // namespace kv::test
