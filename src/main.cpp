// The editor's entry point: the toolkit, the UI seam with every window of the
// program, the program state, the start-up, then the main window's events
// until the shut-down ends the program.
#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_shutdown.h"
#include "app/program_entry.h"
#include "app/startup_steps.h"
#include "app/windows/program_wiring.h"
#include "core/kept_memory.h"
#include "platform/crash_report.h"
#include "platform/instance_lock.h"
#include "platform/qt/banded_style.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "state/number_chars.h"
#include "state/program_state.h"

int main(int argc, char** argv) {
  // Freed memory kept for the next command, new memory in large pages: no
  // command's speed hangs on what a page fault costs on this machine.
  kv::KeepProcessMemory();
  QApplication app(argc, argv);
  // The program ends through the shut-down (or an end of the start-up), never
  // because a window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt spreads large fills of its drawing over a pool of threads; the
  // program draws plain cells, and starting and waking a thread for them
  // costs more than it saves. One helper thread, and the application's style
  // drawing its toolbars and scroll bars in bands that need none.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QApplication::setStyle(new kv::BandedStyle(QApplication::style()->name()));
  // Qt's own dialogs and buttons speak the program's language.
  kv::LoadQtTranslations(app);

  kv::StartupContext ctx;
  ctx.ProgramFolder = kv::FromQ(QCoreApplication::applicationDirPath());
  ctx.ProgramFile = kv::FromQ(QCoreApplication::applicationFilePath());
  // A fatal signal from here on leaves its backtrace on the standard error
  // and in a report in the program folder, which the next start tells of.
  kv::CrashReportInstall(ctx.ProgramFolder);
  // The whole text after the program's name is one path: arguments split at
  // blanks by the shell are joined again.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) ctx.CommandLine += ' ';
    ctx.CommandLine += argv[i];
  }

  kv::QtUi ui;
  kv::ProgramState st(ui);
  kv::ProgramServices services(ui, st);
  kv::InstanceLock instance;
  ctx.Instance = &instance;
  kv::InstanceLock folderInstance(kv::ProgramFolderLockPath(ctx.ProgramFolder), true);
  ctx.FolderInstance = &folderInstance;

  const kv::ShutdownSteps shutdown = kv::ProgramShutdownSteps(ui);
  kv::RegisterProgramWindows(ui, st, ctx.ProgramFolder, kv::ProgramEditorHooks(ui, st, shutdown));

  kv::Main(st, ctx, kv::ProgramStartupSteps(ui));

  // KORVANE_EXIT_WHEN_SHOWN=1 (for timing a start): the program leaves as soon
  // as the shown main window has been painted, without the shut-down and
  // without taking its windows down.
  const char* exitWhenShown = std::getenv("KORVANE_EXIT_WHEN_SHOWN");
  if (exitWhenShown != nullptr && std::string(exitWhenShown) == "1")
    QTimer::singleShot(0, &app, [] {
      std::fflush(nullptr);
      std::_Exit(0);
    });
  return app.exec();
}
