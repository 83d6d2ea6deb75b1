// Any bytes, stored and given back, against the store's escaping laws:
//   - the round trip is exact;
//   - the stored form holds no byte the store reserves, and FEh only as the
//     start of an escape;
//   - its length is StoredLength, of the whole and byte by byte;
//   - StoredOffset and TextOffset map the two forms onto each other;
//   - any bytes unescape without reading past them, even damaged ones.
// Inputs are copied into buffers of their own length, so that
// AddressSanitizer sees any read past them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "text/store_escapes.h"

namespace zek {
namespace {

[[noreturn]] void Fail(const char* law, std::size_t at) {
  std::fprintf(stderr, "store escapes: %s (at %zu)\n", law, at);
  std::abort();
}

void Require(bool holds, const char* law, std::size_t at = 0) {
  if (!holds) Fail(law, at);
}

void CheckText(std::string_view text) {
  const std::string stored = EscapeForStore(text);
  Require(UnescapeFromStore(stored) == text, "the round trip is exact");
  Require(stored.size() == StoredLength(text), "the stored length is StoredLength");
  std::string appended = "x";
  AppendForStore(text, appended);
  Require(appended == "x" + stored, "AppendForStore appends the stored form");

  // Byte by byte: each text byte takes its StoredLength, its escape holds
  // no reserved byte, and the offsets map onto each other.
  std::size_t storedAt = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = StoredLength(byte);
    Require(length == 1 || length == 2, "a byte takes one or two stored bytes", at);
    Require(storedAt + length <= stored.size(), "the stored form holds every byte", at);
    Require(StoredOffset(text, at) == storedAt, "StoredOffset counts the stored bytes before", at);
    Require(TextOffset(stored, storedAt) == at, "TextOffset maps back", at);
    if (length == 2) {
      Require(static_cast<std::uint8_t>(stored[storedAt]) == kStoreEscape,
              "a two-byte form is an escape", at);
      Require(TextOffset(stored, storedAt + 1) == at, "inside an escape is its start", at);
    } else if (byte == 0x85) {
      Require(static_cast<std::uint8_t>(stored[storedAt]) == kLineEndMarkStandIn,
              "85h is stored as its stand-in", at);
    } else {
      Require(!IsReservedInStore(byte) && byte != kStoreEscape && byte != kLineEndMarkStandIn,
              "a byte kept as itself is free", at);
      Require(stored[storedAt] == text[at], "a free byte is stored as itself", at);
    }
    for (std::size_t k = 0; k < length; ++k) {
      Require(!IsReservedInStore(static_cast<std::uint8_t>(stored[storedAt + k])),
              "no reserved byte in the stored form", storedAt + k);
    }
    if (length == 2) {
      Require(static_cast<std::uint8_t>(stored[storedAt + 1]) != kStoreEscape,
              "an escape's code is no escape", storedAt + 1);
    }
    storedAt += length;
  }
  Require(storedAt == stored.size(), "nothing more in the stored form");
  Require(StoredOffset(text, text.size()) == stored.size(), "StoredOffset of the end");
  Require(TextOffset(stored, stored.size()) == text.size(), "TextOffset of the end");
}

}  // namespace
}  // namespace zek

// Input: the text's bytes. They are also unescaped as a (perhaps damaged)
// stored form, which must not read past them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> bytes(new char[size]);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(data[i]);
  const std::string_view text(bytes.get(), size);
  zek::CheckText(text);
  const std::string given = zek::UnescapeFromStore(text);
  if (given.size() > size) zek::Fail("unescaping grows the bytes", size);
  for (std::size_t at = 0; at <= size; ++at) {
    if (zek::TextOffset(text, at) > given.size()) zek::Fail("TextOffset past the text", at);
  }
  return 0;
}
