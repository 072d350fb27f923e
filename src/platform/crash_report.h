#pragma once
// What is left behind when the program ends by a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): the signal and a backtrace on the
// standard error and in a report file of the program folder, so that an
// editor that vanished can be acted on; and, at the next start, the report
// not yet told about.
//
// The reports live in the folder CRASH of the program folder, one file a
// crash, named after the start of the run that crashed. Not in WORK: the
// next normal end empties WORK (and a folder left in it would keep WORK
// from going), and the report must stay until somebody reads it.
#include <optional>
#include <string>

namespace kv {

// The folder of the reports in a program folder.
std::string CrashReportFolder(const std::string& programFolder);

// Installs the handler for the fatal signals. From then on such a signal
// writes the signal's name and number, the faulting address, the process
// and a backtrace to the standard error and to a new report file in
// CrashReportFolder(programFolder), leaves a note that the next start is to
// tell of it, and ends the program with the signal's default action (the
// exit status stays that of the signal). Only async-signal-safe calls run
// in the handler; everything it writes is prepared here.
//
// A signal that already has a handler (the sanitizers', a debugger's)
// keeps it: theirs reports better than this one. Returns the signals taken
// over, as a mask of (1 << signal number).
unsigned CrashReportInstall(const std::string& programFolder);

// The report of a crash the program has not yet told of, taken: the note
// goes, so that the next call (the next start) gives nothing. The report
// file itself stays. Empty when there is none.
std::optional<std::string> UntoldCrashReportTake(const std::string& programFolder);

}  // namespace kv
