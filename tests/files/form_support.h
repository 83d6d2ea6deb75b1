#pragma once
// Running bytes through the load converter and back through the save
// converter, in pieces of chosen sizes, as the loader and the saver will.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/disk_form.h"
#include "files/load_convert.h"
#include "text/file_form.h"

namespace zek::testing {

// Collects the converted text as a text stream: text bytes, 85h 01h at each
// line end, 1Ah at the end.
class StreamSink : public LoadSink {
 public:
  void Text(std::uint8_t stored) override { stream.push_back(static_cast<char>(stored)); }
  void LineEnd() override { stream += "\x85\x01"; }
  void End() override {
    stream.push_back('\x1a');
    ++ends;
  }

  std::string stream;
  int ends = 0;
};

struct Loaded {
  std::string stream;  // as a temporary file holds it
  FileForm form;
  FormWarnings warnings;
};

inline std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Cuts `bytes` into pieces of the given sizes, cycling through them (one
// piece for an empty list); a size of 0 hands over an empty piece.
template <typename Take>
void InPieces(const std::string& bytes, const std::vector<std::size_t>& sizes, Take&& take) {
  if (sizes.empty()) {
    take(Bytes(bytes));
    return;
  }
  std::size_t at = 0;
  std::size_t emptyInARow = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    std::size_t n = std::min(sizes[i % sizes.size()], bytes.size() - at);
    // A list of only zeros would never get on: after a round of empty
    // pieces the rest goes in one.
    if (n == 0 && ++emptyInARow > sizes.size()) n = bytes.size() - at;
    if (n != 0) emptyInARow = 0;
    take(Bytes(bytes).subspan(at, n));
    at += n;
  }
}

inline Loaded LoadBytes(const std::string& file, const std::vector<std::size_t>& pieces = {},
                        FileForm defaultForm = DefaultForm(false)) {
  LoadConverter convert(defaultForm);
  StreamSink sink;
  InPieces(file, pieces, [&](std::span<const std::uint8_t> piece) { convert.Feed(piece, sink); });
  convert.Finish(sink);
  return {sink.stream, convert.form(), convert.warnings()};
}

// The saved file: the stream in file form, then the form's final bytes.
inline std::string SaveStream(const std::string& stream, const FileForm& form,
                              const std::vector<std::size_t>& pieces = {}) {
  SaveConverter convert(form);
  std::vector<std::uint8_t> out;
  InPieces(stream, pieces,
           [&](std::span<const std::uint8_t> piece) { convert.Convert(piece, out); });
  const auto final = FinalBytes(form);
  out.insert(out.end(), final.begin(), final.end());
  return std::string(out.begin(), out.end());
}

// Bytes as hex, for failure messages.
inline std::string Hex(const std::string& s) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace zek::testing
