#include "storage/top_level_check.h"

#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/level_read.h"
#include "storage/record_settings.h"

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
  LevelReadingSettings kept(st);
  st.WorkFileBase = workBase;
  const RecordSettings own =
      ReadRecordSettings({fs::ResolveNoCase(workBase + ".INI"), fs::ResolveNoCase(st.AppPath + "/DAVIROV.INI")});
  st.DataLen = own.dataLen.value_or(st.DataLen);
  st.Imax = own.imax.value_or(st.Imax);
  st.H_Link = own.hLink.value_or(st.H_Link);
  return LevelChainCheck(st, 1);
}

}  // namespace kv
