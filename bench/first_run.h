#pragma once
// Commands run once in a fresh process, as the user meets them after
// starting the editor and opening an estimate: first_run_bench.cpp writes
// the estimate and starts korvane_first_run (first_run_main.cpp) for each
// run, which opens it with the same settings.
#include <string>

#include "large_estimate.h"
#include "search_estimate.h"

namespace kv::bench {

// The estimate of `command` at `size` times 100,000 records: "recalc" and
// "plain" the calculating layout without amounts (every record changes),
// "search" the search's, otherwise the default.
inline LargeEstimateSpec FirstRunSpec(const std::string& command, int size) {
  if (command == "search") return SearchSpec(size);
  LargeEstimateSpec spec;
  spec.targetRecords *= size;
  spec.calculating = command == "recalc" || command == "plain";
  return spec;
}

}  // namespace kv::bench
