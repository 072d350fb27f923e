#include "storage/level_files.h"

#include <algorithm>
#include <vector>

#include "platform/fs.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"
#include "storage/level_read.h"

namespace kv {

std::filesystem::path LevelFilePath(const ProgramState& st, std::string_view workBase, int level) {
  std::string name(workBase);
  if (level >= 1 && level <= kMaxLevels) name += st.LevelExt[level];
  return fs::ResolveNoCase(std::filesystem::path(name));
}

bool IsUntitledName(std::string_view path) { return path.find("無題") != std::string_view::npos; }

namespace {

// The warnings told while a LevelWarningsOnce lives (messages are shown on
// the window thread only).
struct WarningsTold {
  int depth = 0;
  std::vector<std::string> texts;
};

WarningsTold& Told() {
  static WarningsTold told;
  return told;
}

// Shows `text` unless a LevelWarningsOnce has already seen it shown.
void WarnOnce(ProgramState& st, const std::string& text) {
  WarningsTold& told = Told();
  if (told.depth > 0) {
    if (std::find(told.texts.begin(), told.texts.end(), text) != told.texts.end()) return;
    told.texts.push_back(text);
  }
  WarnMsgBox(st, text);
}

}  // namespace

LevelWarningsOnce::LevelWarningsOnce() { ++Told().depth; }

LevelWarningsOnce::~LevelWarningsOnce() {
  if (--Told().depth == 0) Told().texts.clear();
}

namespace {

// The level file `shift` levels below `file` (above it for a negative
// shift): the same work base with that level's extension; `file` itself
// when it is no level file or there is no such level.
std::filesystem::path ShiftedLevelFile(const ProgramState& st, const std::filesystem::path& file, int shift) {
  if (shift == 0) return file;
  const std::string name = file.filename().string();
  for (int level = 1; level <= kMaxLevels; ++level) {
    const std::string& ext = st.LevelExt[level];
    if (ext.empty() || name.size() < ext.size() || !fs::NameEqualsNoCase(name.substr(name.size() - ext.size()), ext))
      continue;
    const int to = level + shift;
    if (to < 1 || to > kMaxLevels || st.LevelExt[to].empty()) return file;
    return fs::ResolveNoCase(file.parent_path() / (name.substr(0, name.size() - ext.size()) + st.LevelExt[to]));
  }
  return file;
}

}  // namespace

void LevelFileFaultShow(ProgramState& st, const std::filesystem::path& read, const LevelFileProblem& problem) {
  // A link into a level file that is not there: what is wrong is the missing
  // file, and every command that meets it says so in the same words.
  std::error_code ec;
  if (problem.fault == LevelFault::LinkPastEnd && !std::filesystem::exists(read, ec) && !ec) {
    LevelFileErrorShow(st, read, "ファイルがありません。");
    return;
  }
  // The file the damaged record lies in: the one read, or the level above or
  // below it.
  const std::filesystem::path file = ShiftedLevelFile(st, read, problem.levelShift);
  // A sheet longer than the setting lets a sheet hold (Imax lowered after it
  // was written) is whole: what to raise, and to what, to read it.
  if (problem.fault == LevelFault::ChainTooLong && problem.rows > SheetRowLimit(st) &&
      problem.rows <= kMaxSheetRows) {
    std::string text = "作業ファイル [ " + file.filename().string() + " ] のシート";
    if (problem.record > 0) text += " (レコード " + std::to_string(problem.record) + " から)";
    text += " は " + std::to_string(problem.rows) + " 行あります。\r設定ファイルの [Boot] Imax では一つのシートは " +
            std::to_string(SheetRowLimit(st)) + " 行までです。\rこのシートを開くには Imax を " +
            std::to_string(problem.rows) + " 以上にしてください。";
    WarnOnce(st, text);
    return;
  }
  std::string text = "作業ファイル [ " + file.filename().string() + " ] が壊れています。\r" +
                     LevelFaultText(problem.fault);
  if (problem.record > 0) text += " (レコード " + std::to_string(problem.record) + ")";
  WarnOnce(st, text);
}

void LevelFileErrorShow(ProgramState& st, const std::filesystem::path& file, std::string_view detail) {
  std::string text = "作業ファイル [ " + file.filename().string() + " ] を読み書きできませんでした。";
  if (!detail.empty()) text += "\r" + std::string(detail);
  WarnOnce(st, text);
}

}  // namespace kv
