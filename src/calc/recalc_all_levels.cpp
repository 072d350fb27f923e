#include "calc/recalc_all_levels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "calc/kept_level_files.h"
#include "calc/level_calc.h"
#include "calc/records_before.h"
#include "calc/sheets_gathered_ahead.h"
#include "core/kept_memory.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "core/window_services.h"
#include "platform/fs.h"
#include "platform/ui.h"
#include "sheet/last_used_row.h"
#include "sheet/new_breakdown.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/sheet_snapshot.h"
#include "state/warn_msg_box.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_record_limit.h"
#include "storage/level_read.h"
#include "storage/level_write.h"
#include "storage/row_record.h"
#include "storage/total_carry.h"
#include "storage/work_files_replace.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kTitle = "再計算";
// A sheet holds at most 1000 rows and its closing record.
constexpr int kMaxChainRecords = kMaxSheetRows + 1;
// The own, next and child links of a record, bytes 4-15.
constexpr size_t kLinkBytes = 3 * kStoredNumberWidth;

// The bytes at the start of a row record that the calculation of a sheet can
// read or write: the link and mark fields and every column of every level.
size_t CalculatedBytes(const ProgramState& st, size_t recordLength) {
  int end = kColumnDataPos - 1;
  for (int level = 1; level <= kMaxLevels; ++level)
    for (int c = 1; c <= kMaxColumns; ++c)
      if (st.ColWidth[level][c] > 0) end = std::max(end, std::max(st.ColStart[level][c], 1) - 1 + st.ColWidth[level][c]);
  return std::min(static_cast<size_t>(end), recordLength);
}

// The walk stopped; the user has been told.
struct WalkStopped {};

// The chains of one level file walked ahead of the recalculation, all side
// by side, with what the walk found in each; they stand for the walk of the
// same first record while the file's links stay as they were.
struct ChainsAhead {
  bool walked = false;  // the chains of every first record are walked
  unsigned linksVersion = 0;
  std::vector<int> firsts;
  std::vector<std::vector<int>> chains;
  std::vector<LevelFileProblem> problems;
  // The breakdown link of every record of each chain found whole, in step
  // with `chains`: taken while the level's links were at hand.
  std::vector<std::vector<int>> children;
  std::unordered_map<int, size_t> byFirst;  // index of each first record
};

// One level file held in memory.
struct LevelImage {
  stdfs::path path;
  std::string bytes;
  LevelLinks links;  // the links of its records, read once
  // The link fields of its records, in step with `links` while `linksKnown`:
  // kept with them for the next walk.
  std::string linkFields;
  bool linksKnown = false;
  // Counts the changes of `links` during the walk: chains walked ahead hold
  // while it stays as it was.
  unsigned linksVersion = 0;
  bool loaded = false;
  // Why the file could not be read or its links taken in, told when the walk
  // first needs the file.
  std::optional<std::string> readError;
  LevelFileProblem problem;
  bool existed = false;  // the file was there to be read
  size_t readSize = 0;  // bytes as read: records past it were appended
  std::optional<FileStamp> stamp;  // of the file as read (kept_level_files.h)
  // Of the file as the walk wrote it back, when that may stand for its bytes
  // (StampOfOwnWrite): the next run does not read again what this one wrote.
  std::optional<FileStamp> written;
  // The chains the last run walked over `links`, while they are as they were
  // then (kept_level_files.h).
  std::optional<WalkedChains> walked;
  // Which records differ from the file as read: a record put and later put
  // back as it was leaves the file as it was.
  RecordsBefore before;

  // Puts `rec` at byte `at` (a record of the file, or the end).
  void Replace(size_t at, std::string_view rec) { before.Replace(bytes, at, rec); }
  // The records (offset, length) whose bytes differ from the file as read,
  // in file order (the file is not written before they are asked for).
  std::vector<std::pair<size_t, size_t>> ChangedRecords() const { return before.Changed(bytes, path); }
};

class LevelTreeWalk {
 public:
  LevelTreeWalk(ProgramState& st, const std::string& workBase)
      : st_(st),
        base_(workBase),
        hex_(IsHexBase(st.H_Link)),
        len_(static_cast<size_t>(st.DataLen)),
        calcLen_(CalculatedBytes(st, len_)) {}
  ~LevelTreeWalk() {
    StopGather();
    for (size_t level = 1; level < images_.size(); ++level) {
      LevelImage& image = images_[level];
      if (!image.loaded) continue;
      // Bytes changed by the walk are no longer the file's as its stamp
      // stands for it (a file written back has a stamp of its own).
      const bool asRead = image.before.Empty() && image.bytes.size() == image.readSize;
      // The chains walked ahead stand for the links kept while none of them
      // changed during the walk.
      ChainsAhead& ahead = ahead_[level];
      std::optional<WalkedChains> walked;
      if (image.linksKnown && ahead.walked && ahead.linksVersion == image.linksVersion)
        walked = WalkedChains{std::move(ahead.firsts), std::move(ahead.chains), std::move(ahead.problems)};
      KeepLevelFile(level, {std::move(image.bytes), std::move(image.links), std::move(image.linkFields),
                            image.linksKnown, st_.DataLen, hex_, asRead ? image.stamp : image.written,
                            std::move(walked)});
    }
  }
  LevelTreeWalk(const LevelTreeWalk&) = delete;
  LevelTreeWalk& operator=(const LevelTreeWalk&) = delete;

