// zek: a full-screen function-key text editor for terminals.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/editor.h"
#include "app/key_lists.h"
#include "app/lifecycle.h"
#include "app/startup.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "files/load_file.h"
#include "platform/file_service.h"
#include "platform/terminal_session.h"

namespace {

// Hands back 1, the exit status for failure, so a caller can report and leave in a single return.
int Fail(const std::string& message) {
  std::fprintf(stderr, "zek: %s\n", message.c_str());
  return 1;
}

// Options act as they are met, left to right, while the count of names is checked only after the
// loop: `zek a b --help` still prints the usage and returns 0.
int Run(int argc, char** argv) {
  std::string fileName;
  bool namesOnly = false;
  int names = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Only the first "--" is swallowed; whatever follows is a name, so `zek -- -x` edits "-x".
    if (!namesOnly && std::strcmp(arg, "--") == 0) {
      namesOnly = true;
    } else if (!namesOnly && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      std::fputs(zek::UsageText().c_str(), stdout);
      return 0;
    } else if (!namesOnly && std::strcmp(arg, "--version") == 0) {
      std::printf("zek %s\n", ZEK_VERSION);
      return 0;
    } else if (!namesOnly && arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" passes this test and is taken as a file name.
      return Fail(std::string("unknown option '") + arg + "' (try zek --help)");
    } else {
      fileName = arg;
      ++names;
    }
  }
  if (names > 1) return Fail("only one file can be edited at a time (try zek --help)");

  // Before anything is created or read, and before the terminal is taken.
  auto files = zek::MakePosixFileService();
  if (!fileName.empty()) {
    if (auto reason = zek::NotEditableReason(*files, fileName)) {
      return Fail(fileName + ": " + *reason);
    }
  }

  if (auto problem = zek::TerminalSession::CheckTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    return Fail(*problem);
  }

  // Declared ahead of the host screen, whose writer holds a reference to it: locals go in reverse
  // order, so the session outlives that writer.
  zek::TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  zek::HostScreen host([&session](std::string_view bytes) { session.Write(bytes); },
                       zek::TerminalSession::LocaleIsUtf8());
  auto [rows, cols] = session.HostSize();
  host.SetSize(rows, cols);
  zek::Console console(session, host);
  auto editor = std::make_unique<zek::Editor>(session, console, *files);
  editor->startupName = fileName;
  // The lambda refers to the local `editor`, so the hook may run only while that pointer still
  // holds the editor.
  console.SetWakeHook([&editor] { zek::HandleSignals(*editor); });

  session.Begin();
  zek::RunEditor(*editor);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the first allocation: one that fails where the editor cannot
  // answer it still ends with a message, the terminal back and nothing left.
  zek::TerminalSession::InstallLastResort();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Unwinding has already destroyed Run's locals, the session last, so this call has no session
    // object to work with.
    zek::TerminalSession::EndForWantOfMemory();
  }
}
