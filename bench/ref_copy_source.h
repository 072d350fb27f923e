#pragma once
// The generated large estimate (large_estimate.h) used as the reference of a
// copy of lower levels: the breakdowns of enough level-1 rows to make a
// subtree of about 5,000 records over levels 2 to 4, to be appended to an
// empty estimate ("DEST") in the same folder.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/level_links.h"
#include "core/record_file.h"
#include "large_estimate.h"
#include "reference/ref_record_form.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"

namespace kv::bench {

constexpr int kDeepest = 4;  // levels 2, 3 and 4 are copied

// The program state of an estimate in `root` made the reference (read in the
// editor's record form: it is the generated estimate's own work set), and an
// empty estimate beside it the destination, as the copy runs.
inline void ConfigureRefCopy(ProgramState& st, const std::filesystem::path& root) {
  st.RefWorkFileBase = st.WorkFileBase;
  st.WorkFileBase = (root / "WORK" / "DEST").string();
  st.CurrentLevel = 1;
  st.RefCurrentLevel = 1;
  st.RefCopyDepth = kDeepest;
  RefRecordFormOfEditor(st);
  for (int l = 1; l <= st.LevelCount; ++l) st.TotalRecordDefaults[l] = std::string(size_t(st.DataLen), ' ');
}

struct CopySource {
  GeneratedEstimate e{"kvrefcopy-bench"};
  std::vector<int> firsts;  // breakdowns of the level-1 rows copied
  long records = 0;         // records of the subtree

  CopySource() {
    ProgramState& st = e.st;
    ConfigureRefCopy(st, e.root);
    // Level-1 rows with breakdowns until the subtree holds about 5,000 records.
    std::vector<LevelLinks> links(kDeepest + 1);
    for (int l = 1; l <= kDeepest; ++l) {
      RecordFile f(LevelFilePath(st, st.RefWorkFileBase, l), st.DataLen, RecordFileMode::ReadOnly);
      if (LevelLinksRead(FileRecords(f), true, links[size_t(l)])) std::abort();
    }
    std::function<long(int, int)> size = [&](int level, int first) {
      std::vector<int> chain;
      if (links[size_t(level)].Walk(first, links[size_t(level)].Count(), chain)) std::abort();
      long n = static_cast<long>(chain.size());
      if (level < kDeepest)
        for (int r : chain)
          if (links[size_t(level)].Child(r) > 0) n += size(level + 1, links[size_t(level)].Child(r));
      return n;
    };
    for (int r = 1; r <= links[1].Count() && records < 5000; ++r) {
      const int c = links[1].Child(r);
      if (c < 1) continue;
      firsts.push_back(c);
      records += size(2, c);
    }
  }

  void EmptyDestination() {
    for (int l = 1; l <= e.st.LevelCount; ++l) {
      std::error_code ec;
      std::filesystem::remove(LevelFilePath(e.st, e.st.WorkFileBase, l), ec);
    }
  }
};

}  // namespace kv::bench