  // The whole walk, from the top sheet at record 1 of level 1; then the top
  // level is checked as the level reader will read it after the write-back,
  // so that a level 1 it would refuse stops the command before anything is
  // written.
  void Run() {
    WalkAhead();
    {
      // The breakdown sheets' rows gathered by a worker ahead of the walk.
      std::vector<SheetToGather> order = GatherOrder();
      const size_t roomBytes = SheetsGatheredAhead::RoomFor(order, calcLen_);
      KeptBuffer<struct SheetsGathered> room(roomBytes);
      gather_ = std::make_unique<SheetsGatheredAhead>(std::move(order), len_, calcLen_, room.data(), roomBytes);
      sheetNo_ = 0;
      struct Stopper {
        LevelTreeWalk& walk;
        ~Stopper() { walk.StopGather(); }
      } stopper{*this};
      RecalcLevelTree(1, 1, 0);
    }
    SheetChain top;
    const LevelImage& image = Image(1);
    if (LevelFileProblem p = ReadSheetChain(MemoryRecords(image.bytes, st_.DataLen), true, 1, hex_,
                                            SheetRowLimit(st_) + 1, top)) {
      LevelFileFaultShow(st_, image.path, p);
      throw WalkStopped{};
    }
  }

  // Level 1 as the level writer writes it, from its recalculated image: read
  // into the sheet in memory, recalculated and its records built. Its file
  // joins the images to be written back.
  void TopLevel() {
    LevelImage& image = Image(1);
    SheetChain top;
    if (LevelFileProblem p = ReadSheetChain(MemoryRecords(image.bytes, st_.DataLen), true, 1, hex_,
                                            SheetRowLimit(st_) + 1, top)) {
      LevelFileFaultShow(st_, image.path, p);
      throw WalkStopped{};
    }
    SheetFromChain(st_, 1, 1, top);
    image.linksKnown = false;  // its records are put below without their links
    std::string bytes;
    if (!TopLevelBuild(st_, bytes)) throw WalkStopped{};
    if (bytes.size() != image.bytes.size()) {
      for (size_t at = 0; at < std::min(image.readSize, image.bytes.size()); at += len_)
        image.before.Keep(at);
      image.bytes = std::move(bytes);
    } else {
      for (size_t at = 0; at < bytes.size(); at += len_) {
        const std::string_view rec = std::string_view(bytes).substr(at, len_);
        if (std::string_view(image.bytes).substr(at, len_) != rec) image.Replace(at, rec);
      }
    }
  }

  // Every changed image, and the layout file of the work set, written back
  // all together or not at all.
  void WriteBack(const fs::RenameObserver& observer) {
    std::vector<WorkFileContent> files;
    std::vector<int> levels;  // the level of each level file of `files` (the layout comes last)
    for (int level = 1; level <= kMaxLevels; ++level) {
      LevelImage& image = images_[static_cast<size_t>(level)];
      if (!image.loaded) continue;
      std::vector<std::pair<size_t, size_t>> changed = image.ChangedRecords();
      if (changed.empty() && image.bytes.size() == image.readSize) continue;
      WorkFileContent file{image.path, std::move(image.bytes), std::nullopt, std::move(changed)};
      if (image.existed) file.oldSize = image.readSize;
      files.push_back(std::move(file));
      levels.push_back(level);
    }
    const stdfs::path layout = fs::ResolveNoCase(LayoutFilePath(st_, base_));
    std::string layoutText = LayoutText(st_);
    std::error_code ec;
    const std::optional<std::string> old = fs::ReadFileBytes(layout, ec);
    if (!old || *old != layoutText) {
      WorkFileContent file{layout, std::move(layoutText), std::nullopt, {}};
      if (old) {
        file.oldSize = old->size();
        file.changed = {{0, old->size()}};
      }
      files.push_back(std::move(file));
    }

    stdfs::path failed;
    const WorkFilesReplaced done = ReplaceWorkFiles(files, failed, ec, observer);
    // The images' memory kept for the next walk.
    for (size_t i = 0; i < levels.size(); ++i) images_[static_cast<size_t>(levels[i])].bytes = std::move(files[i].bytes);
    if (done == WorkFilesReplaced::All) {
      for (int level : levels) {
        LevelImage& image = images_[static_cast<size_t>(level)];
        image.written = StampOfOwnWrite(image.path);
      }
      return;
    }
    WarnMsgBox(st_, "作業ファイル [ " + failed.filename().string() + " ] を書き込めませんでした。\r" + ec.message() +
                        (done == WorkFilesReplaced::None
                             ? "\r全階層の再計算を中止しました。作業ファイルは一つも書き換えていません。"
                             : "\r再計算した作業ファイルへの書き換えは、次の起動の時に仕上げます。"));
    throw WalkStopped{};
  }

