#pragma once
// Reading a text file into the line store's form while finding out the
// file's form (its line ends, its encoding, a final Ctrl-Z). Every byte of
// the file is kept: the text's line end becomes the line end mark, and the
// bytes the store gives a meaning of its own are stored in its escapes
// (text/store_escapes.h); every other byte, a tab or a UTF-8 character's
// bytes too, is stored as itself. The one loss is what follows the Ctrl-Z
// that ends a CR LF text, with its warning.
//
// The converter takes the file in pieces of any size and keeps what a piece
// leaves open (a CR waiting for its LF, the bytes of a first UTF-8
// character that decides the encoding, a Ctrl-Z that may be the last byte),
// so the result is the same however the file is cut, also where the loader
// hands over from memory to the after file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "text/file_form.h"

namespace zek {

// The most bytes a piece may leave open: the three first bytes of a UTF-8
// character, a CR and a Ctrl-Z.
inline constexpr std::size_t kMaxHeldBytes = 5;
// The most stored bytes one byte of the file becomes (an escape).
inline constexpr std::size_t kMaxStoredPerTextByte = 2;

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
  // `defaultForm` gives the line end of a file that has none.
  explicit LoadConverter(FileForm defaultForm);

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
  void Step(std::uint8_t b, LoadSink& sink);
  void Fresh(std::uint8_t b, LoadSink& sink);
  // A byte from 80h while the encoding is open: the first one decides it.
  void FirstHighByte(std::uint8_t b, LoadSink& sink);
  // The held bytes of the first high character, once it is known whether
  // they are one valid UTF-8 character.
  void ReleaseSequence(TextEncoding decided, LoadSink& sink);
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
  static constexpr std::size_t kMaxSequence = 4;
  enum class Indent : std::uint8_t { kUnknown, kSpaces, kTabs };
  Indent indent_ = Indent::kUnknown;

  FileForm defaultForm_;

  // Decided by the first line end, and by the first byte from 80h; open
  // until then.
  std::optional<LineEndForm> lineEnd_;
  std::optional<TextEncoding> encoding_;
  bool endsWithCtrlZ_ = false;

  bool pendingCr_ = false;     // a CR whose next byte decides what it is
  bool pendingCtrlZ_ = false;  // a Ctrl-Z that is text unless it is the last byte
  bool afterCtrlZ_ = false;    // a CR LF text has ended at a Ctrl-Z
  // The first high character's bytes read so far, while the encoding is open.
  std::array<std::uint8_t, kMaxSequence> sequence_{};
  std::size_t sequenceHave_ = 0;
  std::size_t sequenceLength_ = 0;
  std::size_t lineBytes_ = 0;  // stored so far on the current line
  bool finished_ = false;
  FormWarnings warnings_;
};

}  // namespace zek
