#include "files/insert_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "files/file_name_entry.h"
#include "files/load_convert.h"
#include "files/load_file.h"
#include "text/buffered_writer.h"
#include "text/document.h"
#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/temp_files.h"

namespace zek {
namespace {

constexpr char kLineTooLong[] = "\x1b[1mWARNING:\x1b[0m This line is too long to edit.$";

// Memory takes the file while the write position is not above F000h, looked
// at before each block; the block that passes it, the record end and the
// links of a line end begun there must still lie below the page-in ceiling.
constexpr std::size_t kFillLimit = kMakeRoomLevel;
static_assert(kFillLimit + 1 + kMaxBlockGrowth + 8 < kPageInCeiling);

// The refill brings text in until bufTop reaches DC00h; each page-in brings
// at least one byte or reports that it cannot, so this many are plenty.
constexpr int kRefillRounds = 2 * static_cast<int>(TextSegment::kSize / kChunkSize) + 8;

Offset At(std::size_t at) { return static_cast<Offset>(at); }

// The text from the insertion point to the end of the window as text stream,
// and where in it the block marks that stood there are.
struct SavedTail {
  std::vector<std::uint8_t> bytes;
  std::optional<std::size_t> beginMark;
  std::optional<std::size_t> endMark;
};

// The current record's bytes from the cursor through its record end, then
// each later record's text, line end mark and record end. The last record's
// record end is no text when its line continues in the after file or ends
// the text (no line end mark), nor when the after file already begins with
// it (a spill cut between the two bytes of its line end).
SavedTail SaveTail(Document& document) {
  const TextSegment& text = document.text;
  const EditState& e = document.edit;
  const BlockMarks& marks = document.block;
  SavedTail tail;
  const Offset last = LastRecordInMemory(document);
  const bool recordEndInFile = text.nextLink(last) == kNextPagedOut && text.hasLineEndMark(last) &&
                               UnreadStartsWithRecordEnd(document);
  // Segment offsets from here on: the columns are relative to their records.
  Offset line = e.curLine;
  std::size_t from = std::size_t{line} + e.curCol;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t end = text.recordEnd(line);
    auto note = [&](Offset markLine, Offset markCol, std::optional<std::size_t>& at) {
      const std::size_t mark = std::size_t{line} + markCol;
      if (markLine == line && mark >= from && mark <= end) at = tail.bytes.size() + (mark - from);
    };
    note(marks.blockBeginLine, marks.blockBeginCol, tail.beginMark);
    note(marks.blockEndLine, marks.blockEndCol, tail.endMark);
    const bool isLast = line == last;
    const bool keepsRecordEnd = !isLast || (text.hasLineEndMark(line) && !recordEndInFile);
    const std::size_t stop = keepsRecordEnd ? end + 1 : end;
    for (std::size_t at = from; at < stop; ++at) tail.bytes.push_back(text.byte(At(at)));
    if (isLast) {
      // The text ends here; the after file may hold nothing to end it.
      if (text.nextLink(line) == kNoNext) tail.bytes.push_back(kStreamEndMark);
      break;
    }
    line = text.nextLink(line);
    from = std::size_t{line} + kTextStart;
  }
  return tail;
}

// Fills records from the insertion point: the current record runs on from
// there, and each line end begins a record right after it.
class InsertedRecords final : public LoadSink {
 public:
  InsertedRecords(TextSegment& text, Offset record, std::size_t at)
      : text_(text), record_(record), at_(at) {}

  void Text(std::uint8_t byte) override {
    text_.setByte(At(at_++), byte);
    ++streamBytes_;
  }
  void LineEnd() override {
    text_.setByte(At(at_++), kLineEndMark);
    text_.setByte(At(at_++), kRecordEnd);
    const Offset started = At(at_);
    text_.setNextLink(record_, started);
    text_.setPrevLink(started, record_);
    record_ = started;
    at_ += kTextStart;
    streamBytes_ += 2;
  }
  void End() override {}

  // Ends the record being filled; the rest of the text follows in the after
  // file. Returns the first byte after it.
  Offset Finish() {
    text_.setByte(At(at_), kRecordEnd);
    text_.setNextLink(record_, kNextPagedOut);
    return At(at_ + 1);
  }
  std::size_t writePosition() const { return at_; }
  // The text-stream bytes stored so far: text, and 85h 01h per line end.
  std::size_t streamBytes() const { return streamBytes_; }