 private:
  // The file of `level` read into memory with the links of its records, once;
  // whether it could be read (and its links taken in).
  bool Load(int level) {
    LevelImage& image = images_[static_cast<size_t>(level)];
    if (image.loaded) return !image.readError && !image.problem;
    image.loaded = true;
    image.path = LevelFilePath(st_, base_, level);
    std::error_code ec;
    KeptLevelFile kept = TakeKeptLevelFile(static_cast<size_t>(level));
    image.existed = stdfs::exists(image.path, ec);
    if (!image.existed) {
      kept.bytes.clear();
      image.problem = RefreshLinks(kept, st_.DataLen, hex_);
    } else if (!ReadLevelFileInto(image.path, kept, st_.DataLen, hex_, ec, image.problem)) {
      image.readError = ec.message();
      kept.bytes.clear();
      kept.linksKnown = false;
    }
    image.bytes = std::move(kept.bytes);
    image.links = std::move(kept.links);
    image.linkFields = std::move(kept.linkFields);
    image.linksKnown = kept.linksKnown;
    image.stamp = image.existed && !image.readError ? kept.stamp : std::nullopt;
    if (image.linksKnown && !image.readError && !image.problem) image.walked = std::move(kept.walked);
    image.readSize = image.bytes.size();
    image.before.Reset(len_, image.readSize);
    return !image.readError && !image.problem;
  }

  // The file of `level` as the walk uses it: the command stops when it
  // cannot be read.
  LevelImage& Image(int level) {
    LevelImage& image = images_[static_cast<size_t>(level)];
    if (Load(level)) return image;
    if (image.readError) {
      StopGather();
      LevelFileErrorShow(st_, image.path, *image.readError);
      throw WalkStopped{};
    }
    Damaged(level, image.problem);
  }

  // Every chain the walk will go down, level by level, all the chains of a
  // level side by side (a chain waits for each of its records in turn; side
  // by side they wait together). Only a walk ahead: what it finds is told
  // when the walk comes to it, in the walk's order; a file that cannot be
  // read ends it.
  void WalkAhead() {
    const int deepest = std::clamp(st_.LevelCount, 1, kMaxLevels);
    if (!Load(1)) return;
    // The breakdown links of the rows of the level above whose breakdowns are walked.
    std::vector<int> children;
    const LevelLinks& top = images_[1].links;
    for (int n = 1; n <= std::min(top.Count(), kMaxChainRecords); ++n) children.push_back(top.Child(n));
    for (int level = 2; level <= deepest && !children.empty(); ++level) {
      if (!Load(level)) return;
      ChainsAhead& ahead = ahead_[static_cast<size_t>(level)];
      const LevelLinks& links = images_[static_cast<size_t>(level)].links;
      ahead.linksVersion = images_[static_cast<size_t>(level)].linksVersion;
      const int count = links.Count();
      for (int child : children)
        if (child != kNoRecord && child <= count && ahead.byFirst.try_emplace(child, ahead.firsts.size()).second)
          ahead.firsts.push_back(child);
      // The chains of the last run where the links and the first records are
      // those it walked.
      std::optional<WalkedChains>& last = images_[static_cast<size_t>(level)].walked;
      if (last && last->firsts == ahead.firsts) {
        ahead.chains = std::move(last->chains);
        ahead.problems = std::move(last->problems);
      } else {
        images_[static_cast<size_t>(level)].links.WalkEach(ahead.firsts, kMaxChainRecords, ahead.chains,
                                                           ahead.problems, true);
      }
      last.reset();
      ahead.walked = true;
      // The breakdown links of the records walked, taken while this level's
      // links are in the processor's cache: the walk down the tree reads
      // them here rather than from anywhere in the level's links again.
      children.clear();
      if (level == deepest) break;  // a row of the deepest level has no level below it
      ahead.children.assign(ahead.chains.size(), {});
      for (size_t i = 0; i < ahead.chains.size(); ++i) {
        if (ahead.problems[i]) continue;
        std::vector<int>& of = ahead.children[i];
        of.reserve(ahead.chains[i].size());
        for (int n : ahead.chains[i]) of.push_back(links.Child(n));
        children.insert(children.end(), of.begin(), of.end());
      }
    }
  }

