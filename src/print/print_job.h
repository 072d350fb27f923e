#pragma once
// The print job: what the print dialog's print button runs once its checks
// have passed. The editor and the open tool windows are minimised and
// `PrintRunning` set; a changed print form and company name are saved (with
// the page numbers written again for the form); the two job files are
// written; the dialog is closed; the image program (when asked) and the
// print program run and are waited for; then everything is put back and the
// editor has the focus again. A job file that cannot be written, or a program
// that cannot be started, is reported (title "印刷") and the windows are put
// back all the same.
#include <functional>
#include <string>
#include <string_view>

#include "print/job_file.h"

namespace kv {

struct ProgramState;
class P1SetUpForm;

inline constexpr std::string_view kPrintProgram = "DOZUR3.exe";
inline constexpr std::string_view kImageProgram = "pixOut.exe";

// How long a program asked to stop may take before it is ended.
inline constexpr int kPrintStopGraceMs = 2000;

struct ProgramRun;

// The command line of a program of the program folder with the job file:
// "<AppPath>/DOZUR3.exe MP_INFO.DAT", the program's path in double quotes
// when it holds a blank.
std::string JobCommandLine(const std::string& appPath, std::string_view program);

// The message a job program wrote about its failure: on its standard error
// it begins a line with "<program>: ", and the rest of the output is the
// message (possibly several lines). "" when there is none.
std::string JobProgramMessage(std::string_view errorOutput, std::string_view program);

// The report of a job program that ended with a failure: "印刷は完了しません
// でした。" (for the image program "オブジェクトの画像は出力されませんでした。")
// LF the program's own message, or, without one, how it ended:
// "<what> [ <path> ] が終了コード n で終わりました。" or "... が強制終了されま
// した。(シグナル n)".
std::string JobFailureText(std::string_view program, std::string_view what, const std::string& path,
                           const ProgramRun& run);

// Runs the program with the job file and waits for it; its process id is
// `PrintProgramPid` meanwhile. The program shows no message of its own
// (KV_PRINT_QUIET): one that cannot be started is reported, "<what> [ <path>
// ] を起動できません。" LF the reason, one that ends with a failure by
// JobFailureText (title "印刷"). True when it ran and succeeded; false
// without a word when the user stopped it (`PrintStopped`).
bool JobProgramRun(ProgramState& st, std::string_view program, std::string_view what);

// The editor window restored while a print job runs a program: asks
// "印刷を中止しますか？" (Yes/No, title "印刷"). Yes ends the program
// (StopProcess, `PrintStopped` when it still ran) and clears `PrintRunning`:
// true, the window stays up. No, or no program running: false, and the
// window goes back down.
bool PrintStopOffer(ProgramState& st);

// Reports a job file that cannot be written: "印刷用のファイル [ <path> ] を
// 書き込めません。" LF the reason (title "印刷").
void JobFileFault(ProgramState& st, const std::string& path, const std::string& reason);

// The job with the dialog's inputs; `closeDialog` unloads the dialog.
void PrintJob(ProgramState& st, const PrintJobInputs& in, const std::function<void()>& closeDialog);

// The job of the print dialog's form (loaded and activated, its controls
// set): its inputs, its unload. Returns after the print program has ended
// and the windows are back.
void PrintJobRun(ProgramState& st, P1SetUpForm& form);

}  // namespace kv
