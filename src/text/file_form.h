#pragma once
// The form of a text file on disk: what the line store's one line end mark
// stands for, how the bytes above 7Fh are to be read, and whether the file
// ends with a Ctrl-Z. Loading finds the form out; saving writes the text back
// in it, so a file comes back exactly as it was read.
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/columns.h"

namespace zek {

enum class LineEndForm : std::uint8_t {
  kLf,    // "\n"
  kCrLf,  // "\r\n"
};

enum class TextEncoding : std::uint8_t {
  kUtf8,      // bytes from 80h read as UTF-8 characters
  kEightBit,  // every byte from 80h a character of its own
};

struct FileForm {
  LineEndForm lineEnd = LineEndForm::kLf;
  TextEncoding encoding = TextEncoding::kUtf8;
  bool endsWithCtrlZ = false;

  friend bool operator==(const FileForm&, const FileForm&) = default;
};

// How the column module reads the text's bytes.
constexpr ByteMode ByteModeOf(const FileForm& form) {
  return form.encoding == TextEncoding::kEightBit ? ByteMode::kEightBit : ByteMode::kUtf8;
}

// The form of a new text: LF, UTF-8 and no Ctrl-Z, or, where the user asks
// for CR LF, CR LF with a final Ctrl-Z.
constexpr FileForm DefaultForm(bool crlf) {
  if (crlf) return {LineEndForm::kCrLf, TextEncoding::kUtf8, true};
  return {LineEndForm::kLf, TextEncoding::kUtf8, false};
}

// ZEKEOL= read like the other settings: only its first character counts, C
// (CRLF) asks for CR LF, L (LF) for LF, and anything else leaves LF.
constexpr bool WantsCrLf(std::optional<std::string_view> zekeol) {
  return zekeol && !zekeol->empty() && ((*zekeol)[0] == 'C' || (*zekeol)[0] == 'c');
}

// What loading had to change: the store keeps every byte but those after
// the Ctrl-Z that ends a CR LF text, which such files end at.
enum class FormWarning : std::uint8_t {
  kTextAfterCtrlZ = 8,  // bytes after the Ctrl-Z that ends a CR LF text: dropped
};

class FormWarnings {
 public:
  void Raise(FormWarning w) { bits_ |= static_cast<std::uint8_t>(w); }
  bool has(FormWarning w) const { return (bits_ & static_cast<std::uint8_t>(w)) != 0; }
  bool any() const { return bits_ != 0; }
  std::uint8_t bits() const { return bits_; }

 private:
  std::uint8_t bits_ = 0;
};

// Shown after opening a CR LF text that went on after its Ctrl-Z.
inline constexpr char kUnkeptBytesOpenMessage[] =
    "\x1b[1mWARNING:\x1b[0m This file holds bytes the editor cannot keep; saving changes them.$";
// Asked (y/n) before saving such a text.
inline constexpr char kUnkeptBytesSaveQuestion[] =
    "\x1b[1mWARNING:\x1b[0m Saving changes bytes the editor could not keep. Save anyway? $";

}  // namespace zek