  int Count(int level) { return Image(level).links.Count(); }

  std::string Get(int level, int n) { return std::string(View(level, n)); }
  std::string_view View(int level, int n) {
    return std::string_view(Image(level).bytes).substr(static_cast<size_t>(n - 1) * len_, len_);
  }

  // Writes record n (1 .. count + 1) of the image. A file whose records all
  // stay as they were is not written back.
  void Put(int level, int n, const std::string& rec) {
    LevelImage& image = Image(level);
    const std::string fitted = rec.size() == len_ ? std::string() : FitRecord(rec, st_.DataLen);
    const std::string_view bytes = rec.size() == len_ ? std::string_view(rec) : std::string_view(fitted);
    const size_t at = static_cast<size_t>(n - 1) * len_;
    const std::string_view linkFields = bytes.substr(kOwnPos - 1, kLinkBytes);
    if (at == image.bytes.size()) {
      StopGather();  // the image may move
      image.bytes += bytes;
      image.links.Append(bytes);
      ++image.linksVersion;
      image.linkFields += linkFields;
    } else if (std::string_view(image.bytes).substr(at, len_) != bytes) {
      const bool relinked = std::string_view(image.bytes).substr(at + kOwnPos - 1, kLinkBytes) !=
                            bytes.substr(kOwnPos - 1, kLinkBytes);
      image.Replace(at, bytes);
      if (relinked) {
        image.links.Add(n, bytes);
        ++image.linksVersion;
        image.linkFields.replace(static_cast<size_t>(n - 1) * kLinkBytes, kLinkBytes, linkFields);
      }
    }
  }

  // The records of a chain, copied into the sheet's rows 1 .. in order: of a
  // row already a record long only the bytes the calculation reads
  // (`calcLen_`); its bytes past them are another record's and are never
  // written back (PutRow). The closing record is copied whole. Those of a
  // breakdown sheet the worker gathered ahead (sheets_gathered_ahead.h) are
  // copied from there; the others lie scattered through their file: each is
  // asked for from memory a few records ahead of its copy, so that the
  // copies do not wait for each record in turn and the fetches go on while
  // the records before are copied.
  void CopyIntoSheet(int level, const std::vector<int>& chain) {
    const size_t sheet = sheetNo_;
    const char* gathered = nullptr;
    gathered_ = nullptr;
    if (level >= 2) {
      ++sheetNo_;
      if (gather_) gathered = gather_->Take(sheet, &chain);
    }
    const auto fromGathered = [&](size_t i) { return gathered != nullptr && gather_->Gathers(sheet, i); };
    constexpr size_t kAhead = 16;
    const std::string_view bytes = Image(level).bytes;
    const auto fetch = [&](size_t i) {
      if (fromGathered(i)) return;
      const char* rec = bytes.data() + static_cast<size_t>(chain[i] - 1) * len_;
      for (size_t at = 0; at < calcLen_; at += 64) __builtin_prefetch(rec + at);
    };
    for (size_t i = 0; i < std::min(kAhead, chain.size()); ++i) fetch(i);
    for (size_t i = 0; i < chain.size(); ++i) {
      if (i + kAhead < chain.size()) fetch(i + kAhead);
      std::string& row = st_.SheetRows[i + 1];
      const char* rec = fromGathered(i) ? gathered + i * calcLen_ : bytes.data() + static_cast<size_t>(chain[i] - 1) * len_;
      if (row.size() == len_ && i + 1 < chain.size())
        std::memcpy(row.data(), rec, calcLen_);  // a plain copy: a string's replace costs more
      else
        row.assign(bytes.data() + static_cast<size_t>(chain[i] - 1) * len_, len_);
    }
    gathered_ = gathered;
    gatheredSheet_ = sheet;
  }

  // The breakdown sheets in the order the walk comes to them (each after the
  // breakdowns of its rows), as far as the chains walked ahead tell it.
  std::vector<SheetToGather> GatherOrder() const {
    std::vector<SheetToGather> order;
    const int deepest = std::clamp(st_.LevelCount, 1, kMaxLevels);
    const LevelImage& top = images_[1];
    if (deepest < 2 || !top.loaded || top.readError || top.problem || top.links.Count() > kMaxChainRecords)
      return order;
    for (int n = 1; n <= top.links.Count(); ++n)
      if (const int child = top.links.Child(n); child != kNoRecord && !GatherOrderBelow(2, child, deepest, order)) break;
    return order;
  }

