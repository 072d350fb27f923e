#include "storage/top_level_check.h"

#include <filesystem>
#include <string_view>

#include "core/ini_file.h"
#include "core/record_file.h"
#include "core/settings_text.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/level_read.h"

namespace kv {
namespace {

// The settings a level file is read by, set for one work set while the
// object lives and put back when it goes.
class LevelReadingSettings {
 public:
  explicit LevelReadingSettings(ProgramState& st)
      : st_(st), base_(st.WorkFileBase), dataLen_(st.DataLen), imax_(st.Imax), hLink_(st.H_Link) {}
  ~LevelReadingSettings() {
    st_.WorkFileBase = base_;
    st_.DataLen = dataLen_;
    st_.Imax = imax_;
    st_.H_Link = hLink_;
  }
  LevelReadingSettings(const LevelReadingSettings&) = delete;
  LevelReadingSettings& operator=(const LevelReadingSettings&) = delete;

 private:
  ProgramState& st_;
  std::string base_;
  int dataLen_;
  int imax_;
  std::string hLink_;
};

}  // namespace

bool TopLevelReadable(ProgramState& st, const std::string& workBase) {
  const std::filesystem::path files[] = {fs::ResolveNoCase(workBase + ".INI"),
                                         fs::ResolveNoCase(st.AppPath + "/DAVIROV.INI")};
  LevelReadingSettings kept(st);
  st.WorkFileBase = workBase;
  // Each setting from the first file that gives it a usable value.
  bool dataLen = false, imax = false, hLink = false;
  for (const std::filesystem::path& file : files) {
    if (const int v = IniGetInt("Boot", "DataLen", file); !dataLen && IsValidRecordLength(v)) {
      st.DataLen = v;
      dataLen = true;
    }
    if (const int v = IniGetInt("Boot", "Imax", file); !imax && v >= 0 && v <= kMaxSheetRows) {
      st.Imax = v;
      imax = true;
    }
    std::string base;
    IniGetString("Boot", "H_Link", base, file);
    if (!hLink && !TrimBlanks(base).empty()) {
      st.H_Link = base;
      hLink = true;
    }
  }
  return LevelChainCheck(st, 1);
}

}  // namespace kv
