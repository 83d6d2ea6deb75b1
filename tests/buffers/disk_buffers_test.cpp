// The disk buffers: the block added to a buffer (DO PFk) or made its only
// content (DO SHIFT PFk), in the file form of the text; CTRL INSERT putting
// a buffer in at the cursor; and the buffer files at the end of a run.
#include "blocks/disk_buffers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/message_area.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "text/line_store.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// What DO, then PFk (or SHIFT PFk), does once the DO prompt is open.
void DoAppend(Harness& h, int buffer) {
  OpenMessageArea(h.editor());
  // Buffers count from 0 here, while file names and PF keys count from 1: buffer 0 is BUFFER1.ZEK,
  // reached with PF1.
  AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, buffer);
}
// Takes the same steps as DoAppend, but the old content goes first. The file is left open, so a
// DoAppend after it adds to the new content.
void DoReplace(Harness& h, int buffer) {
  OpenMessageArea(h.editor());
  WriteBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, buffer);
}

// Columns of a whole line's block: from 1 through the line end.
int LineEndColumn(const std::string& line) { return static_cast<int>(line.size()) + 1; }

// One text, the block marked in it, and the exact bytes the buffer file must hold after a single
// append.
struct BlockCase {
  const char* what;
  std::string file;
  // Lines and columns count from 1 and both ends belong to the block. In "two", end column 2 takes
  // "tw"; end column 4, one past the last character, takes the line end as well.
  int beginLine, beginCol, endLine, endCol;
  std::string buffer;
};

TEST(DiskBuffers, TheBlockInTheTextsFileForm) {
  // In the text a tab is 09h followed by 02h fill: in "a\tb" it covers columns 2 to 8, b stands in
  // 9 and the line end in 10. The literal is split before b because b is a hex digit and would be
  // read into the \x02 escape. The escapes case measures its line end on the escaped text, not on
  // the raw bytes.
  const BlockCase kCases[] = {
      {"two whole lines end with their line ends", "one\ntwo\nthree\n", 1, 1, 2, 4, "one\ntwo\n"},
      {"CR LF lines", "one\r\ntwo\r\nthree\r\n", 2, 1, 3, 6, "two\r\nthree\r\n"},
      {"a block ending inside a line has no line end", "one\ntwo\n", 1, 1, 2, 2, "one\ntw"},
      {"the file's last line has none", "one\ntwo", 1, 1, 2, 4, "one\ntwo"},
      {"an empty line alone is its line end", "one\n\ntwo\n", 2, 1, 2, 1, "\n"},
      {"a block begun where typing moved the mark", "abcdef\n", 1, 3, 1, 7, "cdef\n"},
      {"tabs come back as tabs", "a\tb\n", 1, 1, 1,
       LineEndColumn("a\x09\x02\x02\x02\x02\x02\x02"
                     "b"),
       "a\tb\n"},
      {"UTF-8 characters as UTF-8", "caf\u00e9 \u20ac \U0001F600\n", 1, 1, 1,
       LineEndColumn("caf\u00e9 \u20ac \U0001F600"), "caf\u00e9 \u20ac \U0001F600\n"},
      {"the store's escapes as their bytes", "a\x01\xfe\xff\xc1\x85\n", 1, 1, 1,
       LineEndColumn(EscapeForStore("a\x01\xfe\xff\xc1\x85")), "a\x01\xfe\xff\xc1\x85\n"},
      {"8-bit bytes as themselves", "caf\xe9\n", 1, 1, 1, 5, "caf\xe9\n"},
  };
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh harness for each case, so no buffer file or open handle carries over into the next.
    Harness h;
    h.Open("T.TXT", c.file);
    SetBlock(h.editor(), c.beginLine, c.beginCol, c.endLine, c.endCol);
    DoAppend(h, 0);
    EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), c.buffer);
    // An append makes only the file of the buffer it names.
    EXPECT_FALSE(h.FileExists("BUFFER2.ZEK"));
  }
}

// All steps work on buffer 1, which is BUFFER2.ZEK, and build on each other, so their order
// matters.
TEST(DiskBuffers, AppendAddsAndReplaceStartsAfresh) {
  Harness h;
  h.Open("T.TXT", "one\ntwo\nthree\n");
  SetBlock(h.editor(), 1, 1, 1, 4);
  DoAppend(h, 1);
  SetBlock(h.editor(), 3, 1, 3, 6);
  DoAppend(h, 1);
  EXPECT_EQ(h.ReadFile("BUFFER2.ZEK"), "one\nthree\n");
  SetBlock(h.editor(), 2, 1, 2, 4);
  DoReplace(h, 1);
  // The replace has to cut the file as well as write from its start: "two\n" laid over
  // "one\nthree\n" without a cut would leave "two\nthree\n".
  EXPECT_EQ(h.ReadFile("BUFFER2.ZEK"), "two\n");
  // The file stays open: a later append adds to what the replace wrote.
  DoAppend(h, 1);
  EXPECT_EQ(h.ReadFile("BUFFER2.ZEK"), "two\ntwo\n");
  // Made new in this run, for the user alone.
  EXPECT_EQ(h.FileMode("BUFFER2.ZEK"), 0600u);
}