  // The sheet of `level` that starts at `first`, after those below its rows;
  // false where the walk ahead does not tell the way on.
  bool GatherOrderBelow(int level, int first, int deepest, std::vector<SheetToGather>& order) const {
    const LevelImage& image = images_[static_cast<size_t>(level)];
    const ChainsAhead& ahead = ahead_[static_cast<size_t>(level)];
    if (!image.loaded || image.readError || image.problem || !ahead.walked || ahead.linksVersion != image.linksVersion)
      return false;
    const auto it = ahead.byFirst.find(first);
    if (it == ahead.byFirst.end() || ahead.problems[it->second] || ahead.chains[it->second].empty()) return false;
    const std::vector<int>& chain = ahead.chains[it->second];
    const std::vector<int>* children = nullptr;
    if (level < deepest) {
      if (it->second >= ahead.children.size() || ahead.children[it->second].size() != chain.size()) return false;
      children = &ahead.children[it->second];
      for (const int child : *children)
        if (child != kNoRecord && !GatherOrderBelow(level + 1, child, deepest, order)) return false;
    }
    order.push_back({image.bytes.data(), &chain, children});
    return true;
  }

  // The worker gathering ahead stopped (before an image moves or the walk ends).
  void StopGather() {
    if (gather_) gather_->Stop();
  }

  // Row `row` of the sheet, copied in by CopyIntoSheet from record n and
  // calculated, written back: its bytes the calculation reads and writes,
  // with the record's own bytes past them. Whether it differed. `copied`:
  // the bytes it was copied in from, when gathered ahead (the record's own,
  // which nothing has written since): compared there, the record itself is
  // not looked at unless the row differs.
  bool PutRow(int level, int n, const std::string& row, const char* copied) {
    const size_t at = static_cast<size_t>(n - 1) * len_;
    if (copied != nullptr && row.size() == len_ && std::memcmp(copied, row.data(), calcLen_) == 0) return false;
    const std::string_view stored = std::string_view(Image(level).bytes).substr(at, len_);
    if (row.size() == len_ && stored.substr(0, calcLen_) == std::string_view(row).substr(0, calcLen_)) return false;
    rowBytes_ = row.size() == len_ ? row : FitRecord(row, st_.DataLen);
    rowBytes_.replace(calcLen_, std::string::npos, stored.substr(calcLen_));
    Put(level, n, rowBytes_);
    return true;
  }

  // The calculated rows 1 .. `UsedRows` of the sheet of `chain` put back
  // (PutRow). Once a row differed, the next are likely to: the bytes of
  // their records past what the calculation reads are asked for ahead, as
  // their copies back will need them. The rows gathered ahead are given
  // back to the worker's memory after.
  void PutRows(int level, const std::vector<int>& chain) {
    constexpr size_t kAhead = 16;
    const size_t rows = static_cast<size_t>(std::max(st_.UsedRows, 0));
    const auto copiedFrom = [&](size_t i) -> const char* {
      return gathered_ != nullptr && gather_->Gathers(gatheredSheet_, i) ? gathered_ + i * calcLen_ : nullptr;
    };
    bool differed = false;
    for (size_t i = 0; i < rows; ++i) {
      if (differed && i + kAhead < rows) {
        const char* rec = Image(level).bytes.data() + static_cast<size_t>(chain[i + kAhead] - 1) * len_;
        for (size_t at = calcLen_; at < len_; at += 64) __builtin_prefetch(rec + at);
        __builtin_prefetch(rec + len_ - 1);
      }
      differed = PutRow(level, chain[i], st_.SheetRows[i + 1], copiedFrom(i));
    }
    if (gathered_ != nullptr) gather_->Done(gatheredSheet_);
    gathered_ = nullptr;
  }

  // The damaged-file message of every chain walk; the command stops.
  [[noreturn]] void Damaged(int level, const LevelFileProblem& p) {
    StopGather();  // nothing is gathered while the message waits
    LevelFileFaultShow(st_, LevelFilePath(st_, base_, level), p);
    throw WalkStopped{};
  }

  // The record numbers of the sheet that starts at `first`; `from` is the
  // record holding the link to it (of the level above; 0 for the top sheet).
  // The top sheet is its file's records in file order, as the level reader
  // reads it; a deeper one the chain walked by the one checked walk. A chain
  // longer than a sheet is damage; a first record past the end of the file
  // is damage of the row linking to it. The chain is the one walked ahead,
  // or one walked now into the level's own memory (`walked_`): valid until
  // the next chain of the same level is asked for.
  const std::vector<int>& Chain(int level, int first, int from) {
    chainChildren_ = nullptr;
    LevelImage& image = Image(level);
    std::vector<int>& chain = walked_[static_cast<size_t>(level)];
    chain.clear();
    if (level == 1) {
      if (Count(1) > kMaxChainRecords) Damaged(1, {LevelFault::ChainTooLong, 1});
      for (int n = 1; n <= Count(1); ++n) {
        if (LevelFileProblem p = image.links.Check(n)) Damaged(1, p);
        chain.push_back(n);
      }
      return chain;
    }
    if (first > Count(level)) Damaged(level - 1, {LevelFault::LinkPastEnd, from});
    const ChainsAhead& ahead = ahead_[static_cast<size_t>(level)];
    if (ahead.linksVersion == image.linksVersion) {
      if (const auto it = ahead.byFirst.find(first); it != ahead.byFirst.end()) {
        if (ahead.problems[it->second]) Damaged(level, ahead.problems[it->second]);
        if (it->second < ahead.children.size()) chainChildren_ = &ahead.children[it->second];
        return ahead.chains[it->second];
      }
    }
    if (LevelFileProblem p = image.links.Walk(first, kMaxChainRecords, chain, true)) Damaged(level, p);
    return chain;
  }

