#include "files/load_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "files/startup_place.h"
#include "text/buffered_writer.h"
#include "text/document.h"
#include "text/temp_files.h"
#include "text/text_reader.h"
#include "text/unread_text.h"

namespace zek {
namespace {

// Reading into memory stops after the first block that leaves the write
// position past kLoadLimit; that block may still add kMaxBlockGrowth bytes
// and the record's end, and all of it must stay inside the text segment.
static_assert(kLoadLimit + 1 + kMaxBlockGrowth + 8 < TextSegment::kSize);

// Lays records end to end from offset 0 as the converter hands over stored
// bytes and line ends.
class RecordBuilder : public LoadSink {
 public:
  explicit RecordBuilder(TextSegment& text) : text_(text) {}

  void Text(std::uint8_t byte) override { text_.setByte(static_cast<Offset>(at_++), byte); }
  void Texts(std::span<const std::uint8_t> bytes) override {
    for (const std::uint8_t byte : bytes) text_.setByte(static_cast<Offset>(at_++), byte);
  }

  void LineEnd() override {
    text_.setByte(static_cast<Offset>(at_++), kLineEndMark);
    text_.setByte(static_cast<Offset>(at_++), kRecordEnd);
    text_.setPrevLink(record_, previous_);
    text_.setNextLink(record_, static_cast<Offset>(at_));
    previous_ = record_;
    record_ = static_cast<Offset>(at_);
    at_ += kTextStart;
  }

  // The record being filled is ended by Finish.
  void End() override {}

  // Ends the record being filled, which becomes the last in memory. Returns
  // the first byte after it.
  Offset Finish(Offset nextLink) {
    text_.setByte(static_cast<Offset>(at_++), kRecordEnd);
    text_.setPrevLink(record_, previous_);
    text_.setNextLink(record_, nextLink);
    return static_cast<Offset>(at_);
  }

  std::size_t writePosition() const { return at_; }

 private:
  TextSegment& text_;
  Offset record_ = 0;
  Offset previous_ = kNoPrev;
  std::size_t at_ = kTextStart;
};

// The converter's output as a text stream: each line end becomes the line
// end mark and the record end; the end mark follows once the file is read.
class StreamSink : public LoadSink {
 public:
  explicit StreamSink(BufferedWriter& out) : out_(out) {}
  void Text(std::uint8_t byte) override { out_.Put(byte); }
  void Texts(std::span<const std::uint8_t> bytes) override { out_.Write(bytes); }
  void LineEnd() override {
    out_.Put(kLineEndMark);
    out_.Put(kRecordEnd);
  }
  void End() override { out_.Put(kStreamEndMark); }

 private:
  BufferedWriter& out_;
};

// A CR LF text has ended at its Ctrl-Z and the converter has met a byte
// after it: the rest of the file is only dropped, so it is not read.
bool RestDropped(const LoadConverter& converter) {
  return converter.warnings().has(FormWarning::kTextAfterCtrlZ);
}

// What the converter has found out about the file, for the text.
void TakeForm(Document& document, const LoadConverter& converter) {
  document.form = converter.form();
  document.lossOnLoad = RestDropped(converter);
  document.finalLineEnd = converter.endsAtLineStart();
  document.textIndentsWithTabs = converter.indentsWithTabs();
}

// The converter's output handed to the after text's unread tail, which puts
// its own end mark after it.
class TailSink : public LoadSink {
 public:
  explicit TailSink(StreamOut& out) : out_(out) {}
  void Text(std::uint8_t byte) override { out_.Write(std::span<const std::uint8_t>(&byte, 1)); }
  void Texts(std::span<const std::uint8_t> bytes) override { out_.Write(bytes); }
  void LineEnd() override { out_.Write(kLineEnd); }
  void End() override {}

 private:
  static constexpr std::uint8_t kLineEnd[] = {kLineEndMark, kRecordEnd};
  StreamOut& out_;
};

// The rest of the opened file, read on the way: the open file (kept open for
// this), the range from the hand-over up to the size at opening, and the
// converter that read the part in memory.
class OpenedFileRest : public UnreadSource {
 public:
  OpenedFileRest(Document& document, FileHandle file, std::int64_t from, std::int64_t end,
                 const LoadConverter& converter)
      : document_(document),
        files_(document.files),
        file_(file),
        next_(from),
        end_(end),
        converter_(converter),
        seenModified_(document.fileOnDisk.modifiedNanoseconds),
        buffer_(kReadSize) {
    RememberLastBytes();
  }
  ~OpenedFileRest() override { files_.Close(file_); }
  OpenedFileRest(const OpenedFileRest&) = delete;
  OpenedFileRest& operator=(const OpenedFileRest&) = delete;