TEST(DiskBuffers, CtrlInsertPutsTheBufferInFrontOfTheCursor) {
  Harness h;
  h.Open("T.TXT", "one\ntwo\nthree\n");
  SetBlock(h.editor(), 1, 1, 2, 4);
  DoAppend(h, 0);
  h.Key("DOWN").Key("DOWN").Key("CTRL INSERT").Key("PF1").Run();
  // The empty last element is the line after the final line end; Lines reports it for each text
  // that ends in one.
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"one", "two", "one", "two", "three", ""}));
  // The cursor stays at the insertion point, on the first inserted character.
  EXPECT_EQ(h.editor().edit.lineNumber, 3u);
  EXPECT_EQ(h.editor().edit.curCol, kTextStart);
  EXPECT_EQ(h.RowTrimmed(3), "one");
  EXPECT_EQ(h.RowTrimmed(5), "three");
  // The buffer file is left at its end: the next append goes after it.
  SetBlock(h.editor(), 5, 1, 5, 6);
  DoAppend(h, 0);
  EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "one\ntwo\nthree\n");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("T.TXT"), "one\ntwo\none\ntwo\nthree\n");
}

TEST(DiskBuffers, CtrlInsertKeys) {
  struct KeyCase {
    const char* what;
    std::vector<std::string_view> keys;
    std::vector<std::string> lines;
    int bells;
  };
  const KeyCase kCases[] = {
      {"SHIFT PF2 inserts buffer 2", {"CTRL INSERT", "SHIFT PF2"}, {"two", "two", "text", ""}, 0},
      {"CTRL PF2 too", {"CTRL INSERT", "CTRL PF2"}, {"two", "two", "text", ""}, 0},
      {"a letter beeps", {"CTRL INSERT", "a"}, {"two", "text", ""}, 1},
      {"another function key beeps", {"CTRL INSERT", "UP"}, {"two", "text", ""}, 1},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Open("T.TXT", "two\ntext\n");
    SetBlock(h.editor(), 1, 1, 1, 4);
    DoReplace(h, 1);
    // Throws away what the set-up sent to the screen, so that the bells counted below come from
    // the case's own keys.
    h.TakeTranscript();
    h.Keys(c.keys).Run();
    EXPECT_EQ(Lines(h.editor()), c.lines);
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells);
  }
}

TEST(DiskBuffers, ABufferNotMadeIsTold) {
  // Buffer 3 never written in this run; with saveBufferFiles off a file
  // an earlier run left is not taken up either.
  for (const bool leftOver : {false, true}) {
    SCOPED_TRACE(leftOver ? "a file left by an earlier run" : "no file");
    Harness h;
    // Written before the text is opened, as a file already lying there when the run starts.
    if (leftOver) h.WriteFile("BUFFER3.ZEK", "old\n");
    h.Open("T.TXT", "text\n");
    // The checkpoint is queued between the keys, so it looks at the screen while the message is
    // up; the SPACE queued after it answers the message.
    h.Key("CTRL INSERT").Key("PF3").Checkpoint([](Harness& at) {
      EXPECT_NE(at.Row(10).find("SORRY! That buffer has not been created."), std::string::npos)
          << at.Row(10);
    });
    h.Key("SPACE").Run();
    EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"text", ""}));
  }
}

// ZEKBUF is not set, so the first append of the run discards "old\n" instead of adding to it.
TEST(DiskBuffers, WithoutSaveBufferFilesARunBeginsItsBuffersNew) {
  Harness h;
  h.WriteFile("BUFFER1.ZEK", "old\n");
  h.Open("T.TXT", "one\n");
  SetBlock(h.editor(), 1, 1, 1, 4);
  DoAppend(h, 0);
  EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "one\n");
}

TEST(DiskBuffers, KeptBuffersOfAnEarlierRunAreTakenUp) {
  // ZEKBUF=Y turns saveBufferFiles on; compare the test above, where the same append starts the
  // file afresh.
  Harness h(std::map<std::string, std::string>{{"ZEKBUF", "Y"}});
  h.WriteFile("BUFFER1.ZEK", "old\r\n");
  h.Open("T.TXT", "one\n");
  SetBlock(h.editor(), 1, 1, 1, 4);
  DoAppend(h, 0);
  // The old bytes stay as they were, CR LF included, and the block follows with the line end of
  // its own text.
  EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "old\r\none\n");
  // Made only after the text was opened: a kept buffer has to be looked for when it is first used,
  // not just at the start of the run.
  h.WriteFile("BUFFER4.ZEK", "four\n");
  h.Key("CTRL INSERT").Key("PF4").Run();
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"four", "one", ""}));
}

