#pragma once
// The emergency file: when the editor ends without the user's leave (a
// signal asks it to end, the terminal goes away, the temporary files fail)
// the text that can still be read is written beside the edited file, in the
// form saving writes, so that no edit is lost. A text with no edits since it
// was loaded or saved needs none: the file on disk holds it.
#include <string>
#include <string_view>
#include <vector>

#include "files/save_blocks.h"
#include "platform/file_service.h"

namespace zek {

struct Document;
struct Screen;
class Platform;

// Numbered names tried after NAME.save: NAME.save.1 to NAME.save.99.
inline constexpr int kEmergencyNumbers = 99;

struct EmergencyOutcome {
  enum class Kind {
    kNotNeeded,    // the text had no unsaved edits
    kSaved,        // all of it is in `name`
    kPartlySaved,  // what could be read is in `name`; a temporary file failed
    kFailed,       // no file could be made or written; nothing was left behind
  };
  Kind kind = Kind::kNotNeeded;
  std::string name;
};

// The names an emergency file may take, in order: NAME.save, NAME.save.1
// and so on beside the edited file, then the same with ZEK in the
// current (start-up) directory, which is all there is for a text without a
// name.
std::vector<std::string> EmergencyNames(std::string_view fileName);

// Start-up's notice that NAME.save, the first name an emergency copy takes,
// is newer than the file loaded: an end the user did not choose left edits
// there. The name goes between the two texts.
inline constexpr char kNewerCopyNotice[] = "\x1b[1mNOTE:\x1b[0m $";
inline constexpr char kNewerCopyNoticeEnd[] = " is newer than the file.$";

// The emergency copy's first name beside `fileName` (NAME.save); empty for
// a text without a name.
std::string FirstEmergencyName(std::string_view fileName);
// Whether that copy is a regular file modified after `file`, the loaded
// file as it was read. Only looks: nothing on disk changes.
bool EmergencyCopyIsNewer(FileService& files, std::string_view fileName, const FileStatus& file);

// Writes the emergency file when the text has unsaved edits; at most once
// in a run. The file is created new (never over an existing file, never
// through a link). An open line is closed first.
EmergencyOutcome SaveEmergencyCopy(Document& document, Screen& screen, SaveReserve& saveReserve,
                                   Platform& platform);

// What to tell on standard error: "the text was saved in NAME.save" and
// the like.
std::string EmergencyNote(const EmergencyOutcome& outcome);

// The whole text, in its form, into a new file `name` (created exclusively,
// never over a file); false, with nothing left, when it cannot be written
// whole.
bool WriteTextToNewFile(Document& document, Screen& screen, SaveReserve& saveReserve,
                        const std::string& name);

}  // namespace zek