  Step Convert(std::size_t fileBytes, StreamOut& out) override {
    TailSink sink(out);
    for (std::size_t done = 0; done < fileBytes && next_ < end_;) {
      if (!StillTheFile()) return Stop(Step::kChanged, sink);
      // Whole 4 KB pieces, so that a small need reads a little.
      const std::size_t wanted = (fileBytes - done + kPiece - 1) / kPiece * kPiece;
      const std::size_t size = static_cast<std::size_t>(
          std::min<std::int64_t>(std::min(buffer_.size(), wanted), end_ - next_));
      if (files_.Seek(file_, next_) != next_) return Stop(Step::kFailed, sink);
      const long got = files_.Read(file_, buffer_.data(), size);
      // Fewer bytes than the file held at opening: it was cut meanwhile.
      if (got <= 0) return Stop(got < 0 ? Step::kFailed : Step::kChanged, sink);
      const auto piece = std::span<const std::uint8_t>(buffer_).first(
          std::min(static_cast<std::size_t>(got), size));
      converter_.Feed(piece, sink);
      next_ += static_cast<std::int64_t>(piece.size());
      done += piece.size();
      KeepLastBytes(piece);
      if (RestDropped(converter_)) next_ = end_;
    }
    if (next_ < end_) {
      // The encoding may have been decided by a byte read now.
      document_.form = converter_.form();
      return Step::kMore;
    }
    return Stop(Step::kDone, sink);
  }

  std::uint64_t fileBytesLeft() const override {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, end_ - next_));
  }

 private:
  static constexpr std::size_t kReadSize = 0x10000;
  static constexpr std::size_t kPiece = 0x1000;

  // The text ends here: the converter settles what it holds, and the form
  // it found is the text's.
  Step Stop(Step why, LoadSink& sink) {
    converter_.Finish(sink);
    TakeForm(document_, converter_);
    if (document_.lossOnLoad && document_.host != nullptr) document_.host->UnkeptBytesFound();
    next_ = end_;
    return why;
  }

  // Whether the rest can still be read as the file was at opening: not
  // smaller, and either not modified since, or modified with the bytes read
  // last still the same (a file that only grew, a log being written).
  bool StillTheFile() {
    const FileStatus now = files_.StatusOfOpenFile(file_);
    if (!now.exists() || now.size < end_) return false;
    if (now.modifiedNanoseconds == seenModified_) return true;
    std::vector<std::uint8_t> again(last_.size());
    const std::int64_t at = next_ - static_cast<std::int64_t>(last_.size());
    if (files_.Seek(file_, at) != at) return false;
    std::size_t have = 0;
    while (have < again.size()) {
      const long got = files_.Read(file_, again.data() + have, again.size() - have);
      if (got <= 0) return false;
      have += static_cast<std::size_t>(got);
    }
    if (again != last_) return false;
    seenModified_ = now.modifiedNanoseconds;
    return true;
  }

