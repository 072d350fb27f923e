/*
 * Builds an estimate's settings text in the current settings: DAVIROV.INI is read whole, then its
 * three estimate-owned keys are copied in from the estimate's existing file.
 */
#include "state/settings_take_over.h"

#include <array>
#include <system_error>
#include <utility>

#include "core/ini_parse.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"

namespace kv {

namespace {

// Keys of the estimate's settings file that are the estimate's own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOwnKeys{{
    {"OLE", "OleFileNo"},
    {"OLE", "OleFileCnt"},
    {"VEZ_File", "FileType"},
}};

}  // namespace

std::optional<std::string> CurrentSettingsText(ProgramState& st, const std::string& workBase) {
  const std::string templatePath = st.AppPath + "/DAVIROV.INI";
  std::error_code ec;
  const auto current = fs::ReadFileBytes(fs::ResolveNoCase(templatePath), ec);
  if (!current) {
    WarnMsgBox(st, templatePath + " を読み込めません。\n" + ec.message());
    return std::nullopt;
  }
  IniDocument merged(*current);
  std::error_code readEc;
  // An estimate file that is missing or unreadable is no error: the template stands unchanged and
  // readEc goes unreported.
  if (const auto own = fs::ReadFileBytes(fs::ResolveNoCase(workBase + ".INI"), readEc)) {
    const IniDocument estimate(*own);
    // A key the estimate's file lacks keeps DAVIROV.INI's value.
    for (const auto& [section, key] : kOwnKeys)
      if (const auto value = estimate.Find(section, key)) merged.Set(section, key, *value);
  }
  return merged.Bytes();
}

}  // namespace kv
