#include "files/load_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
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

void ShowReadingMessage(Document& document, Screen& screen) {
  Console& c = screen.console;
  ClearMessageArea(screen);
  c.PutString("\x1b[1m\x1b[5mReading file $");
  c.PutBytes(DisplayableName(document.fileName));
  c.PutString(". . .\x1b[0m$");
  c.Flush();
}

void ReadIntoMemory(Document& document, BlockReader& reader, LoadConverter& converter) {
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
      SwapLease swap(document);
      ResetLineCounts(document);
      WriteRemainder(document, reader, converter, temp.afterFile(), swap.bytes(), kSwapFlushLevel,
                     &document.lines.after);
      temp.afterPosition = 0;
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
      end_ += std::min(static_cast<std::size_t>(n), buffer_.size() - end_);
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
    ~ClosesFile() { files.Close(file); }
  } closes{document.files, file};

  // Checked again on the open file: the name may have been given to
  // something else since start-up looked at it.
  const FileStatus opened = document.files.StatusOfOpenFile(file);
  if (!opened.isRegular()) Fatal(document, kNotRegularMessage);
  document.fileOnDisk = opened;

  ShowReadingMessage(document, screen);
  BlockReader reader(document.files, file);
  LoadConverter converter(newTextForm);
  ReadIntoMemory(document, reader, converter);
  document.form = converter.form();
  document.lossOnLoad = RestDropped(converter);
  document.finalLineEnd = converter.endsAtLineStart();
  document.textIndentsWithTabs = converter.indentsWithTabs();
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
