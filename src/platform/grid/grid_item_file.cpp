/*
 * Reads and writes the sheet object file. ParseItemFile checks for the mark in the opening window,
 * copies the fixed header and reads a 16-bit item count. It then reads each item's fixed fields
 * and data through Reader, building them in a local vector so that the outputs change only on
 * success. FormatItemFile writes the same layout back with Put32 and Put16, and reuses the stored
 * header when it has the right size. ReadItemFile and WriteItemFile wrap these in file I/O: the
 * writer refuses counts the 16-bit field cannot hold and replaces the target through
 * fs::WriteFileAtomic.
 */
#include "platform/grid/grid_item_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/fs.h"

namespace kv {

namespace {

// The mark is looked for only in the file's first 40 bytes; a shorter file is searched whole,
// because substr stops at the end.
constexpr size_t kMarkWindow = 40;
// 46 bytes: four corners, five more int32 fields, the int16 flags, reserved and the data length.
// This is exactly what the loop reads before the data, so one Left() check covers every fixed read
// of an item.
constexpr size_t kItemFixedSize = 4 * 4 + 5 * 4 + 2 + 4 + 4;  // corners, private, length

// Bounds-checked little-endian reader over a byte string.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  size_t Left() const { return b_.size() - pos_; }
  // Skip is the only member that checks the remaining length itself; I32, I16 and Take expect the
  // caller to have checked Left() first, as ParseItemFile does.
  bool Skip(size_t n) {
    if (Left() < n) return false;
    pos_ += n;
    return true;
  }
  int32_t I32() {
    uint32_t v = 0;
    // Byte i is shifted by 8*i, least significant first, and the uint8_t cast keeps a negative
    // char from spreading sign bits: bytes 01 02 00 00 give 513.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return int32_t(v);
  }
  int16_t I16() {
    // The two bytes are joined unsigned and then reinterpreted, so FF FF reads as -1.
    uint16_t v = uint16_t(uint8_t(b_[pos_]) | (uint8_t(b_[pos_ + 1]) << 8));
    pos_ += 2;
    return int16_t(v);
  }
  std::string_view Take(size_t n) {
    auto s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

void Put32(std::string& out, int32_t v) {
  uint32_t u = uint32_t(v);
  // Lowest byte first, the mirror of Reader::I32, so that Put32 then I32 gives back the same
  // value.
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

void Put16(std::string& out, int16_t v) {
  uint16_t u = uint16_t(v);
  out.push_back(char(u & 0xFF));
  out.push_back(char(u >> 8));
}

GridFileResult Fail(GridFileStatus s, std::string detail) { return {s, std::move(detail)}; }

}  // namespace

GridFileResult ParseItemFile(std::string_view bytes, std::vector<GridItem>& items,
                             std::string& header) {
  // The outputs are emptied first, so every early error return leaves them empty.
  items.clear();
  header.clear();
  if (bytes.substr(0, kMarkWindow).find(kItemFileMark) == std::string_view::npos)
    return Fail(GridFileStatus::NotItemFile, "not a sheet object file");
  Reader r(bytes);
  // The header plus the 2-byte count must both be present before either is read.
  if (r.Left() < size_t(kItemFileHeaderSize) + 2)
    return Fail(GridFileStatus::Truncated, "the file ends inside its header");
  std::string head(r.Take(kItemFileHeaderSize));
  int count = r.I16();
  // A 16-bit count can be at most 32767, so reserve below is bounded; a negative count is
  // rejected.
  if (count < 0) return Fail(GridFileStatus::BadItem, "negative item count");
  std::vector<GridItem> read;
  read.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const std::string where = "item " + std::to_string(i + 1);
    // One check covers all 46 fixed bytes; the data length is checked separately once it is known.
    if (r.Left() < kItemFixedSize)
      return Fail(GridFileStatus::Truncated, "the file ends inside " + where);
    GridItem it;
    it.col1 = r.I32();
    it.row1 = r.I32();
    it.col2 = r.I32();
    it.row2 = r.I32();
    it.left = r.I32();
    it.top = r.I32();
    it.width = r.I32();
    it.height = r.I32();
    it.kind = r.I32();
    it.flags = r.I16();
    it.reserved = r.I32();
    int32_t len = r.I32();
    if (it.col1 < 0 || it.row1 < 0 || it.col2 < 0 || it.row2 < 0)
      return Fail(GridFileStatus::BadItem, where + " has a negative cell");
    if (len < 0) return Fail(GridFileStatus::BadItem, where + " has a negative data length");
    // Because the data length is checked against what is left, Take never runs past the end of
    // bytes.
    if (r.Left() < size_t(len))
      return Fail(GridFileStatus::Truncated, "the file ends inside the data of " + where);
    it.data.assign(r.Take(size_t(len)));
    read.push_back(std::move(it));
  }
  // The outputs are set only after every item has parsed, so a failure at item n keeps none of
  // items 1 to n-1.
  items = std::move(read);
  header = std::move(head);
  return {};
}

std::string FormatItemFile(const std::vector<GridItem>& items, std::string_view header) {
  std::string out;
  // A header of any other size, the empty default included, is replaced by the mark padded with
  // NULs to 14 bytes.
  if (header.size() == size_t(kItemFileHeaderSize)) {
    out.assign(header);
  } else {
    out.assign(kItemFileMark);
    out.resize(kItemFileHeaderSize, '\0');
  }
  // The count is cast to 16 bits; WriteItemFile refuses more than 32767 items before it gets here.
  Put16(out, int16_t(items.size()));
  for (const GridItem& it : items) {
    for (int32_t v : {it.col1, it.row1, it.col2, it.row2, it.left, it.top, it.width, it.height,
                      it.kind})
      Put32(out, v);
    Put16(out, it.flags);
    Put32(out, it.reserved);
    Put32(out, int32_t(it.data.size()));
    out += it.data;
  }
  return out;
}

GridFileResult ReadItemFile(const std::string& path, std::vector<GridItem>& items,
                            std::string& header) {
  items.clear();
  header.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(GridFileStatus::CannotOpen, "cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as a read failure; reaching end of file is the normal way the loop above
  // stops.
  if (in.bad()) return Fail(GridFileStatus::CannotOpen, "cannot read " + path);
  return ParseItemFile(bytes, items, header);
}

GridFileResult WriteItemFile(const std::string& path, const std::vector<GridItem>& items,
                             std::string_view header) {
  // 32767 is the largest count the signed 16-bit field can hold.
  if (items.size() > 32767)
    return Fail(GridFileStatus::TooManyItems, "more than 32767 items");
  const std::string bytes = FormatItemFile(items, header);
  // Replaced whole or not at all, through a temporary that names its writer
  // (a run killed midway leaves one the next start removes).
  std::error_code ec;
  if (!fs::WriteFileAtomic(path, bytes, ec))
    return Fail(GridFileStatus::CannotWrite, "cannot write " + path + ": " + ec.message());
  return {};
}

bool LooksLikePicture(std::string_view d) {
  // A prefix test: data shorter than a signature yields a shorter substring and fails the
  // comparison.
  auto starts = [&](std::string_view m) { return d.substr(0, m.size()) == m; };
  return starts("\x89PNG\r\n\x1A\n") || starts("\xFF\xD8\xFF") || starts("GIF87a") ||
         starts("GIF89a") || starts("BM");
}

}  // namespace kv