  // The last bytes before the range, read once at the hand-over.
  void RememberLastBytes() {
    const std::int64_t from = std::max<std::int64_t>(0, next_ - static_cast<std::int64_t>(kPiece));
    last_.resize(static_cast<std::size_t>(next_ - from));
    std::size_t have = 0;
    if (files_.Seek(file_, from) == from) {
      while (have < last_.size()) {
        const long got = files_.Read(file_, last_.data() + have, last_.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
      }
    }
    last_.resize(have);
    // What could not be read back is not compared.
    if (have < static_cast<std::size_t>(next_ - from)) last_.clear();
  }

  void KeepLastBytes(std::span<const std::uint8_t> piece) {
    if (piece.size() >= kPiece) {
      last_.assign(piece.end() - kPiece, piece.end());
      return;
    }
    last_.insert(last_.end(), piece.begin(), piece.end());
    if (last_.size() > kPiece) {
      last_.erase(last_.begin(), last_.end() - static_cast<std::ptrdiff_t>(kPiece));
    }
  }

  Document& document_;
  FileService& files_;
  FileHandle file_;
  std::int64_t next_;
  const std::int64_t end_;
  LoadConverter converter_;
  std::int64_t seenModified_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> last_;
};

void ShowReadingMessage(Document& document, Screen& screen) {
  Console& c = screen.console;
  ClearMessageArea(screen);
  c.PutString("\x1b[1m\x1b[5mReading file $");
  c.PutBytes(DisplayableName(document.fileName));
  c.PutString(". . .\x1b[0m$");
  c.Flush();
}

// Whether the file is read to its end at once (else the rest is left for
// the way, and `file` handed to the unread tail when there is a rest).
void ReadIntoMemory(Document& document, BlockReader& reader, LoadConverter& converter,
                    FileHandle& file) {
  TextSegment& text = document.text;
  EditState& e = document.edit;

  text.Clear();
  RecordBuilder records(text);
  for (;;) {
    // The text is still the file on disk: a wish to end loses nothing here.
    EndIfAsked(document);
    std::span<const std::uint8_t> block = reader.Next();
    if (block.empty()) {
      if (reader.failed()) Fatal(document, kCouldNotReadMessage);
      // The end of the file (at once for an empty file: one empty line).
      converter.Finish(records);
      e.bufTop = records.Finish(kNoNext);
      break;
    }
    converter.Feed(block, records);
    if (RestDropped(converter)) {
      converter.Finish(records);
      e.bufTop = records.Finish(kNoNext);
      break;
    }
    if (records.writePosition() > kLoadLimit) {
      e.bufTop = records.Finish(kNextPagedOut);
      TempFiles& temp = document.temp;
      ResetLineCounts(document);
      temp.afterPosition = 0;
      if (document.loadWhole) {
        SwapLease swap(document);
        WriteRemainder(document, reader, converter, temp.afterFile(), swap.bytes(), kSwapFlushLevel,
                       &document.lines.after);
        break;
      }
      // The after text is the rest of the file, unread: the after file
      // holds only its end mark, where the converted text will go.
      SeekTempFile(document, temp.afterFile(), 0, temp_message::kCantWrite);
      WriteTempFile(document, temp.afterFile(), &kStreamEndMark, 1, temp_message::kNotEnoughRoom,
                    temp_message::kNotEnoughRoom);
      SeekTempFile(document, temp.afterFile(), 0, temp_message::kCantRead);
      StartUnreadTail(document,
                      std::make_unique<OpenedFileRest>(document, file, reader.position(),
                                                       document.fileOnDisk.size, converter),
                      0);
      file = kNoFile;  // the tail's now
      break;
    }
  }

  e.curLine = 0;
  e.curCol = kTextStart;
  e.lineOpen = false;
  e.isCompact = true;
  e.nothingLoaded = false;
}

}  // namespace

BlockReader::BlockReader(FileService& files, FileHandle file)
    : files_(files), file_(file), buffer_(kReadAhead) {}

void BlockReader::Fill() {
  // Keep what is left in front, so that blocks stay 128 bytes apart from the
  // start of the file however the system splits its reads.
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (!atEnd_ && end_ < kLoadBlock) {
    long n = files_.Read(file_, buffer_.data() + end_, buffer_.size() - end_);
    if (n <= 0) {
      atEnd_ = true;
      failed_ = n < 0;
    } else {
      const std::size_t got = std::min(static_cast<std::size_t>(n), buffer_.size() - end_);
      end_ += got;
      readFromFile_ += static_cast<std::int64_t>(got);
    }
  }
}

std::span<const std::uint8_t> BlockReader::Next() {
  if (end_ - begin_ < kLoadBlock && !atEnd_) Fill();
  const std::size_t size = std::min(kLoadBlock, end_ - begin_);
  std::span<const std::uint8_t> block(buffer_.data() + begin_, size);
  begin_ += size;
  return block;
}

std::span<const std::uint8_t> BlockReader::NextBlocks() {
  if (end_ - begin_ < kLoadBlock && !atEnd_) Fill();
  std::size_t size = end_ - begin_;
  if (!atEnd_ || size > kLoadBlock) size = std::max(kLoadBlock, size - size % kLoadBlock);
  size = std::min(size, end_ - begin_);
  std::span<const std::uint8_t> blocks(buffer_.data() + begin_, size);
  begin_ += size;
  return blocks;
}