  void RecalcLevelTree(int level, int first, int from) {
    const std::vector<int>& again = Chain(level, first, from);
    if (again.empty()) return;  // an empty top level file
    SheetEntered(level, again);

    // Breakdowns first; a row of the deepest level has no level below it.
    const int deepest = std::clamp(st_.LevelCount, 1, kMaxLevels);
    if (level < deepest) {
      // The rows' breakdown links looked up all at once (each a fetch of its
      // own), not one between two breakdowns.
      std::vector<std::pair<int, int>>& breakdowns = breakdowns_[static_cast<size_t>(level)];
      breakdowns.clear();
      // A first record two records of the tree name as their breakdown is
      // damage of the level below: its carry would land in both.
      const LevelLinks& links = Image(level).links;
      const std::vector<int>* children = chainChildren_;
      for (size_t k = 0; k < again.size(); ++k) {
        const int n = again[k];
        if (const int child = children != nullptr ? (*children)[k] : links.Child(n); child != kNoRecord) {
          if (LevelFileProblem p = entered_[static_cast<size_t>(level)].Enter(child)) {
            p.levelShift = 1;
            Damaged(level, p);
          }
          breakdowns.emplace_back(n, child);
        }
      }
      for (const auto& [n, child] : breakdowns) {
        st_.ParentRows[static_cast<size_t>(level)] = Get(level, n);
        RecalcLevelTree(level + 1, child, n);
      }
    }

    // The sheet's records, read again: a carried parent row is read as
    // written (its links stay as they were).
    const int records = static_cast<int>(again.size());
    CopyIntoSheet(level, again);
    const bool closed = RecordByte(st_.SheetRows[static_cast<size_t>(records)], kKindPos) == kClosingKind;
    if (closed) {
      st_.SheetTotalRecord = st_.SheetRows[static_cast<size_t>(records)];
      st_.UsedRows = records - 1;
    } else {
      st_.SheetTotalRecord = FreshClosingRecord(level);
      st_.UsedRows = records;
    }

    {
      const bool noDisplay = st_.CalcNoDisplay;
      st_.CalcNoDisplay = true;
      LevelRecalcAt(st_, level, st_.SheetTotalRecord, st_.UsedRows);
      st_.CalcNoDisplay = noDisplay;
    }

    PutRows(level, again);

    if (closed) {
      const int own = again.back();
      std::string rec = Get(level, own);
      rec.replace(kColumnDataPos - 1, std::string::npos, FitRecord(st_.SheetTotalRecord, st_.DataLen),
                  kColumnDataPos - 1, std::string::npos);
      Put(level, own, rec);
    } else {
      const int added = Count(level) + 1;
      std::string rec = FitRecord(st_.SheetTotalRecord, st_.DataLen);
      std::string lastRow = Get(level, again.back());
      // The record appended may not take the file past its most records.
      const int limit = LevelRecordLimit(st_, level);
      bool fits = limit == 0 || added <= limit;
      try {
        if (fits) {
          SetLinkField(rec, kOwnPos, added, hex_);
          SetLinkField(lastRow, kNextPos, added, hex_);
        }
      } catch (const std::out_of_range&) {
        fits = false;  // a record number the stored field cannot hold
      }
      if (!fits) {
        StopGather();
        LevelFileErrorShow(st_, Image(level).path, "記録できる最大行数を越えました。");
        throw WalkStopped{};
      }
      SetLinkField(rec, kNextPos, kNoRecord, hex_);
      SetLinkField(rec, kChildPos, kNoRecord, hex_);
      Put(level, added, rec);
      Put(level, again.back(), lastRow);
    }
    st_.PathTotalRecords[static_cast<size_t>(level)] = st_.SheetTotalRecord;

    if (level >= 2 && st_.RecordLinkState != -99) CarryIntoParent(level);
  }

