// What the editor hands to the programs of ours, held after every step: no
// message in which the print program (or its image program) refuses a job
// or a file the editor wrote (the estimator plants no damage on that road),
// and a print job or cover hand-off written in the step names a record the
// level files hold at the level it names.
#include <sstream>

#include "editor/windows/soak_session.h"

namespace kv::soak {

namespace {

// The value of "key=" on a line of its own ("" when there is none).
std::string HandOffValue(const std::string& bytes, const std::string& key) {
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + "=", 0) == 0) return Trim(line.substr(key.size() + 1));
  }
  return {};
}

// Whether a sheet of level `level` holds record `no` (a row or its closing record).
bool HoldsRecord(const EstimateFiles& f, int level, int no) {
  if (level < 1 || level >= int(f.sheets.size())) return false;
  for (const FileSheet& sh : f.sheets[size_t(level)]) {
    if (sh.closingNo == no) return true;
    for (int r : sh.recNos)
      if (r == no) return true;
  }
  return false;
}

// Whether the print job `job` (the bytes of its file) leaves nothing to
// print: it names a range of pages or rows, or every row of its sheet is
// marked not to be printed (or left out, when the job leaves out the rows
// marked so). Its breakdowns print only below rows that print.
bool JobPrintsNothing(const EstimateFiles& f, const std::string& job) {
  if (std::atoi(HandOffValue(job, "PAGE_S").c_str()) > 0 || std::atoi(HandOffValue(job, "PAGE_E").c_str()) > 0 ||
      std::atoi(HandOffValue(job, "PRN_RENGE_S").c_str()) > 0)
    return true;
  const int level = std::atoi(HandOffValue(job, "LEVEL").c_str());
  const int first = std::atoi(HandOffValue(job, "PRN_REC_NO").c_str());
  const bool leaveOutX = HandOffValue(job, "ORKN_PRN") == "ON";
  if (level < 1 || level >= int(f.sheets.size())) return false;
  for (const FileSheet& sh : f.sheets[size_t(level)]) {
    if (sh.recNos.empty() || sh.recNos.front() != first) continue;
    for (const std::string& rec : sh.rows)
      if (rec.size() > 1 && rec[1] != 'U' && !(leaveOutX && rec[0] == 'x')) return false;
    return true;
  }
  return false;
}

}  // namespace

void Session::CheckHandedFiles(const EstimateFiles& f) {
  const std::string jobFile = ctx_.prog + "/MP_INFO.dat";
  for (const std::string& b : stepBoxes_) {
    const std::string text = b.substr(0, b.rfind('\t'));
    if (text.rfind("印刷は完了しませんでした。", 0) != 0 && text.rfind("オブジェクトの画像は出力されませんでした。", 0) != 0) continue;
    // A job that selects no page is refused for that, rightly: nothing
    // printed is no print done.
    if (text.find("印刷するページがありません。") != std::string::npos) {
      bool read = false;
      const std::string job = ReadBytes(jobFile, read);
      CheckCount("refusal-no-page");
      if (read && JobPrintsNothing(f, job)) continue;
    }
    Violation("refusal", "a program of ours refused what the editor handed it: " + Show(text));
  }
  const struct {
    const char* what;
    std::string file;
    FileStamp before;
  } handOffs[] = {{"the print job", jobFile, jobBefore_},
                  {"the cover hand-off", ctx_.prog + "/Mp_Cover.Dat", coverBefore_}};
  for (const auto& h : handOffs) {
    const FileStamp now = StampOf(h.file);
    if (now.size == 0 || now == h.before) continue;
    bool read = false;
    const std::string bytes = ReadBytes(h.file, read);
    const int level = std::atoi(HandOffValue(bytes, "LEVEL").c_str());
    const int no = std::atoi(HandOffValue(bytes, "PRN_REC_NO").c_str());
    CheckCount("handed-record");
    if (!HoldsRecord(f, level, no))
      Violation("handed-record", std::string(h.what) + " names record " + HandOffValue(bytes, "PRN_REC_NO") +
                                     " of level " + HandOffValue(bytes, "LEVEL") +
                                     ", which no sheet of the level files holds");
  }
}

}  // namespace kv::soak
