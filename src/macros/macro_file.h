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

struct Editor;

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
};

// Reads the file into the table. A file of whole slots fills the slots it
// holds and leaves the rest empty; any other file leaves every slot empty.
// The 50th word of every slot is zero afterwards, whatever the file held.
MacroLoad ReadMacroFile(FileService& files, const std::string& path, MacroTable& macros);

enum class MacroSaveOutcome { kSaved, kCannotCreate, kDiskFull };

// Writes the image to a new file beside `name` (beside the file a link there
// leads to) and puts it in place of the old one only once it is complete: a
// failure leaves the old file as it was.
MacroSaveOutcome WriteMacroFile(FileService& files, const std::string& name,
                                const MacroFileImage& bytes);

// The macro file's name in the start-up directory.
std::string MacroFilePath(const Editor& editor);

// Start-up: loads the macro file into the table; the warning to show once
// the first screen stands, or nullptr.
const char* LoadMacros(Editor& editor);

namespace macro_message {
inline constexpr char kWrongSize[] =
    "\x1b[1mWARNING:\x1b[0m MACROS.ZEK is not a macro file; no macros loaded.$";
inline constexpr char kUnreadable[] =
    "\x1b[1mWARNING:\x1b[0m MACROS.ZEK can't be read; no macros loaded.$";
}  // namespace macro_message

}  // namespace zek