  // The closing record a sheet without one starts from, as the sheet reader
  // starts it: the level's defaults, no marks, no object file, no links.
  std::string FreshClosingRecord(int level) const {
    std::string rec = FitRecord(st_.TotalRecordDefaults[static_cast<size_t>(level)], st_.DataLen);
    SetRecordByte(rec, kMarkPos, ' ');
    SetRecordByte(rec, kPrintMarkPos, ' ');
    SetRecordByte(rec, kKindPos, kClosingKind);
    rec.replace(kOwnPos - 1, kColumnDataPos - kOwnPos, std::string(kColumnDataPos - kOwnPos, ' '));
    return rec;
  }

  // The carry of the sheet's closing record into its parent row, which is
  // written back into the level above at once (also without any carry).
  void CarryIntoParent(int level) {
    std::string& parent = st_.ParentRows[static_cast<size_t>(level - 1)];
    CarryTotals(st_, level, st_.SheetTotalRecord, parent);
    const int own = BaseStrToNum(LinkField(parent, kOwnPos), hex_);
    if (own < 1 || own > Count(level - 1)) Damaged(level - 1, {LevelFault::OwnNumberMismatch, std::max(own, 0)});
    Put(level - 1, own, parent);
  }

  // The closing record of a sheet as stored (a fresh one when its chain has
  // none): the context its breakdowns' carries calculate the sheet's rows in,
  // as the level writer does with the path's closing records.
  void SheetEntered(int level, const std::vector<int>& chain) {
    const std::string_view last = View(level, chain.back());
    st_.PathTotalRecords[static_cast<size_t>(level)] =
        RecordByte(last, kKindPos) == kClosingKind ? std::string(last) : FreshClosingRecord(level);
  }

  ProgramState& st_;
  const std::string base_;
  const bool hex_;
  const size_t len_;
  const size_t calcLen_;  // the bytes of a row the calculation reads and writes
  std::string rowBytes_;  // PutRow's record, its memory kept from row to row
  std::array<LevelImage, kMaxLevels + 1> images_;
  std::array<ChainsAhead, kMaxLevels + 1> ahead_;
  // The breakdown links of the records of the chain Chain gave last, when it
  // was walked ahead with them (ChainsAhead::children); null otherwise.
  const std::vector<int>* chainChildren_ = nullptr;
  // Memory of each level's walk, kept from sheet to sheet: a chain walked
  // when none was walked ahead, and the rows with breakdowns (row, first
  // record below).
  std::array<std::vector<int>, kMaxLevels + 1> walked_;
  std::array<std::vector<std::pair<int, int>>, kMaxLevels + 1> breakdowns_;
  // By level: the first records the rows walked there name in the level below.
  std::array<BreakdownsEntered, kMaxLevels + 1> entered_;
  // The breakdown sheets' rows gathered ahead of the walk, and the number of
  // the next breakdown sheet the walk copies in (their order).
  std::unique_ptr<SheetsGatheredAhead> gather_;
  size_t sheetNo_ = 0;
  // The rows of the sheet being calculated as gathered ahead (null: none),
  // from CopyIntoSheet to the end of PutRows, and that sheet's number.
  const char* gathered_ = nullptr;
  size_t gatheredSheet_ = 0;
};

// The closing record of the sheet whose chain starts at `first` in the level
// file (the last record for level 1); nullopt when it cannot be read.
std::optional<std::string> ClosingRecordOf(ProgramState& st, int level, int first) {
  const stdfs::path path = LevelFilePath(st, st.WorkFileBase, level);
  try {
    RecordFile file(path, st.DataLen, RecordFileMode::ReadOnly);
    FileRecords source(file);
    SheetChain chain;
    if (ReadSheetChain(source, level == 1, first, IsHexBase(st.H_Link), kMaxChainRecords, chain)) return std::nullopt;
    if (chain.records.empty() || RecordByte(chain.records.back(), kKindPos) != kClosingKind) return std::nullopt;
    return FitRecord(chain.records.back(), st.DataLen);
  } catch (const RecordFileError&) {
    return std::nullopt;
  }
}

// The path above the current level read again after the walk: each parent
// row from its level file by its own record number, each path level's
// closing record from its sheet.
void PathReread(ProgramState& st) {
  const bool hex = IsHexBase(st.H_Link);
  for (int level = 1; level < st.CurrentLevel && level < kMaxLevels; ++level) {
    std::string& parent = st.ParentRows[static_cast<size_t>(level)];
    const int own = BaseStrToNum(LinkField(parent, kOwnPos), hex);
    if (own < 1) continue;
    try {
      RecordFile file(LevelFilePath(st, st.WorkFileBase, level), st.DataLen, RecordFileMode::ReadOnly);
      std::string rec;
      if (file.GetRecordText(own, rec)) parent = rec;
    } catch (const RecordFileError&) {
      continue;
    }
    const int first = level == 1 ? 1 : BaseStrToNum(LinkField(st.ParentRows[static_cast<size_t>(level - 1)], kChildPos), hex);
    if (std::optional<std::string> closing = ClosingRecordOf(st, level, first))
      st.PathTotalRecords[static_cast<size_t>(level)] = *closing;
  }
}