 private:
  TextSegment& text_;
  Offset record_;
  std::size_t at_;
  std::size_t streamBytes_ = 0;
};

// The converter's output as text stream into the spare after file, its
// lines counted as they go, so that the after file's counts stay known when
// the spare joins it.
class StreamToFile final : public LoadSink {
 public:
  StreamToFile(BufferedWriter& out, LineIndex& counts) : out_(out), counts_(counts) {}
  void Text(std::uint8_t byte) override {
    out_.Put(byte);
    Counted(1, 0);
  }
  void LineEnd() override {
    out_.Put(kLineEndMark);
    out_.Put(kRecordEnd);
    Counted(2, 1);
  }
  // The end mark is not text: it is not counted.
  void End() override {
    out_.Put(kStreamEndMark);
    CountNow();
  }
  void CountNow() {
    if (bytes_ != 0) counts_.Append(bytes_, lineEnds_);
    bytes_ = 0;
    lineEnds_ = 0;
  }

 private:
  // Handed to the index in small pieces, which it gathers into its blocks.
  static constexpr std::uint64_t kCountPiece = 4096;
  void Counted(std::uint64_t bytes, std::uint64_t lineEnds) {
    bytes_ += bytes;
    lineEnds_ += lineEnds;
    if (bytes_ >= kCountPiece) CountNow();
  }
  BufferedWriter& out_;
  LineIndex& counts_;
  std::uint64_t bytes_ = 0;
  std::uint64_t lineEnds_ = 0;
};

// A CR LF text has ended at its Ctrl-Z: the rest of the file is not text.
bool RestDropped(const LoadConverter& converter) {
  return converter.warnings().has(FormWarning::kTextAfterCtrlZ);
}

// The rest of the file, converted into the spare after file as text stream
// ending with its end mark, the spare left at its start. A read error ends
// the text there (true comes back); a write that fails is fatal. Returns the
// stream bytes written without the end mark.
struct Remainder {
  std::int64_t streamBytes = 0;
  bool readFailed = false;
  bool stopped = false;  // by BREAK, after the blocks converted so far
};
Remainder WriteRemainderToSpare(Document& document, Screen& screen, BlockReader& reader,
                                LoadConverter& converter) {
  TempFiles& temp = document.temp;
  const FileHandle spare = temp.spare();
  SeekTempFile(document, spare, 0, temp_message::kCantWrite);
  Remainder rest;
  {
    // The chunk buffer holds the output: the swap segment stays free for
    // the emergency copy an end asked for meanwhile would write.
    BufferedWriter out(document.files, spare, std::span<std::uint8_t>(temp.chunk));
    document.lines.spare.Clear();
    StreamToFile sink(out, document.lines.spare);
    BreakWatch watch(screen.console);
    for (;;) {
      // The whole text is in hand meanwhile (the text after the cursor is in
      // the after file already), so a wish to end may be granted here.
      EndIfAsked(document);
      const std::span<const std::uint8_t> block = reader.Next();
      if (block.empty()) {
        rest.readFailed = reader.failed();
        break;
      }
      converter.Feed(block, sink);
      if (out.held() >= kChunkFlushLevel) out.Flush();
      if (out.failed()) Fatal(document, temp_message::kNoDiskSpace);
      if (RestDropped(converter)) break;
      // What is converted stays: the file's text ends here for the editor.
      if (watch.Worked(block.size())) {
        rest.stopped = true;
        break;
      }
    }
    converter.Finish(sink);
    sink.CountNow();
    if (!out.Flush()) Fatal(document, temp_message::kNoDiskSpace);
    rest.streamBytes = out.bytesWritten() - 1;
  }
  SeekTempFile(document, spare, 0, temp_message::kCantWrite);
  return rest;
}

// Puts the converted rest, waiting in the spare, in front of the after
// file's unread text: the spare is positioned on its end mark, which the
// unread text then replaces.
void PutRemainderFirst(Document& document, const Remainder& rest) {
  TempFiles& temp = document.temp;
  const FileHandle spare = temp.spare();
  if (rest.streamBytes <= 0) {
    if (!document.files.Truncate(spare, 0)) Fatal(document, temp_message::kCantWrite);
    SeekTempFile(document, spare, 0, temp_message::kCantWrite);
    return;
  }
  SeekTempFile(document, spare, rest.streamBytes, temp_message::kCantWrite);
  RebuildAfterFile(document, {}, AfterFileUse::kInserting);
}

// Brings text in after the inserted text until bufTop reaches DC00h or the
// text ends.
void Refill(Document& document) {
  for (int round = 0; round < kRefillRounds; ++round) {
    if (document.edit.bufTop >= kPageInLevel) return;
    if (document.text.nextLink(LastRecordInMemory(document)) != kNextPagedOut) return;
    if (!PageInAfter(document)) return;
  }
}

// The record and column `distance` text-stream bytes after the insertion
// point, when they are in memory.
struct Place {
  Offset line;
  Offset column;
};
std::optional<Place> PlaceAfterInsertionPoint(const Document& document, std::size_t distance) {
  const TextSegment& text = document.text;
  Offset line = document.edit.curLine;
  std::size_t from = std::size_t{line} + document.edit.curCol;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const std::size_t end = text.recordEnd(line);
    const Offset next = text.nextLink(line);
    // The last record's record end is a stream byte only where the text ends
    // there or a line end mark precedes it.
    const bool endIsText = next != kNextPagedOut || text.hasLineEndMark(line);
    const std::size_t target = from + distance;
    if (target < end || (target == end && endIsText)) {
      const std::size_t column = std::min<std::size_t>(target, text.lineEnd(line)) - line;
      return Place{line, At(column)};
    }
    if (!IsNextRecord(next)) return std::nullopt;
    distance -= end + 1 - from;
    line = next;
    from = std::size_t{line} + kTextStart;
  }
  return std::nullopt;
}

