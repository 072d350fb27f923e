/*
 * Decides whether a level set is already in the current form by reading a level-1 file's closing
 * record, using the record length and number base from the settings file beside it.
 */
#include "storage/level_set_form.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/stored_number.h"
#include "platform/fs.h"
#include "storage/record_settings.h"
#include "storage/row_record.h"

namespace kv {

namespace stdfs = std::filesystem;

bool IsCurrentFormLevelSet(const stdfs::path& level1, const stdfs::path& settings, const stdfs::path& systemSettings) {
  std::error_code ec;
  if (!stdfs::is_regular_file(settings, ec)) return false;
  const RecordSettings own = ReadRecordSettings({settings, systemSettings});
  if (!own.dataLen || !own.hLink) return false;
  const std::optional<std::string> bytes = fs::ReadFileBytes(level1, ec);
  const size_t length = static_cast<size_t>(*own.dataLen);
  if (!bytes || bytes->empty() || bytes->size() % length != 0) return false;
  const std::string_view last = std::string_view(*bytes).substr(bytes->size() - length);
  if (RecordByte(last, kKindPos) != kClosingKind) return false;
  const std::optional<int> number = ReadStoredLink(LinkField(last, kOwnPos), IsHexBase(*own.hLink));
  // The last record must name itself: in a file of 12 records of the stored length, the closing
  // record's own number must read as 12.
  return number && static_cast<size_t>(*number) == bytes->size() / length;
}

}  // namespace kv