void MessageBox(ProgramState& st, const std::string& text, int style, int* answer = nullptr) {
  FloatWindowsTopMostSet(st, false);
  const int a = st.ui.MsgBox(text, style, kTitle);
  FloatWindowsTopMostSet(st, true);
  if (answer) *answer = a;
}

// Holds the busy lock for a scope, when there is an editor to hold it.
class BusyLock {
 public:
  explicit BusyLock(ProgramState& st) : st_(st) {
    if (st_.editor) st_.editor->ToolBarStateSet(st_, true);
  }
  ~BusyLock() {
    if (st_.editor) st_.editor->ToolBarStateSet(st_, false);
  }
  BusyLock(const BusyLock&) = delete;
  BusyLock& operator=(const BusyLock&) = delete;

 private:
  ProgramState& st_;
};

}  // namespace

bool RecalcFromTopLevel(ProgramState& st, const std::string& workBase) { return RecalcFromTopLevel(st, workBase, {}); }

bool RecalcFromTopLevel(ProgramState& st, const std::string& workBase, const fs::RenameObserver& observer) {
  if (!IsValidRecordLength(st.DataLen)) return false;
  const SheetSnapshot before(st);
  try {
    LevelTreeWalk walk(st, workBase);
    walk.Run();
    walk.TopLevel();
    walk.WriteBack(observer);
  } catch (const WalkStopped&) {
    before.Restore(st);
    return false;
  }
  return true;
}

void RecalcAllLevels(ProgramState& st) {
  const LevelWarningsOnce once;  // the record first, then the walk
  if (LastUsedRow(st) == 0) return;
  if (IsUntitledName(st.WorkFileBase)) {
    MessageBox(st, "ﾌｧｲﾙを保存後に実行して下さい.", vbOKOnly);
    return;
  }
  if (st.SheetModified) {
    int answer = 0;
    MessageBox(st, "記録後に全階層の再計算を実行します.", vbYesNo, &answer);
    if (answer != vbYes) return;
    if (st.sheetEngine == nullptr || !st.sheetEngine->LevelSheetRecord(st)) return;
    st.SheetModified = false;
    st.PackPending = true;
  }

  st.ui.SetBusyPointer(true);
  ProgressMsgShow(st.ui, "計  算", "全階層の再計算中！");
  // The sheet the user is on, given back whole when it cannot be read again.
  const SheetSnapshot current(st);
  // A new breakdown the user has made nothing of is in no level file: read
  // again it would come back empty, its heading row gone. It stays as shown.
  const bool untouched = UntouchedNewBreakdown(st);
  bool done = RecalcFromTopLevel(st, st.WorkFileBase);
  st.ParentRows = current.parents;
  if (done) {
    PathReread(st);
    if (untouched) {
      const SheetSnapshot path(st);
      current.Restore(st);
      st.ParentRows = path.parents;
      st.PathTotalRecords = path.pathTotals;
    } else if (!LevelRead(st, st.CurrentLevel)) {
      current.Restore(st);
      done = false;
    }
    if (st.sheetEngine != nullptr) {
      st.sheetEngine->SheetRedisplay(st, 1, st.UsedRows);
      st.sheetEngine->ShowParentLevelPath(st);
    }
  }
  st.ui.SetBusyPointer(false);
  st.ui.UnloadWindow(kBusyWindow);
  if (done) {
    st.SheetModified = true;
    // The run wrote the level files: they are to be packed even when the
    // sheet's own edits are given up later (No to a recording question
    // clears only the sheet's flag), or leaving would drop them unasked.
    st.PackPending = true;
  }
}

}  // namespace kv

namespace kv {

void RecalcAllLevelsMenuCommand(ProgramState& st) {
  // Switched on as the ON/OFF item switches it: the sheet in memory shows its
  // totals at once, also when the user then declines the recalculation.
  if (!st.ReCalcFlag) {
    st.ReCalcFlag = true;
    LevelRecalcAndShow(st, st.SheetTotalRecord, st.CurrentRow + 1, st.UsedRows);
  }
  BusyLock lock(st);
  st.RecalcAllRunning = true;
  try {
    if (st.sheetEngine != nullptr) st.sheetEngine->ShowParentLevelPath(st);
    RecalcAllLevels(st);
  } catch (...) {
    st.RecalcAllRunning = false;
    throw;
  }
  st.RecalcAllRunning = false;
}

void RecalcAllLevelsKeyCommand(ProgramState& st) {
  if (st.CommandBusy) return;
  BusyLock lock(st);
  RecalcAllLevels(st);
}

}  // namespace kv
