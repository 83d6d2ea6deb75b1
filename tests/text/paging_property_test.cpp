// Random texts larger than the window, random sequences of making room,
// spills, page-ins, cursor moves, block marks and records moved to the top of
// the segment (as opening a line does): the whole text stays what it was,
// the chain stays consistent, the current record keeps its bytes, the line
// counts of the temporary files stay true, and the segment never fills past
// its ceiling.
#include <random>

#include "blocks/block_commands.h"
#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

struct Profile {
  const char* name;
  std::uint32_t seed;
  std::size_t textBytes;
  double emptyShare;     // empty lines
  std::size_t shortMax;  // short lines: 1 to shortMax characters
  double longShare;      // lines of 80 to 6000 characters
  double hugeShare;      // lines of tens of kilobytes
  int steps;
};

const Profile kProfiles[] = {
    {"mixed lines", 1, 200000, 0.3, 80, 0.3, 0.0, 400},
    {"mixed lines", 2, 300000, 0.3, 80, 0.3, 0.0, 400},
    {"mixed lines", 3, 150000, 0.3, 80, 0.3, 0.0, 400},
    {"mostly empty lines", 4, 120000, 0.9, 80, 0.03, 0.0, 300},
    {"some lines of tens of kilobytes", 5, 300000, 0.3, 80, 0.3, 0.01, 300},
    // Line ends everywhere: cuts fall between a line end mark and its
    // record end often, and page-ins run into the ceiling.
    {"lines of up to two characters", 6, 120000, 0.3, 2, 0.0, 0.0, 400},
};

class RandomPaging {
 public:
  explicit RandomPaging(const Profile& profile) : profile_(profile), rng_(profile.seed) {}

  std::vector<std::string> MakeText() {
    std::vector<std::string> lines;
    std::size_t total = 0;
    while (total < profile_.textBytes) {
      lines.push_back(MakeLine());
      total += lines.back().size() + 2;
    }
    return lines;
  }

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : Pick(0, n - 1); }
  std::size_t Pick(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

 private:
  std::string MakeLine() {
    std::size_t length;
    double r = std::uniform_real_distribution<double>(0, 1)(rng_);
    if ((r -= profile_.hugeShare) < 0) {
      length = Pick(15000, 45000);
    } else if ((r -= profile_.emptyShare) < 0) {
      length = 0;
    } else if ((r -= profile_.longShare) < 0) {
      length = Chance(0.8) ? Pick(80, 1000) : Pick(1000, 6000);
    } else {
      length = Pick(1, profile_.shortMax);
    }
    std::string line(length, ' ');
    for (char& c : line) {
      c = static_cast<char>(Chance(0.1) ? Pick(0xA0, 0xFE) : Pick(0x20, 0x7E));
    }
    return line;
  }

  const Profile& profile_;
  std::mt19937 rng_;
};

enum class Op {
  kMoveCursor,
  kCursorToFirst,
  kCursorToLast,
  kMoveRecordToTop,
  kMakeRoom,
  kSpillBefore,
  kSpillAfter,
  kPageInAfter,
  kPageInBefore,
  kMarkBlock,
  kUndefineBlock,
};
constexpr std::pair<Op, int> kOpWeights[] = {
    {Op::kMoveCursor, 6},      {Op::kCursorToFirst, 2}, {Op::kCursorToLast, 2},
    {Op::kMoveRecordToTop, 4}, {Op::kMakeRoom, 4},      {Op::kSpillBefore, 3},
    {Op::kSpillAfter, 3},      {Op::kPageInAfter, 6},   {Op::kPageInBefore, 6},
    {Op::kMarkBlock, 2},       {Op::kUndefineBlock, 1},
};

// One run: a world, its random source, and the checks after each step.
class RandomRun {
 public:
  RandomRun(PagingWorld& world, RandomPaging& random) : w_(world), random_(random) {}

  Op PickOp() {
    int total = 0;
    for (auto [op, weight] : kOpWeights) total += weight;
    int r = static_cast<int>(random_.Below(static_cast<std::size_t>(total)));
    for (auto [op, weight] : kOpWeights) {
      if (r < weight) return op;
      r -= weight;
    }
    return Op::kMoveCursor;
  }

  // Runs the operation; false when it does not apply now.
  bool Apply(Op op) {
    Editor& editor = w_.editor();
    EditState& e = editor.edit;
    switch (op) {
      case Op::kMoveCursor:
        e.curLine = RandomRecord();
        e.curCol =
            static_cast<Offset>(kTextStart + random_.Below(Text().textLength(e.curLine) + 1));
        return true;
      case Op::kCursorToFirst:
        e.curLine = FirstRecordInMemory(editor);
        e.curCol = kTextStart;
        return true;
      case Op::kCursorToLast:
        e.curLine = LastRecordInMemory(editor);
        e.curCol = static_cast<Offset>(kTextStart + Text().textLength(e.curLine));
        return true;
      case Op::kMoveRecordToTop: return MoveRecordToTop();
      case Op::kMakeRoom:
        if (random_.Chance(0.5)) e.isCompact = false;
        MakeRoom(editor);
        return true;
      case Op::kSpillBefore: SpillBefore(editor); return true;
      case Op::kSpillAfter: SpillAfter(editor); return true;
      case Op::kPageInAfter:
        if (Text().nextLink(LastRecordInMemory(editor)) != kNextPagedOut) return false;
        PageInAfter(editor);
        return true;
      case Op::kPageInBefore:
        if (Text().prevLink(FirstRecordInMemory(editor)) != kPrevPagedOut) return false;
        PageInBefore(editor);
        return true;
      case Op::kMarkBlock: MarkBlock(); return true;
      case Op::kUndefineBlock: UndefineBlock(editor, editor); return true;
    }
    return false;
  }

