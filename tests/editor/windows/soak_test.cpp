// The random estimator: the whole program on a copy of the sample estimate,
// played by a random estimator for a bounded number of steps, with every
// amount, total, chain and file checked after each step (soak_*.cpp). A
// violation prints the seed, the step and the last actions; scripts/soak.sh
// runs it long over many seeds.
//
// Replaying and cutting a run down (environment):
//   KORVANE_SOAK_SEED, KORVANE_SOAK_STEPS  the run: a violation at step n of
//       seed s comes back with these two
//   KORVANE_SOAK_TRACE=1        every action as it runs, with its time
//   KORVANE_SOAK_DUMP=1         the sheet on screen and in memory at a violation
//   KORVANE_SOAK_DUMP_ACTS=n    that before every action from step n on
//   KORVANE_SOAK_TREE_FROM=n    the sheets of the level files after every step from n on
//   KORVANE_SOAK_KEEP=1         the run's folder is kept (its path is printed)
//   KORVANE_SOAK_REPORT=file    the summary line and the reports appended to it
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "editor/windows/soak_support.h"

namespace kv::soak {
namespace {

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

#ifdef KORVANE_SOAK_SANITIZED
constexpr long kDefaultSteps = 1000;
#else
constexpr long kDefaultSteps = 3000;
#endif

TEST(Soak, RandomEstimator) {
  RunSettings settings;
  settings.seed = std::uint64_t(EnvLong("KORVANE_SOAK_SEED", 1));
  settings.steps = EnvLong("KORVANE_SOAK_STEPS", kDefaultSteps);
  settings.trace = EnvLong("KORVANE_SOAK_TRACE", 0) != 0;
  const RunResult r = RunSoak(settings);
  long violations = 0;
  for (const auto& [kind, n] : r.violations) violations += n;
  std::ostringstream line;
  line << "seed " << settings.seed << " steps " << r.steps << " checks " << r.checks << " sessions " << r.sessions
       << " violations " << violations;
  for (const auto& [kind, n] : r.violations) line << " " << kind << "=" << n;
  line << " |";
  for (const auto& [kind, n] : r.checksByKind) line << " " << kind << ":" << n;
  std::cout << line.str() << "\n";
  if (const char* report = std::getenv("KORVANE_SOAK_REPORT"); report && *report) {
    std::ofstream out(report, std::ios::app);
    out << line.str() << "\n";
    for (const std::string& rep : r.reports) out << rep;
    for (const auto& [text, n] : r.boxes) out << "box\t" << n << "\t" << text << "\n";
  }
  for (const std::string& rep : r.reports) ADD_FAILURE() << rep;
  EXPECT_EQ(violations, 0);
  EXPECT_EQ(r.steps, settings.steps);
}

}  // namespace
}  // namespace kv::soak
