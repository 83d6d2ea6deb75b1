/*
 * Builds the expected form of a text from its lines and reads the actual one back from an editor,
 * so that tests can compare the two. The reader joins three pieces in order: the before file, the
 * records chained in memory, and the unread rest of the after file. It repairs the two seams where
 * a line end was cut in half. It reports inconsistencies as a message in the result instead of
 * stopping, so the caller must look at the problem as well as the text.
 */
#include "text/paging_support.h"

#include <algorithm>
#include <cstring>

#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/temp_files.h"

namespace zek::testing {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// Lines "ab" and "" give ab 85h 01h 1Ah: the last line gets no line end, only the end mark.
std::string StreamOf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\x85\x01";
    out += lines[i];
  }
  return out + '\x1a';
}

WholeText ReadWholeText(Editor& editor, bool decode) {
  WholeText out;
  // Keeps the first problem only, since later ones often follow from it.
  auto fail = [&out](const std::string& problem) {
    if (out.problem.empty()) out.problem = problem;
  };
  const TextSegment& text = editor.text;
  TempFiles& temp = editor.temp;

  std::string stream;
  const bool haveFiles = temp.before() != kNoFile;
  const std::string before = haveFiles ? FileBytes(editor, temp.before()) : std::string();
  if (static_cast<std::int64_t>(before.size()) != temp.beforeLength) {
    fail("the before file is not beforeLength bytes long");
  }
  stream += before;

  const Offset first = FirstRecordInMemory(editor);
  const Offset last = LastRecordInMemory(editor);
  const Offset firstPrev = text.prevLink(first);
  if ((firstPrev == kPrevPagedOut) != !before.empty()) {
    fail("the first record's previous link does not match the before file");
  }
  // The cut fell between 85h and 01h, so the first record in memory may hold nothing but the
  // missing 01h.
  const bool beforeEndsInLineEnd = !before.empty() && before.back() == '\x85';

  Offset line = first;
  // The bound ends the walk even if damaged links form a ring.
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const Offset lineEnd = text.lineEnd(line);
    const auto from = static_cast<Offset>(line + kTextStart);
    std::string bytes(static_cast<Offset>(lineEnd - from), '\0');
    if (from + bytes.size() <= TextSegment::kSize) {
      std::memcpy(bytes.data(), text.data() + from, bytes.size());
    } else {
      // A record reaching past the segment's end can't be copied in one piece, so each address is
      // reduced to an Offset.
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(text.byte(static_cast<Offset>(from + i)));
      }
    }
    if (text.hasLineEndMark(line)) {
      stream += bytes + "\x85\x01";
      if (line == last && text.nextLink(line) == kNoNext) {
        fail("the text's last line has a line end mark");
      }
    } else if (line == first && bytes.empty() && firstPrev == kPrevPagedOut &&
               beforeEndsInLineEnd) {
      stream += '\x01';  // the record end of the line end that ends the before file
    } else if (line == last) {
      stream += bytes;
    } else {
      fail("a record inside the window has no line end mark (record " + std::to_string(line) + ")");
      stream += bytes;
    }
    // Stop before following the link: the last record's next link is a marker, not a record.
    if (line == last) break;
    line = text.nextLink(line);
  }

  std::string unread;
  if (haveFiles) {
    // Bytes before afterPosition are left out, as they are not part of the unread text.
    unread = FileBytes(editor, temp.afterFile(), temp.afterPosition);
    const std::size_t endMark = unread.find('\x1a');
    if (endMark == std::string::npos) {
      if (!unread.empty() || text.nextLink(last) == kNextPagedOut) {
        fail("the after file's unread text has no end mark");
      }
    } else {
      // Cuts at the first end mark; further ones may follow, one per rebuild of the file.
      unread.resize(endMark);
    }
  }
  if (text.nextLink(last) == kNextPagedOut) {
    if (!haveFiles) fail("the window continues but there are no temporary files");
    const bool windowEndsWithLineEnd = stream.size() >= 2 && stream.ends_with("\x85\x01");
    // The last record already supplied 85h 01h, so a 01h at the front of the file is the same
    // record end and would count twice.
    if (windowEndsWithLineEnd && !unread.empty() && unread.front() == '\x01') unread.erase(0, 1);
    stream += unread;
  } else if (!unread.empty()) {
    fail("the window ends the text but the after file has unread text");
  }

  if (!decode) {
    // A well-formed stream has every line end as 85h 01h and nothing else
    // of the two.
    std::size_t ends = 0;
    for (std::size_t at = stream.find('\x85'); at != std::string::npos;
         at = stream.find('\x85', at + 1)) {
      if (at + 1 >= stream.size() || stream[at + 1] != '\x01')
        fail("a line end mark without its record end");
      ++ends;
    }
    // Each 85h counted has its 01h, so a differing total means a stray one.
    if (static_cast<std::size_t>(std::count(stream.begin(), stream.end(), '\x01')) != ends) {
      fail("a record end without its line end mark");
    }
    out.stream = std::move(stream);
    return out;
  }
  out.text.reserve(stream.size());
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const auto b = static_cast<unsigned char>(stream[i]);
    if (b == 0x85) {
      if (i + 1 >= stream.size() || stream[i + 1] != '\x01') {
        fail("a line end mark without its record end at stream byte " + std::to_string(i));
      } else {
        ++i;
      }
      // The line break is added even when the record end is missing, so decoding goes on.
      out.text += '\n';
    } else if (b == 0x01) {
      fail("a record end without its line end mark at stream byte " + std::to_string(i));
    } else if (b == 0x02 && i > 0 && (stream[i - 1] == '\t' || stream[i - 1] == '\x02')) {
      out.text.push_back(static_cast<char>(b));  // a tab's filler
    } else if (b == 0x00 || b == 0x02 || b == 0x03 || b == 0x1A) {
      fail("a reserved byte in the text at stream byte " + std::to_string(i));
    } else {
      out.text.push_back(static_cast<char>(b));
    }
  }
  out.stream = std::move(stream);
  return out;
}

// An empty result also comes back when the body ends normally; other exceptions pass through.
std::string FatalMessageOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnded& end) {
    return end.message;
  }
  return {};
}

}  // namespace zek::testing
