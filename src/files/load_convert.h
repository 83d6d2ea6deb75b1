#pragma once
// Reading a text file into the line store's form (a tab is one stored byte)
// while finding out the file's form (its line ends, its encoding, a final
// Ctrl-Z). The converter takes the file in pieces of any size and keeps what
// a piece leaves open (a CR waiting for its LF, part of a UTF-8 character, a
// Ctrl-Z that may be the last byte), so the result
// is the same however the file is cut, also where the loader hands over from
// memory to the after file.
//
// What it stores never holds 00h to 03h, 1Ah, 85h or FFh.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/char_table.h"
#include "text/file_form.h"

namespace zek {

// Where the converted text goes: the loader's records, or the after file's
// text stream.
class LoadSink {
 public:
  virtual ~LoadSink() = default;
  virtual void Text(std::uint8_t stored) = 0;
  // A run of stored bytes, none a line end.
  virtual void Texts(std::span<const std::uint8_t> stored) {
    for (const std::uint8_t b : stored) Text(b);
  }
  virtual void LineEnd() = 0;
  // The file is read to its end; nothing follows.
  virtual void End() = 0;
};

class LoadConverter {
 public:
  // `defaultForm` gives the line end of a file that has none. Characters
  // outside DEC Multinational take slots of `table`.
  LoadConverter(FileForm defaultForm, CharTable& table);

  void Feed(std::span<const std::uint8_t> bytes, LoadSink& sink);
  // The end of the file: settles what is pending and ends the text.
  void Finish(LoadSink& sink);

  // The form found; final once Finish has run.
  FileForm form() const;
  FormWarnings warnings() const { return warnings_; }
  // Whether the file's last line is empty: the file ended with a line end
  // (perhaps then a Ctrl-Z), or held no text at all. Final once Finish has run.
  bool endsAtLineStart() const { return lineBytes_ == 0; }
  // The first line that begins with a space or a tab began with a tab: the
  // file indents with tabs. False while no line has begun with either.
  bool indentsWithTabs() const { return indent_ == Indent::kTabs; }

 private:
  // How many bytes from the start of `bytes` are stored as themselves, one
  // with nothing pending: the runs the loader copies whole.
  std::size_t PlainRun(std::span<const std::uint8_t> bytes) const;
  bool Settled() const;
  std::optional<std::uint8_t> LatinLetter(std::span<const std::uint8_t> bytes) const;
  void Step(std::uint8_t b, LoadSink& sink);
  void Fresh(std::uint8_t b, LoadSink& sink);
  void HighByte(std::uint8_t b, LoadSink& sink);
  void CompleteSequence(LoadSink& sink);
  void BreakSequence(LoadSink& sink);
  void StoreKeptBySlot(std::uint8_t b, LoadSink& sink);
  void StoreEightBit(std::uint8_t b, LoadSink& sink);
  void StoreSlot(std::span<const std::uint8_t> original, LoadSink& sink);
  void Store(std::uint8_t b, LoadSink& sink);
  void EndLine(LoadSink& sink);
  // Looks at the first byte stored on a line, until a line has begun with
  // a space or a tab.
  void NoteLineStart(std::uint8_t first) {
    if (indent_ != Indent::kUnknown || lineBytes_ != 0) return;
    if (first == ' ') indent_ = Indent::kSpaces;
    if (first == kTabByte) indent_ = Indent::kTabs;
  }
  static constexpr std::uint8_t kTabByte = 0x09;
  enum class Indent : std::uint8_t { kUnknown, kSpaces, kTabs };
  Indent indent_ = Indent::kUnknown;

  FileForm defaultForm_;
  CharTable& table_;

  // Decided by the first line end, and by the first byte that needs an
  // encoding; open until then.
  std::optional<LineEndForm> lineEnd_;
  std::optional<TextEncoding> encoding_;
  bool endsWithCtrlZ_ = false;

  bool pendingCr_ = false;     // a CR whose next byte decides what it is
  bool pendingCtrlZ_ = false;  // a Ctrl-Z that is text unless it is the last byte
  bool afterCtrlZ_ = false;    // a CR LF text has ended at a Ctrl-Z
  std::array<std::uint8_t, kMaxUtf8Length> sequence_{};
  std::size_t sequenceHave_ = 0;  // bytes of a UTF-8 character read so far
  std::size_t sequenceLength_ = 0;
  std::size_t lineBytes_ = 0;  // stored so far on the current line
  bool finished_ = false;
  // The DEC Multinational byte of each code point from 80h to FFh, 0 for none.
  std::array<std::uint8_t, 0x80> latinBytes_{};
  FormWarnings warnings_;
};

}  // namespace zek
