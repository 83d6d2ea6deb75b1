#pragma once
// Running a program as a child and waiting for its end, for the shell
// escape. The child gets the environment, the terminal and the standard
// files of the editor, every signal as its default has it and none blocked;
// when the terminal is given, the child runs as its foreground job, so the
// terminal's signal keys reach the child and not the editor.
#include <functional>
#include <string>

namespace zek {

enum class ChildRun {
  kRan,          // the program ran and has ended (or was told to end, below)
  kCouldNotRun,  // no program of that name could be started
};

// Runs `program` without arguments and waits for it. `terminal` is the
// descriptor of the controlling terminal to hand to the child's process
// group for its run and take back afterwards, or -1 to leave the terminal
// alone. `giveUp` is asked whenever a signal interrupts the wait: when it
// says yes, the child's process group is sent SIGHUP and the wait ends
// without it, so that the editor can reach its end in time. A child that
// stops is continued: nobody else could.
ChildRun RunChildProgram(const std::string& program, int terminal,
                         const std::function<bool()>& giveUp);

}  // namespace zek