 private:
  const TextSegment& Text() { return w_.editor().text; }
  Offset RandomRecord() {
    const auto index = random_.Below(RecordCount(w_.editor()));
    return RecordOfLine(w_.editor(), static_cast<int>(index) + 1);
  }

  // Copies a record to bufTop and links it there, leaving a gap behind, as
  // opening a line does.
  bool MoveRecordToTop() {
    TextSegment& t = w_.editor().text;
    EditState& e = w_.editor().edit;
    const Offset record = RandomRecord();
    const std::size_t size = t.recordEnd(record) - record + 1u;
    if (e.bufTop + size + 8 >= kMakeRoomLevel) return false;
    const Offset moved = e.bufTop;
    for (std::size_t i = 0; i < size; ++i) {
      t.setByte(static_cast<Offset>(moved + i), t.byte(static_cast<Offset>(record + i)));
    }
    const Offset prev = t.prevLink(record);
    const Offset next = t.nextLink(record);
    if (IsPrevRecord(prev)) t.setNextLink(prev, moved);
    if (IsNextRecord(next)) t.setPrevLink(next, moved);
    // The old copy is garbage now; stale bytes must not come back.
    for (std::size_t i = 0; i < size; ++i) t.setByte(static_cast<Offset>(record + i), 'Z');
    if (e.curLine == record) e.curLine = moved;
    BlockMarks& b = w_.editor().block;
    if (b.blockBeginLine == record) b.blockBeginLine = moved;
    if (b.blockEndLine == record) b.blockEndLine = moved;
    e.bufTop = static_cast<Offset>(moved + size);
    e.isCompact = false;
    return true;
  }

  void MarkBlock() {
    const std::size_t count = RecordCount(w_.editor());
    std::size_t a = random_.Below(count);
    std::size_t b = random_.Below(count);
    if (a > b) std::swap(a, b);
    // From the first character of one line to the line end of the other.
    const int endLine = static_cast<int>(b) + 1;
    const int endLength = Text().textLength(RecordOfLine(w_.editor(), endLine));
    SetBlock(w_.editor(), static_cast<int>(a) + 1, 1, endLine, endLength + 1);
  }

  PagingWorld& w_;
  RandomPaging& random_;
};

// What the current record and a block mark hold, to see them kept.
struct Anchor {
  std::string record;
  std::uint8_t cursorByte;
  bool blockDefined;
  std::uint8_t beginByte;
};

Anchor TakeAnchor(PagingWorld& w) {
  const Editor& editor = w.editor();
  const Offset line = editor.edit.curLine;
  const BlockMarks& b = editor.block;
  return {RecordText(editor, line),
          editor.text.byte(static_cast<Offset>(line + editor.edit.curCol)),
          b.blockBegun && b.blockEnded,
          editor.text.byte(static_cast<Offset>(b.blockBeginLine + b.blockBeginCol))};
}

TEST(PagingPropertyTest, TheWholeTextSurvivesAnySequenceOfMoves) {
  for (const Profile& profile : kProfiles) {
    SCOPED_TRACE(std::string(profile.name) + ", seed " + std::to_string(profile.seed));
    PagingWorld w;
    RandomPaging random(profile);
    RandomRun run(w, random);
    const std::vector<std::string> lines = random.MakeText();
    std::string whole = StreamOf(lines);
    whole.pop_back();  // the end mark

    // As loading leaves it: the window filled (to a level chosen at random,
    // so that the seams fall anywhere), the rest unread.
    const std::size_t fill = random.Pick(0x8000, kPageInLevel);
    std::size_t window = 1;
    for (std::size_t used = lines[0].size() + 6; window + 1 < lines.size(); ++window) {
      used += lines[window].size() + 6;
      if (used > fill) break;
    }
    w.LoadSplit(lines, window);
    w.ExpectStream(whole);

    for (int step = 0; step < profile.steps && !::testing::Test::HasFailure(); ++step) {
      if (w.harness().keys().empty()) w.harness().Key("SPACE");  // for a block warning
      const Op op = run.PickOp();
      const Anchor before = TakeAnchor(w);
      if (!run.Apply(op)) continue;
      SCOPED_TRACE("step " + std::to_string(step) + ", operation " +
                   std::to_string(static_cast<int>(op)));
      w.ExpectStream(whole);
      w.ExpectCountsMatchFiles();
      if (op == Op::kMoveCursor || op == Op::kCursorToFirst || op == Op::kCursorToLast ||
          op == Op::kMarkBlock || op == Op::kUndefineBlock) {
        continue;
      }
      const Anchor after = TakeAnchor(w);
      const bool pagedIn = op == Op::kPageInAfter || op == Op::kPageInBefore;
      // A spill leaves the current record whole; a page-in may join it to
      // the bytes around it, but the cursor stays on its character (a
      // cursor on a record end stands on no character: the line may go on).
      if (!pagedIn) {
        EXPECT_EQ(after.record, before.record);
      }
      if (before.cursorByte != kRecordEnd) {
        EXPECT_EQ(after.cursorByte, before.cursorByte);
      }
      if (before.blockDefined && after.blockDefined) {
        EXPECT_EQ(after.beginByte, before.beginByte);
      }
    }
  }
}

}  // namespace
}  // namespace zek::testing
