#pragma once
// The macro file, MACROS.ZEK in the directory the editor was started in: the
// macro table word for word, 2400 bytes, each key code low byte first. There
// is no header and no check value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "macros/macro_table.h"
#include "platform/file_service.h"

namespace zek {

struct Document;
struct StartupPlace;

inline constexpr char kMacroFileName[] = "MACROS.ZEK";
inline constexpr std::size_t kMacroFileSize = MacroTable::kSlots * MacroTable::kWordsPerSlot * 2;
inline constexpr std::size_t kMacroSlotBytes = MacroTable::kWordsPerSlot * 2;

using MacroFileImage = std::array<std::uint8_t, kMacroFileSize>;

MacroFileImage MacroFileBytes(const MacroTable& macros);

enum class MacroLoad {
  kLoaded,
  kNoFile,      // none there: the macros are empty, and nothing is said
  kWrongSize,   // not whole slots, or more than the table
  kUnreadable,  // there, but it cannot be opened or read
  // Not taken up, as another account could have planted it (TrustOf):
  kLink,            // a symbolic link, not followed
  kNotYours,        // another user's file
  kOthersMayWrite,  // the user's, but its group or everyone may write it
};

// Reads the file into the table. A file of whole slots fills the slots it
// holds and leaves the rest empty; any other file leaves every slot empty.
// Only a regular file of the user's (or root's) that no one else may write
// is read at all: a macro plays keys as the user, so a planted one could
// erase or overwrite the user's files.
// The 50th word of every slot is zero afterwards, whatever the file held.
MacroLoad ReadMacroFile(FileService& files, const std::string& path, MacroTable& macros);

enum class MacroSaveOutcome { kSaved, kCannotCreate, kDiskFull };

// Writes the image to a new file beside `name`, created exclusively (never
// through a link, never an existing file), and renames it over the name only
// once it is complete: a failure leaves the old file as it was, and a link
// at the name is replaced by the file, its target left alone.
MacroSaveOutcome WriteMacroFile(FileService& files, const std::string& name,
                                const MacroFileImage& bytes);

// The macro file's name in the start-up directory.
std::string MacroFilePath(const StartupPlace& startup);

// Start-up: loads the macro file into the table; the warning to show once
// the first screen stands, or nullptr.
const char* LoadMacros(Document& document, StartupPlace& startup, MacroTable& macros);

namespace macro_message {
inline constexpr char kWrongSize[] =
    "\x1b[1mWARNING:\x1b[0m MACROS.ZEK is not a macro file; no macros loaded.$";
inline constexpr char kUnreadable[] =
    "\x1b[1mWARNING:\x1b[0m MACROS.ZEK can't be read; no macros loaded.$";
inline constexpr char kLink[] = "\x1b[1mWARNING:\x1b[0m MACROS.ZEK is a link; no macros loaded.$";
inline constexpr char kNotYours[] =
    "\x1b[1mWARNING:\x1b[0m MACROS.ZEK is another user's file; no macros loaded.$";
inline constexpr char kOthersMayWrite[] =
    "\x1b[1mWARNING:\x1b[0m Others may change MACROS.ZEK; no macros loaded.$";
}  // namespace macro_message

}  // namespace zek