// The marks that stood on the moved text go to their characters again; one
// whose character is not back in memory un-defines the block, with the
// warning.
void PutMarksBack(Document& document, const SavedTail& tail, std::size_t insertedStream) {
  BlockMarks& marks = document.block;
  bool lost = false;
  auto put = [&](const std::optional<std::size_t>& at, Offset& line, Offset& column) {
    if (!at) return;
    const std::optional<Place> place = PlaceAfterInsertionPoint(document, insertedStream + *at);
    if (!place) {
      lost = true;
      return;
    }
    line = place->line;
    column = place->column;
  };
  put(tail.beginMark, marks.blockBeginLine, marks.blockBeginCol);
  put(tail.endMark, marks.blockEndLine, marks.blockEndCol);
  if (lost) WarnBlockUndefined(document);
}

bool IsTemporaryFile(const Document& document, const FileStatus& file) {
  for (const std::optional<FileIdentity>& own : document.temp.identities) {
    if (own && *own == file.identity) return true;
  }
  return false;
}

}  // namespace

InsertOutcome InsertFileAtCursor(Document& document, Screen& screen, FileHandle file) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& marks = document.block;
  if (e.lineOpen) CloseLine(document, screen, CapacityCheck::kSkip);

  // Records in file order from offset 0, so that everything after the
  // insertion point is the rest of the window.
  RecordsChanged(document);
  CompactText(document);
  SavedTail tail = SaveTail(document);
  // Marks on the moved text name no record until it is back.
  if (tail.beginMark) marks.blockBeginLine = kNoMark;
  if (tail.endMark) marks.blockEndLine = kNoMark;

  const std::size_t point = std::size_t{e.curLine} + e.curCol;
  text.ClearFrom(At(point));
  RecordsChanged(document);
  // From here the text is no longer the file on disk: an end that comes
  // meanwhile keeps it in the emergency copy.
  e.textChanged = true;

  // A text begun empty takes the form of the first file inserted into it.
  const bool takesForm = e.nothingLoaded && !document.formFromInsertion;
  LoadConverter converter(document.form);
  InsertedRecords records(text, e.curLine, point);
  BlockReader reader(document.files, file);
  bool readFailed = false;
  bool stopped = false;
  bool more = false;
  for (;;) {
    // Looked at before each block, so that a cursor already high in the
    // segment (a long line) still leaves room for the block's growth.
    if (records.writePosition() > kFillLimit) {
      more = true;
      break;
    }
    const std::span<const std::uint8_t> block = reader.Next();
    if (block.empty()) {
      readFailed = reader.failed();
      break;
    }
    converter.Feed(block, records);
    if (RestDropped(converter)) break;
  }
  if (!more) converter.Finish(records);
  e.bufTop = records.Finish();
  std::size_t insertedStream = records.streamBytes();

  if (!more) {
    RebuildAfterFile(document, tail.bytes, AfterFileUse::kInserting);
  } else {
    // The text after the cursor goes out first, so that the whole text is in
    // hand while the rest of the file is converted.
    RebuildAfterFile(document, tail.bytes, AfterFileUse::kInserting);
    const Remainder rest = WriteRemainderToSpare(document, screen, reader, converter);
    readFailed = rest.readFailed;
    stopped = rest.stopped;
    PutRemainderFirst(document, rest);
    insertedStream += static_cast<std::size_t>(std::max<std::int64_t>(rest.streamBytes, 0));
  }

  Refill(document);
  PutMarksBack(document, tail, insertedStream);

  // An empty file says nothing about a form.
  if (takesForm && insertedStream > 0) {
    document.form = converter.form();
    document.formFromInsertion = true;
  }
  // Inserted text that begins with a combining mark gives it to the
  // character before the cursor: the cursor stands on that character.
  e.curCol = CharStartPosition(document, e.curCol);
  if (converter.warnings().any()) ShowRowMessage(screen, kInsertedBytesChangedMessage);
  if (readFailed) return InsertOutcome::kReadFailed;
  return stopped ? InsertOutcome::kStopped : InsertOutcome::kInserted;
}