// A kept buffer is taken up only when it is the user's (or root's) and no
// one else may write it: in a shared directory another account could have
// put it there. DO PFk and CTRL INSERT say why and leave file and text.
TEST(DiskBuffers, AKeptBufferOthersCouldHavePlantedIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  struct PlantCase {
    const char* what;
    std::uint32_t owner;
    unsigned mode;
    const char* why;
  };
  constexpr std::uint32_t kNobody = 65534;
  // Each case breaks one rule alone. Mode 0644 gives nobody but the owner write access, so only
  // the owner can cause the first refusal; the other two files belong to root and differ in which
  // write bit is set, group or others.
  const PlantCase kCases[] = {
      {"another user's", kNobody, 0644, "The buffer file is another user's; it is not used."},
      {"the group may write it", 0, 0660, "Others may change the buffer file; it is not used."},
      {"everyone may write it", 0, 0606, "Others may change the buffer file; it is not used."},
  };
  for (const PlantCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h(std::map<std::string, std::string>{{"ZEKBUF", "Y"}});
    h.WriteFile("BUFFER1.ZEK", "planted\n");
    const std::string path = (h.dir() / "BUFFER1.ZEK").string();
    // The set-up is asserted: with the owner or mode unchanged, the file would be an acceptable
    // buffer and the rest would test nothing.
    ASSERT_EQ(::chown(path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    h.Open("T.TXT", "one\n");
    SetBlock(h.editor(), 1, 1, 1, 4);
    // Counts the checkpoints that really ran. Without it, a message that did not appear could
    // leave its expectations unchecked.
    int told = 0;
    const auto sorry = [&told, &c](Harness& at) {
      ++told;
      EXPECT_NE(at.Row(10).find(std::string("SORRY! ") + c.why), std::string::npos) << at.Row(10);
    };
    // DoAppend is a direct call that waits for a key at its message, so the checkpoint and the
    // SPACE must be queued before it.
    h.Checkpoint(sorry);
    h.Key("SPACE");
    DoAppend(h, 0);
    // A refused file is not kept open, so the CTRL INSERT below has to judge it again and gives
    // the same reason.
    EXPECT_EQ(h.editor().buffers.handles[0], kNoFile);
    h.Key("CTRL INSERT").Key("PF1").Checkpoint(sorry);
    h.Key("SPACE").Run();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "planted\n");
    EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"one", ""}));
  }
}

TEST(DiskBuffers, TheEndOfARunDeletesOrKeepsThem) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "saveBufferFiles on" : "saveBufferFiles off");
    std::map<std::string, std::string> env;
    if (keep) env["ZEKBUF"] = "Y";
    Harness h(env);
    // This run does not touch buffer 3. With saveBufferFiles off the end of the run still deletes
    // it, so clearing up goes by name and not by what was opened.
    h.WriteFile("BUFFER3.ZEK", "earlier run\n");
    h.Open("T.TXT", "one\n");
    SetBlock(h.editor(), 1, 1, 1, 4);
    DoAppend(h, 0);
    h.Key("CANCEL").Key("y").Run();
    ASSERT_TRUE(h.ended());
    for (const char* name : {"BUFFER1.ZEK", "BUFFER3.ZEK"}) {
      EXPECT_EQ(h.FileExists(name), keep) << name;
    }
    if (keep) {
      EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "one\n");
    }
  }
}

// ZEKBUF is not set, so the end of the run deletes buffer files. A link and a directory under
// buffer names must survive that, and so must the file the link points to.
TEST(DiskBuffers, TheEndDeletesOnlyRegularFiles) {
  Harness h;
  h.WriteFile("KEEP.TXT", "mine\n");
  std::filesystem::create_symlink("KEEP.TXT", h.dir() / "BUFFER2.ZEK");
  std::filesystem::create_directory(h.dir() / "BUFFER4.ZEK");
  h.Open("T.TXT", "one\n");
  h.Key("SHIFT EXIT").Run();
  ASSERT_TRUE(h.ended());
  // is_symlink looks at the link itself, not at its target.
  EXPECT_TRUE(std::filesystem::is_symlink(h.dir() / "BUFFER2.ZEK"));
  EXPECT_TRUE(std::filesystem::is_directory(h.dir() / "BUFFER4.ZEK"));
  EXPECT_EQ(h.ReadFile("KEEP.TXT"), "mine\n");
}