void ChooseTabWidth(TabWidth& tabWidth, std::string_view name) {
  if (tabWidth.isSet()) return;
  std::string_view scanned = name.substr(0, 120);
  std::size_t dot = scanned.find('.');
  int width = 8;
  if (dot != std::string_view::npos) {
    std::string ext;
    for (char ch : name.substr(dot + 1))
      ext += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext == "C" || ext == "PAS") width = 4;
  }
  tabWidth.Set(width);
}

std::int64_t WriteRemainder(Document& document, BlockReader& source, LoadConverter& converter,
                            FileHandle target, std::span<std::uint8_t> holding,
                            std::size_t flushLevel, LineIndex* lineCounts) {
  BufferedWriter out(document.files, target, holding);
  if (lineCounts != nullptr) out.CountLinesInto(*lineCounts);
  StreamSink sink(out);
  for (;;) {
    EndIfAsked(document);
    std::span<const std::uint8_t> block = source.NextBlocks();
    if (block.empty()) {
      if (source.failed()) Fatal(document, kCouldNotReadMessage);
      break;
    }
    converter.Feed(block, sink);
    if (out.held() >= flushLevel) out.Flush();
    if (out.failed()) Fatal(document, temp_message::kNotEnoughRoom);
    if (RestDropped(converter)) break;
  }
  converter.Finish(sink);
  if (!out.Flush()) Fatal(document, temp_message::kNotEnoughRoom);
  document.files.Seek(target, 0);
  return out.bytesWritten();
}

std::optional<std::string> NotEditableReason(FileService& files, const std::string& name) {
  switch (files.Status(name).kind) {
    case FileKind::kMissing:
    case FileKind::kUnreachable:
    case FileKind::kRegular:
    case FileKind::kSymbolicLink: return std::nullopt;
    case FileKind::kDirectory: return "not a regular file (a directory)";
    case FileKind::kFifo: return "not a regular file (a FIFO)";
    case FileKind::kDevice: return "not a regular file (a device)";
    case FileKind::kSocket: return "not a regular file (a socket)";
  }
  return std::nullopt;
}

void LoadFile(Document& document, Screen& screen, StartupPlace& startup) {
  EditState& e = document.edit;
  document.fileName = startup.startupName;
  ChooseTabWidth(document.settings.tabWidth, document.fileName);
  // A text begun empty takes the form of new texts; a loaded one its own.
  const FileForm newTextForm = DefaultForm(document.settings.newTextsCrLf);
  document.form = newTextForm;
  if (document.fileName.empty()) {
    e.noFileName = true;
    e.nothingLoaded = true;
    return;
  }

  OpenError error = OpenError::kNone;
  FileHandle file = document.files.OpenRead(document.fileName, error);
  if (file == kNoFile) {
    if (error == OpenError::kNotFound) {
      // A new file: the name stays, and the first save creates it.
      e.nothingLoaded = true;
      return;
    }
    Fatal(document,
          error == OpenError::kNoPermission ? kNoReadPermissionMessage : kInvalidFileNameMessage);
  }

  // Closed also when a fatal end unwinds through here (the tests' ends do).
  struct ClosesFile {
    FileService& files;
    FileHandle file;
    ~ClosesFile() {
      if (file != kNoFile) files.Close(file);
    }
  } closes{document.files, file};

  // Checked again on the open file: the name may have been given to
  // something else since start-up looked at it.
  const FileStatus opened = document.files.StatusOfOpenFile(file);
  if (!opened.isRegular()) Fatal(document, kNotRegularMessage);
  document.fileOnDisk = opened;

  ShowReadingMessage(document, screen);
  BlockReader reader(document.files, file);
  LoadConverter converter(newTextForm);
  ReadIntoMemory(document, reader, converter, closes.file);
  // Found so far; what the rest of the file decides comes with it.
  TakeForm(document, converter);
}

namespace {
bool LoadedReadOnly(Document& document) {
  return !document.edit.nothingLoaded && ReadOnlyFor(document.fileOnDisk, document.files.UserId());
}
}  // namespace

bool HasLoadWarning(Document& document) { return document.lossOnLoad || LoadedReadOnly(document); }

void ShowLoadWarning(Document& document, Screen& screen) {
  const bool readOnly = LoadedReadOnly(document);
  if (document.lossOnLoad) {
    if (readOnly) ShowMessageAndWait(document, screen, kReadOnlyOpenMessage);
    ShowStartupWarning(document, screen, kUnkeptBytesOpenMessage);
  } else if (readOnly) {
    ShowStartupWarning(document, screen, kReadOnlyOpenMessage);
  }
}

}  // namespace zek
