#pragma once
// The recovery file: what a run that ends without a word (killed, the power
// gone) leaves of its unsaved changes, so that the next run on the file can
// bring them back. It holds what identifies the edited file as it was on
// disk, the history of changes (text/history.h) copied as it grows, and
// where the history stood; a later run replays the steps onto the file as
// loaded.
//
// Layout, numbers little-endian:
//   magic "ZEKRECV\n" | version (4) | header length (4) | header | CRC-32 (4)
//   then entries: kind (4) | payload length (4) | payload | CRC-32 (4)
// The header: pid (4), process start time (8), device (8), inode (8), size
// (8), modification time in ns (8), whether the file existed (1), its form
// (line end, encoding, final Ctrl-Z, final line end: 1 each), the history
// position of the text as on disk (8), the absolute path (length 4, bytes).
// An entry of history bytes: the position (8), then the history file's bytes
// from there to its end as it then was. A mark: where the history stood
// (done 8, end 8). Each CRC
// covers what comes before it in its header or entry, so a changed byte is
// found; the file ends with a mark.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "platform/process_facts.h"
#include "text/file_form.h"

namespace zek {

inline constexpr char kRecoveryMagic[8] = {'Z', 'E', 'K', 'R', 'E', 'C', 'V', '\n'};
inline constexpr std::uint32_t kRecoveryVersion = 1;
// A recovery file larger than this is not read (a history of a session is
// far smaller): it is refused as damaged.
inline constexpr std::int64_t kLargestRecoveryFile = std::int64_t{256} << 20;

enum class RecoveryEntry : std::uint32_t { kHistoryBytes = 1, kMark = 2 };

// The edited file as the run found it, and the run.
struct RecoveredFile {
  RunMark run;
  std::string path;  // absolute
  bool existed = false;
  FileIdentity identity;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  FileForm form;
  bool finalLineEnd = true;
  // Where in the history the text is the file on disk.
  std::int64_t base = 0;
  friend bool operator==(const RecoveredFile&, const RecoveredFile&) = default;
};

// A recovery file read back whole.
struct RecoveryImage {
  RecoveredFile file;
  std::vector<std::uint8_t> history;  // the history file's bytes, its header too
  std::int64_t done = 0;
};

// Why a recovery file is not taken up.
enum class RecoveryRefusal : std::uint8_t {
  kNone,
  kMissing,
  kLink,
  kNotRegular,
  kAnotherUsers,
  kOpenToOthers,  // its group or everyone may read or write it
  kNotRecoveryFile,
  kOtherVersion,
  kDamaged,  // truncated, a byte changed, or not a history that holds together
  kUnreadable,
};

struct RecoveryRead {
  RecoveryRefusal refusal = RecoveryRefusal::kNone;
  RecoveryImage image;
};
RecoveryRead ReadRecoveryFile(FileService& files, const std::string& name);

// The name of the recovery file of the file at `absolutePath`, in
// `directory`: a hash of the path, so that each edited file has its own.
std::string RecoveryFileName(const std::string& directory, const std::string& absolutePath);

// The bytes that begin a recovery file, and the entries appended to it.
std::vector<std::uint8_t> RecoveryHeader(const RecoveredFile& file);
std::vector<std::uint8_t> HistoryBytesEntry(std::int64_t at, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> MarkEntry(std::int64_t done, std::int64_t end);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace zek