TEST(DiskBuffers, ALinkOrAnotherThingUnderTheNameIsRefused) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "saveBufferFiles on" : "saveBufferFiles off");
    std::map<std::string, std::string> env;
    if (keep) env["ZEKBUF"] = "Y";
    Harness h(env);
    h.WriteFile("TARGET.TXT", "not a buffer\n");
    std::filesystem::create_symlink("TARGET.TXT", h.dir() / "BUFFER1.ZEK");
    std::filesystem::create_directory(h.dir() / "BUFFER2.ZEK");
    h.Open("T.TXT", "one\n");
    SetBlock(h.editor(), 1, 1, 1, 4);
    int told = 0;
    // Buffer 0 is the link and buffer 1 the directory. Each gets an append and a replace, with a
    // checkpoint and a SPACE queued ahead of each call.
    for (int buffer : {0, 1}) {
      h.Checkpoint([&told](Harness& at) {
        ++told;
        EXPECT_NE(at.Row(10).find("SORRY!"), std::string::npos) << at.Row(10);
        EXPECT_NE(at.Row(10).find("not a regular file"), std::string::npos) << at.Row(10);
      });
      h.Key("SPACE");
      DoAppend(h, buffer);
      h.Checkpoint([&told](Harness& at) {
        ++told;
        EXPECT_NE(at.Row(10).find("not a regular file"), std::string::npos) << at.Row(10);
      });
      h.Key("SPACE");
      DoReplace(h, buffer);
    }
    // With saveBufferFiles off, CTRL INSERT reports a buffer not made in this run as not created,
    // so the message looked for here can only come when it is on.
    if (keep) {
      h.Key("CTRL INSERT").Key("PF1").Checkpoint([&told](Harness& at) {
        ++told;
        EXPECT_NE(at.Row(10).find("not a regular file"), std::string::npos) << at.Row(10);
      });
      h.Key("SPACE").Run();
    }
    // Two buffers times two commands make 4; the CTRL INSERT adds the fifth.
    EXPECT_EQ(told, keep ? 5 : 4);
    // Writing through the link would have changed this file.
    EXPECT_EQ(h.ReadFile("TARGET.TXT"), "not a buffer\n");
    EXPECT_TRUE(std::filesystem::is_symlink(h.dir() / "BUFFER1.ZEK"));
    EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"one", ""}));
  }
}

TEST(DiskBuffers, FailuresOfTheBufferFile) {
  {
    auto files = std::make_unique<FailingFileService>();
    // The reference is taken before the move, since the harness owns the service afterwards. It
    // stays good only as long as h lives.
    FailingFileService& failing = *files;
    Harness h({}, std::move(files));
    h.Open("T.TXT", "one\ntwo\n");
    SetBlock(h.editor(), 1, 1, 2, 4);
    failing.FailCreateOf("BUFFER1.ZEK");
    h.Checkpoint([](Harness& at) {
      EXPECT_NE(at.Row(10).find("SORRY! Can't open any more files."), std::string::npos)
          << at.Row(10);
    });
    h.Key("SPACE");
    DoAppend(h, 0);
    EXPECT_EQ(h.editor().buffers.handles[0], kNoFile);
    EXPECT_FALSE(h.FileExists("BUFFER1.ZEK"));
  }
  {
    auto files = std::make_unique<FailingFileService>();
    FailingFileService& failing = *files;
    Harness h({}, std::move(files));
    h.Open("T.TXT", "one\ntwo\n");
    SetBlock(h.editor(), 1, 1, 2, 4);
    // The block is the 8 bytes "one\ntwo\n"; after 5 of them the write fails, which leaves
    // "one\nt".
    failing.FailWriteAfterBytes(5);
    h.Checkpoint([](Harness& at) {
      EXPECT_NE(at.Row(10).find("SORRY! Disk is full. Can't write to buffer."), std::string::npos)
          << at.Row(10);
    });
    h.Key("SPACE");
    DoReplace(h, 0);
    failing.Reset();
    // The file keeps what was written and stays open.
    EXPECT_EQ(h.ReadFile("BUFFER1.ZEK"), "one\nt");
    EXPECT_NE(h.editor().buffers.handles[0], kNoFile);
  }
}

// saveBufferFiles is off here, yet reopening must keep the content: the file belongs to this run,
// unlike one found at the first use of a buffer.
TEST(DiskBuffers, TheShellEscapeClosesAndReopensThem) {
  Harness h;
  h.Open("T.TXT", "one\n");
  SetBlock(h.editor(), 1, 1, 1, 4);
  DoAppend(h, 2);
  CloseBufferFiles(h.editor(), h.editor().buffers);
  EXPECT_EQ(h.editor().buffers.handles[2], kNoFile);
  ReopenBufferFiles(h.editor(), h.editor().buffers);
  ASSERT_NE(h.editor().buffers.handles[2], kNoFile);
  DoAppend(h, 2);
  // The second "one" shows that the reopened file is written at its end, not from its start.
  EXPECT_EQ(h.ReadFile("BUFFER3.ZEK"), "one\none\n");
}

}  // namespace
}  // namespace zek::testing