void InsertFileCommand(Document& document, Screen& screen) {
  Console& c = screen.console;
  if (CurrentLineIsCut(document)) {
    c.Beep();
    ShowRowMessage(screen, kLineTooLong);
    return;
  }
  ClearMessageRow(screen);
  OpenMessageArea(screen);
  c.PutString(kInsertFilePrompt);
  std::string name;
  if (!ReadFileName(screen, name, kFileNameEntryLength)) {
    CloseMessageArea(document, screen);
    ShowStatus(document, screen);
    return;
  }

  OpenError error = OpenError::kNone;
  const FileHandle file = name.empty() ? kNoFile : document.files.OpenRead(name, error);
  if (file == kNoFile) {
    CloseMessageArea(document, screen);
    ShowMessageAndWait(document, screen, kCantOpenInsertedMessage);
    ShowStatus(document, screen);
    return;
  }
  struct ClosesFile {
    FileService& files;
    FileHandle file;
    ~ClosesFile() { files.Close(file); }
  } closes{document.files, file};
  // A directory, a FIFO or a device has no end to read up to.
  const FileStatus inserted = document.files.StatusOfOpenFile(file);
  if (!inserted.isRegular()) {
    CloseMessageArea(document, screen);
    ShowMessageAndWait(document, screen, kInsertedNotRegularMessage);
    ShowStatus(document, screen);
    return;
  }
  // The editor's own temporary files change while the insertion writes
  // them.
  if (IsTemporaryFile(document, inserted)) {
    CloseMessageArea(document, screen);
    ShowMessageAndWait(document, screen, kCantOpenInsertedMessage);
    ShowStatus(document, screen);
    return;
  }

  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kInsertBusyMessage);
  c.Flush();
  const InsertOutcome outcome = InsertFileAtCursor(document, screen, file);

  // A text without a name takes the name of the first file inserted, and
  // that file as the one it was read from: saving replaces it (keeping it
  // as the backup) without asking whether someone else wrote it.
  if (document.edit.noFileName) {
    document.fileName = name;
    document.edit.noFileName = false;
    document.fileOnDisk = inserted;
    document.renamedSinceFileRead = false;
  }
  CloseMessageArea(document, screen);
  ShowStatus(document, screen);
  if (outcome == InsertOutcome::kReadFailed) {
    // The message's wait repaints the screen.
    ShowMessageAndWait(document, screen, kInsertReadFailedMessage);
  } else {
    Redisplay(document, screen);
    PlaceCursor(document, screen);
  }
}

}  // namespace zek
