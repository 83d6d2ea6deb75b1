// Temporary files that cannot be read, positioned or cut end the program
// with a message that says so, and the temporary files are deleted on the
// way out; nothing goes on with garbage. A write that a full disk refuses
// is different: the spill is taken back before anything moved, the text
// stays whole, the user is told and can still save.
#include <filesystem>

#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

enum class Setup {
  kWholeWindow,  // the text in memory, the cursor in its middle
  kFreshLoad,    // the rest of the text unread in the after file
  kPagedIn,      // a chunk of the after file brought in already
  kBehind,       // text in the before file
};

struct FailureCase {
  const char* name;
  Setup setup;
  std::function<void(PagingWorld&)> arm;
  std::function<void(Editor&)> run;
  const char* message;
};

FileHandle Before(PagingWorld& w) { return w.editor().temp.before(); }
FileHandle After(PagingWorld& w) { return w.editor().temp.afterFile(); }
FileHandle Spare(PagingWorld& w) { return w.editor().temp.spare(); }

void RunSpillBefore(Editor& e) { SpillBefore(e); }
void RunSpillAfter(Editor& e) { SpillAfter(e); }
void RunPageInAfter(Editor& e) { PageInAfter(e); }
void RunPageInBefore(Editor& e) { PageInBefore(e); }
void RunInsertingRebuild(Editor& e) {
  static const std::uint8_t kTail[100] = {'x'};
  RebuildAfterFile(e, kTail, AfterFileUse::kInserting);
}

constexpr char kCantRead[] = "SORRY! Can't read temp files.";
constexpr char kCantWrite[] = "SORRY! Can't write temp files.";

const FailureCase kFullDiskCases[] = {
    {"spill at the beginning, write refused", Setup::kWholeWindow,
     [](PagingWorld& w) { w.failing().RefuseWriteOn(Before(w)); }, RunSpillBefore, ""},
    {"spill at the beginning, write short", Setup::kWholeWindow,
     [](PagingWorld& w) { w.failing().FailWriteAfterBytes(100, Before(w)); }, RunSpillBefore, ""},
    {"spill at the end, write refused", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().RefuseWriteOn(Spare(w)); }, RunSpillAfter, ""},
    {"spill at the end, write short", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().FailWriteAfterBytes(100, Spare(w)); }, RunSpillAfter, ""},
    {"spill at the end, old text copied short", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().FailWriteAfterBytes(kChunkSize + 10, Spare(w)); },
     RunSpillAfter, ""},
    {"spill at the end, final end mark not written", Setup::kFreshLoad,
     [](PagingWorld& w) {
       const std::size_t unread = w.AfterFileBytes().size();
       w.failing().FailWriteAfterBytes(kChunkSize + unread, Spare(w));
     },
     RunSpillAfter, ""},
    {"spill before the read position, write refused", Setup::kPagedIn,
     [](PagingWorld& w) { w.failing().RefuseWriteOn(After(w)); }, RunSpillAfter, ""},
    {"spill before the read position, write short", Setup::kPagedIn,
     [](PagingWorld& w) { w.failing().FailWriteAfterBytes(10, After(w)); }, RunSpillAfter, ""},
};

const FailureCase kFailureCases[] = {
    {"spill at the end, old text unreadable", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().RefuseReadOn(After(w)); }, RunSpillAfter, kCantRead},
    {"spill at the end, old after file not cut", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().FailTruncate(); }, RunSpillAfter, kCantWrite},
    {"inserting, write short", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().FailWriteAfterBytes(10, Spare(w)); }, RunInsertingRebuild,
     "SORRY! Fatal error: No more disk space."},
    {"page-in after the window, read refused", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().RefuseReadOn(After(w)); }, RunPageInAfter, kCantRead},
    {"page-in after the window, position lost", Setup::kFreshLoad,
     [](PagingWorld& w) { w.failing().FailSeek(); }, RunPageInAfter, kCantRead},
    {"page-in before the window, read refused", Setup::kBehind,
     [](PagingWorld& w) { w.failing().RefuseReadOn(Before(w)); }, RunPageInBefore, kCantRead},
    {"page-in before the window, before file not cut", Setup::kBehind,
     [](PagingWorld& w) { w.failing().FailTruncate(); }, RunPageInBefore, kCantWrite},
};

void Arrange(PagingWorld& w, Setup setup, const std::vector<std::string>& lines) {
  switch (setup) {
    case Setup::kWholeWindow:
      SetLines(w.editor(), Filled(100, 98));
      w.SetCursor(81);
      break;
    case Setup::kFreshLoad: w.LoadSplit(lines, 300); break;
    case Setup::kPagedIn:
      w.LoadSplit(lines, 300);
      ASSERT_TRUE(PageInAfter(w.editor()));
      break;
    case Setup::kBehind: w.LoadBehind(lines, 100); break;
  }
}

TEST(PagingFailureTest, EachFailureEndsTheProgramWithItsMessageAndDeletesTheFiles) {
  const std::vector<std::string> lines = Filled(400, 98);
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    PagingWorld w;
    Arrange(w, c.setup, lines);
    const std::array<std::string, 3> names = w.editor().temp.names;
    c.arm(w);
    EXPECT_EQ(FatalMessageOf([&] { c.run(w.editor()); }), c.message);
    for (const std::string& name : names) EXPECT_FALSE(std::filesystem::exists(name)) << name;
    for (FileHandle handle : w.editor().temp.handles) EXPECT_EQ(handle, kNoFile);
  }
}

// A spill that a full disk refuses moves nothing: the whole text is still
// there, in memory and in the files as before, the user is told on row 24,
// and the next spill, once there is room, works as ever.
TEST(PagingFailureTest, AFullDiskTakesTheSpillBackAndTheTextStaysWhole) {
  const std::vector<std::string> lines = Filled(400, 98);
  for (const FailureCase& c : kFullDiskCases) {
    SCOPED_TRACE(c.name);
    PagingWorld w;
    Arrange(w, c.setup, lines);
    const std::string before = ReadWholeText(w.editor(), false).stream;
    const Offset cursorText = w.editor().edit.curCol;
    const std::string cursorLine = RecordText(w.editor(), w.editor().edit.curLine);
    c.arm(w);
    EXPECT_EQ(FatalMessageOf([&] { c.run(w.editor()); }), "");
    w.ExpectStream(before);
    EXPECT_EQ(RecordText(w.editor(), w.editor().edit.curLine), cursorLine);
    EXPECT_EQ(w.editor().edit.curCol, cursorText);
    EXPECT_EQ(w.editor().rowMessage, temp_message::kFull);
    // Room again: the same spill goes through.
    w.failing().Reset();
    c.run(w.editor());
    w.ExpectStream(before);
  }
}

// An after file that ends before its end mark has lost text: what it holds
// comes in and ends the text, the user is told, and saving asks first.
TEST(PagingFailureTest, AnAfterFileCutShortIsDamage) {
  PagingWorld w;
  w.LoadSplit(Filled(10, 20), 5);
  std::string stream = w.AfterFileBytes();
  stream.pop_back();  // no end mark
  w.WriteAfterFile(stream);
  ASSERT_TRUE(PageInAfter(w.editor()));
  EXPECT_EQ(testing::Lines(w.editor()), Filled(10, 20));
  EXPECT_EQ(w.text().nextLink(LastRecordInMemory(w.editor())), kNoNext);
  EXPECT_TRUE(w.editor().temp.damaged);
  EXPECT_EQ(w.editor().rowMessage, temp_message::kDamaged);
}

}  // namespace
}  // namespace zek::testing
