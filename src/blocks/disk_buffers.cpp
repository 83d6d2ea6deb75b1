#include "blocks/disk_buffers.h"

#include <vector>

#include "blocks/block_lines.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "files/disk_form.h"
#include "files/insert_file.h"
#include "text/document.h"
#include "text/paging.h"

namespace zek {
namespace {

enum class BufferOpen {
  kOpen,
  kMissing,         // no file under the name
  kNotRegular,      // a link, a directory, a FIFO, ...: refused, not followed
  kNotYours,        // another user's file: refused
  kOthersMayWrite,  // the user's, but others may write it: refused
  kReplaced,        // not the file that was expected
  kFailed,          // the system would not open or make it
};

// Opens the file under the buffer's name as it is: a regular file, not a
// link, still the same file once open (and, when `expected` is given, that
// file as it was), one the user may trust (TrustOf). Positioned at its end.
BufferOpen OpenExisting(Document& document, DiskBuffers& buffers, int buffer,
                        const FileStatus* expected = nullptr) {
  FileService& files = document.files;
  const std::string name = BufferFileName(buffer);
  const FileStatus named = files.StatusOfName(name);
  if (named.kind == FileKind::kMissing) return BufferOpen::kMissing;
  if (!named.isRegular()) {
    if (named.kind == FileKind::kUnreachable) return BufferOpen::kFailed;
    return expected != nullptr ? BufferOpen::kReplaced : BufferOpen::kNotRegular;
  }
  OpenError error = OpenError::kNone;
  const FileHandle file = files.OpenReadWrite(name, error);
  if (file == kNoFile) {
    return error == OpenError::kNotFound ? BufferOpen::kMissing : BufferOpen::kFailed;
  }
  // The name may have been given to something else between the look and
  // the open; the file judged is the one open.
  BufferOpen result = BufferOpen::kOpen;
  switch (files.TrustOfOpenFile(file)) {
    case FileTrust::kTrusted: break;
    case FileTrust::kNotRegular: result = BufferOpen::kNotRegular; break;
    case FileTrust::kAnotherUsers: result = BufferOpen::kNotYours; break;
    case FileTrust::kWritableByOthers: result = BufferOpen::kOthersMayWrite; break;
  }
  if (files.IdentityOfOpenFile(file) != named.identity) {
    result = expected != nullptr ? BufferOpen::kReplaced : BufferOpen::kNotRegular;
  }
  // Judged after the trust rule: a change of owner or mode also changes the
  // file's change time, and the user is told the cause that matters.
  if (result == BufferOpen::kOpen && expected != nullptr && !named.Unchanged(*expected)) {
    result = BufferOpen::kReplaced;
  }
  if (result != BufferOpen::kOpen) {
    files.Close(file);
    return result;
  }
  files.SeekEnd(file);
  buffers.handles[buffer] = file;
  return BufferOpen::kOpen;
}

// The message for a buffer file that cannot be had, nullptr when it is open.
const char* WhyNotOpened(BufferOpen result, const char* missing) {
  switch (result) {
    case BufferOpen::kOpen: return nullptr;
    case BufferOpen::kNotRegular:
    case BufferOpen::kReplaced: return kBufferNotRegularMessage;
    case BufferOpen::kNotYours: return kBufferNotYoursMessage;
    case BufferOpen::kOthersMayWrite: return kBufferOthersMayWriteMessage;
    case BufferOpen::kMissing: return missing;
    case BufferOpen::kFailed: return kBufferCantOpenMessage;
  }
  return kBufferCantOpenMessage;
}

// Makes the buffer's file new. A regular file under the name is no buffer
// of this run (an earlier run left it, and the end of a run deletes such
// files anyway): it goes first. Anything else there is refused.
BufferOpen CreateNew(Document& document, DiskBuffers& buffers, int buffer) {
  FileService& files = document.files;
  const std::string name = BufferFileName(buffer);
  const FileStatus named = files.StatusOfName(name);
  if (named.exists() && !named.isRegular()) return BufferOpen::kNotRegular;
  if (named.isRegular()) files.Remove(name);
  const FileHandle file = files.CreateExclusive(name);
  if (file == kNoFile) {
    const FileStatus now = files.StatusOfName(name);
    return now.exists() && !now.isRegular() ? BufferOpen::kNotRegular : BufferOpen::kFailed;
  }
  buffers.handles[buffer] = file;
  return BufferOpen::kOpen;
}

// Tells the user why a buffer file could not be had; true when it is open.
bool Opened(Document& document, Screen& screen, BufferOpen result) {
  const char* why = WhyNotOpened(result, kBufferCantOpenMessage);
  if (why != nullptr) ShowMessageAndWait(document, screen, why);
  return why == nullptr;
}

bool BlockDefined(const Document& document) {
  return document.block.blockBegun && document.block.blockEnded;
}

// The block's bytes as text stream, from the begin position through the end
// position, in the file form of the text: its line ends and encoding, no end
// byte. Record ends write nothing in a file form, so a block ending on a line
// end mark needs none after it.
std::vector<std::uint8_t> BlockInFileForm(const Document& document) {
  const TextSegment& text = document.text;
  const BlockMarks& marks = document.block;
  std::vector<std::uint8_t> stream;
  // Segment offsets: the columns are relative to their records.
  Offset line = marks.blockBeginLine;
  std::size_t at = std::size_t{line} + marks.blockBeginCol;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t end = text.recordEnd(line);
    if (line == marks.blockEndLine) {
      const bool endsInside = marks.blockEndCol < text.lineEnd(line) - line;
      const std::size_t stop =
          endsInside ? std::size_t{line} + BlockStopInsideEndLine(document)
                     : std::min<std::size_t>(std::size_t{line} + marks.blockEndCol, end) + 1;
      for (; at < stop; ++at) stream.push_back(text.byte(static_cast<Offset>(at)));
      break;
    }
    for (; at <= end; ++at) stream.push_back(text.byte(static_cast<Offset>(at)));
    const Offset next = text.nextLink(line);
    // Both marks are in memory with the begin first, so the end is met
    // before the window ends.
    if (!IsNextRecord(next)) break;
    line = next;
    at = std::size_t{line} + kTextStart;
  }
  std::vector<std::uint8_t> bytes;
  // The end mark closes the block, so that nothing the converter holds
  // stays in it.
  stream.push_back(kStreamEndMark);
  SaveConverter converter(document.form);
  converter.Convert(stream, bytes);
  return bytes;
}

// The block written at the file's position in one write.
void WriteBlock(Document& document, Screen& screen, DiskBuffers& buffers, int buffer) {
  const std::vector<std::uint8_t> bytes = BlockInFileForm(document);
  if (bytes.empty()) return;
  const long written = document.files.Write(buffers.handles[buffer], bytes.data(), bytes.size());
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    ShowMessageAndWait(document, screen, kBufferDiskFullMessage);
  }
}

