/*
 * Builds and reads back the byte stream from which a later run can recover unsaved edits. The
 * writing half returns byte vectors and does no file access: RecoveryHeader makes the start, then
 * HistoryBytesEntry and MarkEntry make records to append, each closed by a CRC. ReadRecoveryFile
 * goes the other way: it judges the file, loads it into memory, and replays the records in order
 * into one history image. Writer and reader share no layout description, so a field changed in one
 * must be changed at the same place in the other.
 */
#include "files/recovery_file.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "text/history.h"

namespace zek {
namespace {

// Each entry is the CRC of one byte value, worked out bit by bit in reflected order: 128 is
// shifted down to 1 in seven steps, and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr std::size_t kEntryHead = 8;  // kind, payload length
// The largest header: its numbers and a path of at most 64 KB.
constexpr std::uint32_t kLargestHeader = 0x10100;

// Low byte first: 0x0102 in width 2 gives 02 01. Bits above the width are dropped silently.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads little-endian numbers, never past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Get(std::size_t width) {
    // Compared with what is left, since at_ + width could wrap round for a huge count; at_ never
    // passes the size, so the subtraction cannot. A failed read leaves at_ in place and ok_ false
    // for good, so callers may read many fields and test ok() once.
    if (width > bytes_.size() - at_) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    // Widened before the shift, because a shift of 32 or more would overflow an int.
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return value;
  }
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    // A view, not a copy: it is valid only while the bytes under the reader live.
    const auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void PutCrc(std::vector<std::uint8_t>& out, std::size_t from) {
  Put(out, Crc32(std::span<const std::uint8_t>(out).subspan(from)), 4);
}

// The CRC covers kind and length as well as payload. A mark, with 16 bytes of payload, comes to 8
// + 16 + 4 = 28 bytes.
std::vector<std::uint8_t> Entry(RecoveryEntry kind, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out;
  out.reserve(payload.size() + kEntryHead + 4);
  Put(out, static_cast<std::uint32_t>(kind), 4);
  Put(out, payload.size(), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  PutCrc(out, 0);
  return out;
}

// Reads the fields in the order RecoveryHeader puts them: 61 fixed bytes, then the path. Bytes
// left over refuse the header as surely as missing ones.
bool ReadHeader(std::span<const std::uint8_t> payload, RecoveredFile& file) {
  Reader in(payload);
  file.run.pid = static_cast<std::uint32_t>(in.Get(4));
  file.run.startTime = in.Get(8);
  file.identity.device = in.Get(8);
  file.identity.inode = in.Get(8);
  file.size = static_cast<std::int64_t>(in.Get(8));
  file.modifiedNanoseconds = static_cast<std::int64_t>(in.Get(8));
  file.existed = in.Get(1) != 0;
  const auto lineEnd = in.Get(1);
  const auto encoding = in.Get(1);
  // Checked before the casts, so that no unknown value enters the enums. A number cut short reads
  // as 0 and passes here; ok() catches it at the end.
  if (lineEnd > 1 || encoding > 1) return false;
  file.form.lineEnd = static_cast<LineEndForm>(lineEnd);
  file.form.encoding = static_cast<TextEncoding>(encoding);
  file.form.endsWithCtrlZ = in.Get(1) != 0;
  file.finalLineEnd = in.Get(1) != 0;
  file.base = static_cast<std::int64_t>(in.Get(8));
  const auto pathLength = static_cast<std::size_t>(in.Get(4));
  const auto path = in.Take(pathLength);
  file.path.assign(path.begin(), path.end());
  return in.ok() && in.atEnd() && !file.path.empty();
}

bool ReadMark(std::span<const std::uint8_t> payload, RecoveryImage& image, std::int64_t& end) {
  Reader in(payload);
  image.done = static_cast<std::int64_t>(in.Get(8));
  end = static_cast<std::int64_t>(in.Get(8));
  return in.ok() && in.atEnd();
}

// The entries after the header, into the image; false when one is cut
// short, changed, of no known kind, or out of place.
bool ReadEntries(Reader& in, RecoveryImage& image) {
  // True only while the latest entry is a mark. History bytes with no mark after them, or no
  // entries at all, refuse the file.
  bool marked = false;
  std::int64_t end = 0;
  while (!in.atEnd()) {
    const auto head = in.Take(kEntryHead);
    Reader headIn(head);
    const auto kind = static_cast<std::uint32_t>(headIn.Get(4));
    const auto length = static_cast<std::size_t>(headIn.Get(4));
    const auto payload = in.Take(length);
    const auto crc = static_cast<std::uint32_t>(in.Get(4));
    // One test serves all three reads above: after a failed one the values are zeros or empty, and
    // must not be used.
    if (!in.ok()) return false;
    std::vector<std::uint8_t> covered(head.begin(), head.end());
    covered.insert(covered.end(), payload.begin(), payload.end());
    if (Crc32(covered) != crc) return false;
    if (kind == static_cast<std::uint32_t>(RecoveryEntry::kHistoryBytes)) {
      Reader bytesIn(payload);
      const auto at = bytesIn.Get(8);
      // A position inside the history replaces its tail, one at its end appends, and one beyond
      // would leave a gap. With 100 bytes held, 50 bytes at 60 cut it to 60 and make it 110.
      if (!bytesIn.ok() || at > image.history.size()) return false;
      image.history.resize(static_cast<std::size_t>(at));
      image.history.insert(image.history.end(), payload.begin() + 8, payload.end());
      marked = false;
    } else if (kind == static_cast<std::uint32_t>(RecoveryEntry::kMark)) {
      if (!ReadMark(payload, image, end)) return false;
      // Ties the mark to the bytes before it: in that example only an end of 110 is accepted.
      if (end != static_cast<std::int64_t>(image.history.size())) return false;
      marked = true;
    } else {
      return false;
    }
  }
  if (!marked) return false;
  // The size is tested first, so that the comparison of the magic stays inside the vector.
  const auto size = static_cast<std::int64_t>(image.history.size());
  // The history begins with its own header, and the positions lie in it.
  return size >= kHistoryHeaderSize &&
         std::memcmp(image.history.data(), kHistoryMagic, sizeof kHistoryMagic) == 0 &&
         image.done >= kHistoryHeaderSize && image.done <= size &&
         image.file.base >= kHistoryHeaderSize && image.file.base <= size;
}

}  // namespace

// The register starts with all bits set and is inverted at the end; empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string RecoveryFileName(const std::string& directory, const std::string& absolutePath) {
  // FNV-1a, 64 bits: a name per path; the header says whose it is.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : absolutePath) {
    // Through unsigned char, so that a byte above 0x7F hashes alike whether char is signed or not.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "zek-%016llx.recovery", static_cast<unsigned long long>(hash));
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::vector<std::uint8_t> RecoveryHeader(const RecoveredFile& file) {
  std::vector<std::uint8_t> payload;
  Put(payload, file.run.pid, 4);
  Put(payload, file.run.startTime, 8);
  Put(payload, file.identity.device, 8);
  Put(payload, file.identity.inode, 8);
  Put(payload, static_cast<std::uint64_t>(file.size), 8);
  Put(payload, static_cast<std::uint64_t>(file.modifiedNanoseconds), 8);
  Put(payload, file.existed ? 1 : 0, 1);
  Put(payload, static_cast<std::uint8_t>(file.form.lineEnd), 1);
  Put(payload, static_cast<std::uint8_t>(file.form.encoding), 1);
  Put(payload, file.form.endsWithCtrlZ ? 1 : 0, 1);
  Put(payload, file.finalLineEnd ? 1 : 0, 1);
  Put(payload, static_cast<std::uint64_t>(file.base), 8);
  Put(payload, file.path.size(), 4);
  payload.insert(payload.end(), file.path.begin(), file.path.end());
  // The CRC here covers the payload alone, not magic, version or length. A path of 4 bytes makes a
  // payload of 65 and 85 bytes in all.
  std::vector<std::uint8_t> out(std::begin(kRecoveryMagic), std::end(kRecoveryMagic));
  Put(out, kRecoveryVersion, 4);
  Put(out, payload.size(), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  Put(out, Crc32(payload), 4);
  return out;
}

std::vector<std::uint8_t> HistoryBytesEntry(std::int64_t at, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> payload;
  payload.reserve(bytes.size() + 8);
  Put(payload, static_cast<std::uint64_t>(at), 8);
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  return Entry(RecoveryEntry::kHistoryBytes, payload);
}

// Must follow the history bytes it counts: ReadEntries refuses a mark whose `end` differs from the
// length gathered so far.
std::vector<std::uint8_t> MarkEntry(std::int64_t done, std::int64_t end) {
  std::vector<std::uint8_t> payload;
  Put(payload, static_cast<std::uint64_t>(done), 8);
  Put(payload, static_cast<std::uint64_t>(end), 8);
  return Entry(RecoveryEntry::kMark, payload);
}

RecoveryRead ReadRecoveryFile(FileService& files, const std::string& name) {
  RecoveryRead read;
  const FileStatus named = files.StatusOfName(name);
  if (!named.exists()) {
    read.refusal = RecoveryRefusal::kMissing;
    return read;
  }
  if (named.kind == FileKind::kSymbolicLink) {
    read.refusal = RecoveryRefusal::kLink;
    return read;
  }
  if (!named.isRegular()) {
    read.refusal = RecoveryRefusal::kNotRegular;
    return read;
  }
  OpenError error = OpenError::kNone;
  const FileHandle file = files.OpenRead(name, error);
  if (file == kNoFile) {
    read.refusal = RecoveryRefusal::kUnreadable;
    return read;
  }
  // Judged on the open file, so that the file judged is the file read.
  const FileStatus status = files.StatusOfOpenFile(file);
  auto refuse = [&](RecoveryRefusal why) {
    files.Close(file);
    read.refusal = why;
    read.image = {};
    return read;
  };
  // Catches a name that came to stand for another file between the look and the open.
  if (!status.isRegular() || !status.SameFileAs(named)) return refuse(RecoveryRefusal::kNotRegular);
  if (status.owner != files.UserId()) return refuse(RecoveryRefusal::kAnotherUsers);
  // Any group or other bit refuses: 0600 passes, 0640 leaves 0040 and does not.
  if ((status.mode & 0077) != 0) return refuse(RecoveryRefusal::kOpenToOthers);
  // Before the allocation, so that the size on disk cannot ask for more than the limit.
  if (status.size > kLargestRecoveryFile) return refuse(RecoveryRefusal::kDamaged);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    // A read may bring less than asked, hence the loop; at an early end the buffer shrinks to what
    // came, and the parsing below judges it.
    const long n = files.Read(file, bytes.data() + got, bytes.size() - got);
    if (n < 0) return refuse(RecoveryRefusal::kUnreadable);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  files.Close(file);

  Reader in(bytes);
  const auto magic = in.Take(sizeof kRecoveryMagic);
  if (!in.ok() || std::memcmp(magic.data(), kRecoveryMagic, sizeof kRecoveryMagic) != 0) {
    return refuse(RecoveryRefusal::kNotRecoveryFile);
  }
  const auto version = in.Get(4);
  if (!in.ok()) return refuse(RecoveryRefusal::kDamaged);
  // Tested before the header is read, since another version may lay it out differently.
  if (version != kRecoveryVersion) return refuse(RecoveryRefusal::kOtherVersion);
  const auto headerLength = static_cast<std::size_t>(in.Get(4));
  if (headerLength > kLargestHeader) return refuse(RecoveryRefusal::kDamaged);
  const auto header = in.Take(headerLength);
  const auto crc = static_cast<std::uint32_t>(in.Get(4));
  // The order matters: ReadHeader fills the image only from bytes whose CRC holds.
  if (!in.ok() || Crc32(header) != crc || !ReadHeader(header, read.image.file)) {
    return refuse(RecoveryRefusal::kDamaged);
  }
  if (!ReadEntries(in, read.image)) return refuse(RecoveryRefusal::kDamaged);
  return read;
}

}  // namespace zek
