#pragma once
// INTERRUPT: the command interpreter runs while the edit waits. The editor
// lets go of its files, its swap segment and the terminal for the run, and
// takes them back afterwards, every piece of its state as it was.
#include <array>
#include <cstdint>

#include "files/save_blocks.h"
#include "shell/held_files.h"

namespace zek {

struct Document;
struct Screen;
struct StartupPlace;
struct DiskBuffers;
class Platform;

// Where each temporary file stood when it was closed.
struct ClosedTempFiles {
  std::array<std::int64_t, 3> positions{};
};

// The command.
void ShellEscape(Document& document, Screen& screen, StartupPlace& startup, DiskBuffers& buffers,
                 SaveReserve& saveReserve, HeldFilesList& heldFiles, Platform& platform);

// Around the interpreter's run: the temporary files (and the disk buffers,
// through Editor::heldFiles) closed with their positions remembered, then
// opened again by their names in the start-up directory (or their whole
// paths in a fallback directory) at those positions. The second ends the editor when a temporary
// file cannot be had back; a disk buffer that cannot is dropped instead (ReopenBufferFiles).
ClosedTempFiles CloseFilesForShell(Document& document, DiskBuffers& buffers,
                                   HeldFilesList& heldFiles);
void ReopenFilesAfterShell(Document& document, Screen& screen, StartupPlace& startup,
                           DiskBuffers& buffers, SaveReserve& saveReserve, HeldFilesList& heldFiles,
                           Platform& platform, const ClosedTempFiles& closed);

namespace shell_message {
// The interpreter is the program SHELL names, else /bin/sh.
inline constexpr char kDefaultShell[] = "/bin/sh";
inline constexpr char kActive[] = "\x1b[7m\x1b[1mZEK Active\x1b[0m$";
inline constexpr char kHowToReturn[] = "(Type exit to return)$";
inline constexpr char kCantExecute[] = "\x1b[1mSORRY!\x1b[0m Can't execute /bin/sh.$";
inline constexpr char kPressAnyKey[] = "\x1b[1mPress any key to continue.\x1b[0m$";
inline constexpr char kCantReopen[] =
    "\x1b[1mSORRY!\x1b[0m Couldn't re-open the temporary files.\x1b[0m\x85$";
inline constexpr char kMemoryTrashed[] = "\x1b[1mSORRY!\x1b[0m Memory trashed. Can't continue.$";
}  // namespace shell_message

}  // namespace zek