bool ValidBuffer(int buffer) { return buffer >= 0 && buffer < kDiskBufferCount; }

// The buffer a key after CTRL INSERT chooses: PF1 to PF4, with or without
// SHIFT or CTRL.
int BufferOfKey(KeyCode key) {
  if (!key.isFunction()) return -1;
  const KeyCode bare = key.bare();
  const KeyCode pfs[] = {key::kPF1, key::kPF2, key::kPF3, key::kPF4};
  for (int k = 0; k < kDiskBufferCount; ++k) {
    if (bare == pfs[k]) return k;
  }
  return -1;
}

}  // namespace

DiskBuffers::~DiskBuffers() {
  if (service == nullptr) return;
  for (FileHandle& handle : handles) {
    if (handle != kNoFile) service->Close(handle);
    handle = kNoFile;
  }
}

std::string BufferFileName(int buffer) { return "BUFFER" + std::to_string(buffer + 1) + ".ZEK"; }

void AppendBlockToBuffer(Document& document, Screen& screen, DiskBuffers& buffers, int buffer) {
  CloseMessageArea(document, screen);
  if (!ValidBuffer(buffer) || !BlockDefined(document)) {
    screen.console.Beep();
    return;
  }
  if (buffers.handles[buffer] == kNoFile) {
    BufferOpen result = BufferOpen::kMissing;
    // Only a kept buffer of an earlier run is added to; otherwise the
    // buffer begins new in this run.
    if (document.settings.saveBufferFiles) result = OpenExisting(document, buffers, buffer);
    if (result == BufferOpen::kMissing) result = CreateNew(document, buffers, buffer);
    if (!Opened(document, screen, result)) return;
  }
  WriteBlock(document, screen, buffers, buffer);
}

