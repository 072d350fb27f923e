/*
 * Writes the files a test print needs and runs the print program on them, then removes the two
 * TESTPRN data files whether or not the writing or the program succeeded. The printer ini keys are
 * written first, then a copy of the work file's layout, a one-record data file and the job file. A
 * write that fails is reported through JobFileFault and stops the writing, so the print program
 * runs only when every file was written.
 */
#include "print/test_print.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/fs.h"
#include "print/job_file.h"
#include "print/kvsystem_ini.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "print/print_job.h"
#include "state/layout_file.h"
#include "state/program_state.h"

namespace kv {
namespace {

// Writes the test print's files; false after the message when one cannot
// be written.
bool TestFilesWrite(ProgramState& st, int form, const DetailNumbers& numbers) {
  std::error_code ec;
  // `form` must be a valid index into PrintFormSections; operator[] does not check it.
  const std::string& key = st.PrintFormSections[static_cast<size_t>(form)];
  std::vector<IniKey> keys;
  // A form without a name has no key to hold its numbers.
  if (!key.empty()) {
    keys = {{"印刷桁数", key, std::to_string(numbers.columns)},
            {"印刷件数", key, std::to_string(numbers.rows)},
            {"左マージン", key, std::to_string(numbers.leftMargin)},
            {"上マージン", key, std::to_string(numbers.topMargin)}};
  }
  if (!KvSystemIniWrite(st, PrinterIniPath(st), RecordPrintSections(st), keys, "", ec)) {
    JobFileFault(st, st.AppPath + "/" + std::string(kKvSystemIniName), ec.message());
    return false;
  }
  const std::string layout = LayoutFilePath(st, st.WorkFileBase);
  const std::optional<std::string> layoutBytes = fs::ReadFileBytes(fs::ResolveNoCase(layout), ec);
  if (!layoutBytes) {
    JobFileFault(st, layout, ec.message());
    return false;
  }
  // The files are written in this order and the loop stops at the first failure, so the job file,
  // written last, exists only when both data files were written.
  const std::string files[3][2] = {
      {st.AppPath + "/TESTPRN.Y$", *layoutBytes},
      {st.AppPath + "/TESTPRN.Y1", TestPrintRecord(st.DataLen)},
      {st.AppPath + "/" + std::string(kJobFileName),
       MpInfoTestText({CurrentPrinter(st), st.AppPath, form, st.SystemKind})}};
  for (const auto& [path, bytes] : files) {
    if (!JobFileWrite(path, bytes, ec)) {
      JobFileFault(st, path, ec.message());
      return false;
    }
  }
  return true;
}

}  // namespace

// The record is DataLen characters, or 11 when DataLen is shorter, so the writes at offsets 2 to
// 10 always fit. For example, DataLen 8 gives 11 characters: two blanks, 'G', then " -99" twice.
std::string TestPrintRecord(int dataLen) {
  std::string record(static_cast<size_t>(std::max(dataLen, 11)), ' ');
  record[2] = 'G';
  record.replace(3, 4, " -99");
  record.replace(7, 4, " -99");
  return record;
}

void TestPrint(ProgramState& st, int form, const DetailNumbers& numbers) {
  // JobProgramRun's result is not needed: the clean-up below runs in every case.
  if (TestFilesWrite(st, form, numbers)) JobProgramRun(st, kPrintProgram, "印刷プログラム");
  std::error_code ec;
  // The error code keeps a file that was never written from throwing.
  std::filesystem::remove(st.AppPath + "/TESTPRN.Y1", ec);
  std::filesystem::remove(st.AppPath + "/TESTPRN.Y$", ec);
}

}  // namespace kv
