#pragma once
// The estimate the text search benchmarks search: bench/large_estimate.h's
// 100,000 records in 8 levels (twice and four times that at sizes 2 and 4;
// 512-byte records, hexadecimal links), with one Japanese name planted in the
// name column of about 500 rows spread over all levels at every size, and
// the rows the search walks written as text for grep.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/level_links.h"
#include "large_estimate.h"
#include "platform/codepage.h"

namespace kv::bench {

inline const std::string kName = "鉄骨階段手摺";

// The estimate at `size`: the name planted in about 500 rows at every size.
inline LargeEstimateSpec SearchSpec(int size) {
  LargeEstimateSpec spec;
  spec.targetRecords *= size;
  spec.plantedName = kv::ToSjis(kName);
  spec.plantEvery = 180 * size;
  return spec;
}

// The program state's search settings: the name column, its caption.
inline void SearchSettings(ProgramState& st) {
  st.CurrentCol = 1;  // the name column
  st.CaptionColmun1 = 1;
}

struct SearchEstimate {
  kv::bench::ScratchFolder scratch{"kvsearch-bench"};
  kv::bench::QuietUi ui;
  kv::ProgramState st{ui};
  kv::bench::LargeEstimateSpec spec = SearchSpec(1);
  std::filesystem::path text;  // every row the search walks, one decoded record a line
  int rowsWalked = 0;

  explicit SearchEstimate(int size = 1) {
    spec.targetRecords *= size;
    spec.plantedName = kv::ToSjis(kName);
    spec.plantEvery = 180 * size;  // about 500 hits at every size
    kv::bench::ConfigureLargeEstimate(st, scratch.path(), spec);
    kv::bench::WriteLargeEstimate(st, spec);
    st.CurrentCol = 1;  // the name column
    st.CaptionColmun1 = 1;
    WriteText();
  }

  // The rows in the order the search walks them (level 1 in record order,
  // each breakdown under its row), closing records left out, each decoded to
  // UTF-8 on a line of its own.
  void WriteText() {
    std::vector<std::string> files(size_t(st.LevelCount) + 1);
    std::vector<kv::LevelLinks> links(size_t(st.LevelCount) + 1);
    for (int l = 1; l <= st.LevelCount; ++l) {
      std::error_code ec;
      files[size_t(l)] = *kv::fs::ReadFileBytes(st.WorkFileBase + st.LevelExt[l], ec);
      if (links[size_t(l)].Read(files[size_t(l)], st.DataLen, true)) std::abort();
    }
    std::string out;
    const size_t len = size_t(st.DataLen);
    auto walk = [&](auto& self, int level, const std::vector<int>& chain) -> void {
      for (int n : chain) {
        const std::string_view rec = std::string_view(files[size_t(level)]).substr(size_t(n - 1) * len, len);
        if (rec[2] == 'G') continue;
        ++rowsWalked;
        std::string line = kv::FromSjis(rec);
        for (char& c : line)
          if (c == '\r' || c == '\n') c = ' ';
        out += line;
        out += '\n';
        const int child = links[size_t(level)].Child(n);
        if (child == kv::kNoRecord || level >= st.LevelCount) continue;
        std::vector<int> below;
        if (links[size_t(level) + 1].Walk(child, 1001, below)) std::abort();
        self(self, level + 1, below);
      }
    };
    std::vector<int> top;
    for (int n = 1; n <= links[1].Count(); ++n) top.push_back(n);
    walk(walk, 1, top);
    text = scratch.path() / "rows.txt";
    std::ofstream(text, std::ios::binary) << out;
  }
};

}  // namespace kv::bench