void WriteBlockToBuffer(Document& document, Screen& screen, DiskBuffers& buffers, int buffer) {
  CloseMessageArea(document, screen);
  if (!ValidBuffer(buffer) || !BlockDefined(document)) {
    screen.console.Beep();
    return;
  }
  if (buffers.handles[buffer] != kNoFile) {
    document.files.Close(buffers.handles[buffer]);
    buffers.handles[buffer] = kNoFile;
  }
  if (!Opened(document, screen, CreateNew(document, buffers, buffer))) return;
  WriteBlock(document, screen, buffers, buffer);
}

void InsertBufferCommand(Document& document, Screen& screen, DiskBuffers& buffers) {
  Console& c = screen.console;
  if (CurrentLineIsCut(document)) {
    c.Beep();
    return;
  }
  OpenMessageArea(screen);
  c.PutString(kInsertBufferPrompt);
  const int buffer = BufferOfKey(ReadKey(screen).withoutStates());
  if (buffer < 0) {
    c.Beep();
    CloseMessageArea(document, screen);
    return;
  }
  if (buffers.handles[buffer] == kNoFile) {
    // A buffer this run has not made exists only when kept from an
    // earlier run.
    const BufferOpen result = document.settings.saveBufferFiles
                                  ? OpenExisting(document, buffers, buffer)
                                  : BufferOpen::kMissing;
    if (result != BufferOpen::kOpen) {
      CloseMessageArea(document, screen);
      ShowMessageAndWait(document, screen, WhyNotOpened(result, kBufferNotCreatedMessage));
      return;
    }
  }

  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kInsertBusyMessage);
  c.Flush();
  const FileHandle file = buffers.handles[buffer];
  document.files.Seek(file, 0);
  const InsertOutcome outcome = InsertFileAtCursor(document, screen, file);
  RecordsChanged(document);
  document.files.SeekEnd(file);

  CloseMessageArea(document, screen);
  if (outcome == InsertOutcome::kReadFailed) {
    ShowMessageAndWait(document, screen, kInsertReadFailedMessage);
    return;
  }
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void RemoveBufferFiles(Document& document, DiskBuffers& buffers) {
  for (FileHandle& handle : buffers.handles) {
    if (handle != kNoFile) document.files.Close(handle);
    handle = kNoFile;
  }
  if (document.settings.saveBufferFiles) return;
  for (int k = 0; k < kDiskBufferCount; ++k) {
    const std::string name = BufferFileName(k);
    if (document.files.StatusOfName(name).isRegular()) document.files.Remove(name);
  }
}

void CloseBufferFiles(Document& document, DiskBuffers& buffers) {
  for (int k = 0; k < kDiskBufferCount; ++k) {
    const FileHandle file = buffers.handles[k];
    buffers.reopen[k] = file != kNoFile;
    if (file == kNoFile) continue;
    // The file itself, to tell it from another put under its name meanwhile.
    buffers.closedFiles[k] = document.files.StatusOfOpenFile(file);
    document.files.Close(file);
    buffers.handles[k] = kNoFile;
  }
}

void ReopenBufferFiles(Document& document, DiskBuffers& buffers) {
  for (int k = 0; k < kDiskBufferCount; ++k) {
    if (!buffers.reopen[k] || buffers.handles[k] != kNoFile) continue;
    buffers.reopen[k] = false;
    switch (OpenExisting(document, buffers, k, &buffers.closedFiles[k])) {
      case BufferOpen::kOpen: break;
      case BufferOpen::kMissing: buffers.dropped[k] = buffer_dropped::kRemoved; break;
      case BufferOpen::kNotRegular:
      case BufferOpen::kReplaced: buffers.dropped[k] = buffer_dropped::kReplaced; break;
      case BufferOpen::kNotYours: buffers.dropped[k] = buffer_dropped::kNotYours; break;
      case BufferOpen::kOthersMayWrite: buffers.dropped[k] = buffer_dropped::kOthersMayWrite; break;
      case BufferOpen::kFailed: buffers.dropped[k] = buffer_dropped::kCantOpen; break;
    }
  }
}

void TellDroppedBuffers(Document& document, Screen& screen, DiskBuffers& buffers) {
  for (int k = 0; k < kDiskBufferCount; ++k) {
    const char* why = buffers.dropped[k];
    if (why == nullptr) continue;
    buffers.dropped[k] = nullptr;
    const std::string message =
        "\x1b[1mSORRY!\x1b[0m Disk buffer " + std::to_string(k + 1) + " " + why + "$";
    ShowMessageAndWait(document, screen, message);
  }
}

}  // namespace zek
