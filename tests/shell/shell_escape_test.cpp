// INTERRUPT runs a real command interpreter (a short script named by SHELL,
// so that no one has to type) while the edit waits, and the edit comes back
// whole: the same text, cursor, files and directory, and a text with parts
// in both temporary files still moves and saves complete.
#include "shell/shell_escape.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blocks/disk_buffers.h"
#include "console/charsets.h"
#include "display/message_area.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/temp_file_bytes.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// A script that changes directory and writes a file there.
constexpr char kScript[] =
    "#!/bin/sh\n"
    "mkdir -p elsewhere && cd elsewhere && pwd > written.txt\n";

std::string WriteScript(const Harness& h, const std::string& name, const std::string& body) {
  h.WriteFile(name, body);
  const fs::path path = h.dir() / name;
  ::chmod(path.c_str(), 0755);
  return path.string();
}

std::string Numbered(int lines) {
  std::string file;
  for (int n = 1; n <= lines; ++n) {
    file +=
        "line " + std::to_string(n) + " of a text larger than the window, filled out to length\r\n";
  }
  return file;
}

TEST(ShellEscape, TheScriptRunsAndTheEditGoesOn) {
  Harness h;
  const std::string script = WriteScript(h, "shell.sh", kScript);
  h.platform().env["SHELL"] = script;
  h.Open("F.TXT", "one\r\ntwo\r\nthree");
  h.Keys({"DOWN", "RIGHT", "x", "INSERT"}).Run();
  const auto identities = h.editor().temp.identities;
  h.TakeTranscript();
  h.Key("INTERRUPT").Run();
  const std::string sent = h.TakeTranscript();
  ASSERT_FALSE(h.ended()) << h.exitMessage();

  EXPECT_EQ(h.platform().childrenAsked, std::vector<std::string>{script});
  EXPECT_EQ(h.ReadFile("elsewhere/written.txt"), fs::canonical(h.dir()).string() + "/elsewhere\n");
  // The script's cd was its own.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(h.dir()));
  // Row 24 said whose the screen was, then the editor's screen came back.
  EXPECT_NE(sent.find("\x1b[7m\x1b[1mZEK Active\x1b[0m"), std::string::npos);
  EXPECT_NE(sent.find("(Type exit to return)"), std::string::npos);
  EXPECT_EQ(h.RowTrimmed(1), "one");
  EXPECT_EQ(h.RowTrimmed(2), "txwo");
  EXPECT_EQ(h.Glyph(23, 1), SpecialGraphicsGlyph('q'));  // the rule
  EXPECT_EQ(h.Glyph(23, 80), SpecialGraphicsGlyph('q'));
  EXPECT_NE(h.RowTrimmed(24).find("File: F.TXT"), std::string::npos);
  EXPECT_NE(h.RowTrimmed(24).find("Insert OFF"), std::string::npos);
  EXPECT_EQ(h.RowTrimmed(24).find("ZEK Active"), std::string::npos);
  EXPECT_EQ(h.CursorRow(), 2);
  EXPECT_EQ(h.CursorCol(), 3);
  // The same files, open again; the swap segment back; breaks off again.
  EXPECT_TRUE(h.editor().temp.identities == identities);
  for (int role = 0; role < 3; ++role) {
    EXPECT_NE(h.editor().temp.handles[role], kNoFile);
    EXPECT_EQ(h.editor().files.IdentityOfOpenFile(h.editor().temp.handles[role]), identities[role]);
  }
  EXPECT_EQ(h.editor().temp.swap.size(), kSwapSize);
  EXPECT_TRUE(h.platform().breakOff);
  EXPECT_FALSE(h.editor().edit.insertMode);

  h.Keys({"y", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("F.TXT"), "one\r\ntxyo\r\nthree");  // typed over: insert mode is off
}

// The scrolling region is rows 1 to 22 while the interpreter runs, wrap on,
// insert mode off, and the text area cleared, so its output scrolls above
// the rule and the marker stays.
TEST(ShellEscape, TheInterpreterGetsRowsOneToTwentyTwo) {
  Harness h;
  h.platform().env["SHELL"] = WriteScript(h, "shell.sh", "#!/bin/sh\nexit 0\n");
  h.Open("F.TXT", "some text");
  h.TakeTranscript();
  h.Key("INTERRUPT").Run();
  const std::string sent = h.TakeTranscript();
  const std::size_t marker = sent.find("ZEK Active");
  ASSERT_NE(marker, std::string::npos);
  const std::string handOver = sent.substr(marker);
  const std::size_t cleared = handOver.find("\x1b[22;80H\x1b[1J");
  const std::size_t cleared2 = handOver.find("\x1b[22;80f\x1b[1J");
  EXPECT_TRUE(cleared != std::string::npos || cleared2 != std::string::npos);
  EXPECT_NE(handOver.find("\x1b[f\x1b[4l\x1b[?7h\x1b[m"), std::string::npos);
  // And back: the rule, the text region, wrap off, insert mode on again.
  EXPECT_NE(handOver.find("\x1b(0" + std::string(80, 'q') + "\x1b(B\x11\x1b[1;22r\x1b[?7l\x1b[4h"),
            std::string::npos);
  EXPECT_EQ(h.RowTrimmed(1), "some text");
}

// On a larger screen the interpreter gets the text area's rows, the marker
// stands on the last row as far from its end as at 80 columns, and the rule
// comes back on the row above it, across every column.
TEST(ShellEscape, TheInterpreterGetsTheTextRowsOfATallerScreen) {
  Harness h;
  h.HostSize(100, 30);
  h.platform().env["SHELL"] = WriteScript(h, "shell.sh", "#!/bin/sh\nexit 0\n");
  h.WriteFile("F.TXT", "some text");
  h.Key("INTERRUPT");
  h.Start("F.TXT");
  const std::string sent = h.TakeTranscript();
  EXPECT_EQ(h.platform().childRegionRows, std::vector<int>{28});
  EXPECT_NE(sent.find("\x1b[30;88f\x1b[7m\x1b[1mZEK Active"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[28;100f\x1b[1J"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[29;01f\x1b(0" + std::string(100, 'q') + "\x1b(B\x11\x1b[1;28r"),
            std::string::npos);
  EXPECT_EQ(h.RowTrimmed(1), "some text");
  EXPECT_EQ(h.Glyph(29, 1), SpecialGraphicsGlyph('q'));
  EXPECT_NE(h.RowTrimmed(30).find("File: F.TXT"), std::string::npos);
}

// Moves through the whole of a large text after the return, edits at both
// ends and saves: every part of the text comes back from both files.
TEST(ShellEscape, ATextInBothTemporaryFilesSavesWhole) {
  const std::string file = Numbered(6000);
  Harness h;
  h.platform().env["SHELL"] = WriteScript(h, "shell.sh", kScript);
  h.Open("BIG.TXT", file);
  h.Keys({"RESUME", "3", "0", "0", "0", "RETURN", "m"}).Run();
  ASSERT_GT(h.editor().temp.beforeLength, 0);
  ASSERT_FALSE(UnreadAfterBytes(h.editor()).empty());
  const std::int64_t before = h.editor().temp.beforeLength;
  const std::int64_t afterAt = h.editor().temp.afterPosition;

  h.Key("INTERRUPT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.editor().temp.beforeLength, before);
  EXPECT_EQ(h.editor().temp.afterPosition, afterAt);
  EXPECT_EQ(CursorLine(h.editor()),
            "mline 3000 of a text larger than the window, filled out to length");
  EXPECT_EQ(h.editor().edit.lineNumber, 3000u);

  h.Keys({"SHIFT PREV SCREEN", "t", "SHIFT NEXT SCREEN", "b", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  std::string expected = "t" + file;
  const std::string line3000 = "line 3000 of";
  expected.insert(expected.find(line3000), "m");
  expected += "b";
  const std::string saved = h.ReadFile("BIG.TXT");
  EXPECT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected);
}

TEST(ShellEscape, WithoutShellTheSystemShellRuns) {
  Harness h;
  h.Open("F.TXT", "abc");
  h.Key("INTERRUPT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.platform().childrenAsked, std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(h.RowTrimmed(1), "abc");
  EXPECT_EQ(h.RowTrimmed(10), "");
}

TEST(ShellEscape, AShellThatCannotRunGivesWayToTheSystemShell) {
  for (const char* shell : {"/no/such/shell", "", "/bin/sh"}) {
    SCOPED_TRACE(shell);
    Harness h;
    h.platform().env["SHELL"] = shell;
    h.Open("F.TXT", "abc");
    h.Key("INTERRUPT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    std::vector<std::string> asked;
    if (std::string(shell) == "/no/such/shell") asked.push_back(shell);
    asked.push_back("/bin/sh");
    EXPECT_EQ(h.platform().childrenAsked, asked);
    EXPECT_EQ(h.RowTrimmed(10), "");
  }
}

TEST(ShellEscape, NoInterpreterAtAllSaysSoAndComesBack) {
  Harness h;
  h.platform().noChildRuns = true;
  h.Open("F.TXT", "abc");
  h.Key("INTERRUPT").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(10), "         SORRY! Can't execute /bin/sh.");
    EXPECT_EQ(at.RowTrimmed(22), "         Press any key to continue.");
    EXPECT_NE(at.RowTrimmed(24).find("ZEK Active"), std::string::npos);
  });
  h.Keys({"SPACE", "z"}).Run();
  ASSERT_FALSE(h.ended());
  EXPECT_EQ(h.RowTrimmed(1), "zabc");
  EXPECT_EQ(h.RowTrimmed(10), "");
  EXPECT_EQ(h.RowTrimmed(22), "");
}

struct LostFile {
  const char* what;
  const char* script;
};

// A temporary file the interpreter took away (or put another file in the
// place of) cannot be had back: the end is fatal, the text that can be read
// goes to the emergency file, and what it could not get is left on disk.
TEST(ShellEscape, ATemporaryFileThatIsGoneEndsTheEditor) {
  const std::vector<LostFile> cases = {
      {"the after file removed", "#!/bin/sh\nrm -f 'ZEK.$$2'\n"},
      {"the before file replaced", "#!/bin/sh\nrm -f 'ZEK.$$1' && echo other > 'ZEK.$$1'\n"},
  };
  for (const LostFile& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Numbered(6000);
    Harness h;
    h.platform().env["SHELL"] = WriteScript(h, "shell.sh", c.script);
    h.Open("BIG.TXT", file);
    h.Keys({"RESUME", "3", "0", "0", "0", "RETURN", "m", "INTERRUPT"}).Run();
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitCode(), 1);
    EXPECT_NE(h.exitMessage().find("Couldn't re-open the temporary files."), std::string::npos)
        << h.exitMessage();
    EXPECT_NE(h.exitMessage().find("BIG.TXT.save"), std::string::npos) << h.exitMessage();
    // Part of the text was out of reach: the files that hold it stay.
    EXPECT_NE(h.exitMessage().find("left in the temporary files"), std::string::npos);
    EXPECT_TRUE(h.FileExists("ZEK.$$3"));
    EXPECT_TRUE(h.ReadFile("BIG.TXT") == file);  // the file itself untouched
    EXPECT_TRUE(h.platform().ownFiles.empty());  // nothing for a signal to remove
    const std::string kept = h.ReadFile("BIG.TXT.save");
    EXPECT_NE(kept.find("mline 3000"), std::string::npos);  // the window at least
  }
}

// A disk buffer in use is closed for the shell and open again afterwards at
// its end.
TEST(ShellEscape, DiskBuffersCloseAroundTheInterpreter) {
  Harness h;
  h.platform().env["SHELL"] =
      WriteScript(h, "shell.sh", "#!/bin/sh\n[ -f BUFFER2.ZEK ] && echo seen > seen.txt\n");
  h.Open("T.TXT", "one\ntwo\nthree\n");
  SetBlock(h.editor(), 1, 1, 1, 4);
  OpenMessageArea(h.editor());
  AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, 1);
  const FileHandle before = h.editor().buffers.handles[1];
  ASSERT_NE(before, kNoFile);
  const auto identity = h.editor().files.IdentityOfOpenFile(before);
  h.Key("INTERRUPT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.ReadFile("seen.txt"), "seen\n");
  ASSERT_NE(h.editor().buffers.handles[1], kNoFile);
  EXPECT_EQ(h.editor().files.IdentityOfOpenFile(h.editor().buffers.handles[1]), identity);
  EXPECT_EQ(h.editor().buffers.handles[0], kNoFile);  // never used: stays closed
  SetBlock(h.editor(), 3, 1, 3, 6);
  OpenMessageArea(h.editor());
  AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, 1);
  EXPECT_EQ(h.ReadFile("BUFFER2.ZEK"), "one\nthree\n");
}

// A buffer file the shell took away, or put another file in the place of,
// is the user's own loss, not the edit's: that buffer is dropped, as if this
// run had never made it, with one message naming it; the other buffers, the
// text and the edit go on.
TEST(ShellEscape, ABufferTheShellTookAwayIsDropped) {
  struct LostBuffer {
    const char* what;
    const char* script;
    const char* message;
    bool linkLeft;  // DO PF2 refuses the name afterwards
  };
  const LostBuffer kCases[] = {
      {"removed", "rm -f BUFFER2.ZEK", "Disk buffer 2 was removed during the shell escape.", false},
      {"written to", "echo more >> BUFFER2.ZEK",
       "Disk buffer 2 was changed or replaced during the shell escape.", false},
      {"replaced", "rm -f BUFFER2.ZEK && echo other > BUFFER2.ZEK",
       "Disk buffer 2 was changed or replaced during the shell escape.", false},
      {"a link put in its place", "mv BUFFER2.ZEK kept && ln -s kept BUFFER2.ZEK",
       "Disk buffer 2 was changed or replaced during the shell escape.", true},
      {"given to another user", "chown 65534 BUFFER2.ZEK",
       "Disk buffer 2 became another user's during the shell escape.", false},
      {"opened to the group", "chmod g+w BUFFER2.ZEK",
       "Disk buffer 2 became writable by others in the shell escape.", false},
  };
  for (const LostBuffer& c : kCases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "given to another user" && ::geteuid() != 0) continue;
    Harness h;
    h.platform().env["SHELL"] =
        WriteScript(h, "shell.sh", std::string("#!/bin/sh\n") + c.script + "\n");
    h.Open("T.TXT", "one\ntwo\n");
    SetBlock(h.editor(), 1, 1, 1, 4);
    for (int buffer : {0, 1}) {
      OpenMessageArea(h.editor());
      AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, buffer);
    }
    const auto kept = h.editor().files.IdentityOfOpenFile(h.editor().buffers.handles[0]);
    int told = 0;
    h.Key("INTERRUPT").Checkpoint([&told, &c](Harness& at) {
      ++told;
      EXPECT_EQ(at.RowTrimmed(10), std::string(9, ' ') + "SORRY! " + c.message);
    });
    h.Key("SPACE").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(h.editor().buffers.handles[1], kNoFile);
    ASSERT_NE(h.editor().buffers.handles[0], kNoFile);
    EXPECT_EQ(h.editor().files.IdentityOfOpenFile(h.editor().buffers.handles[0]), kept);
    EXPECT_EQ(h.RowTrimmed(1), "one");  // the screen is the edit's again
    // Never made in this run, as far as CTRL INSERT knows.
    h.Key("CTRL INSERT").Key("PF2").Checkpoint([&told](Harness& at) {
      ++told;
      EXPECT_NE(at.Row(10).find("That buffer has not been created."), std::string::npos)
          << at.Row(10);
    });
    h.Key("SPACE").Key("x").Key("EXIT").Run();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(h.ReadFile("T.TXT"), "xone\ntwo\n");
    if (c.linkLeft) {
      EXPECT_TRUE(fs::is_symlink(h.dir() / "BUFFER2.ZEK"));
      continue;
    }
    // DO PF2 makes the buffer new.
    SetBlock(h.editor(), 1, 1, 1, 5);
    OpenMessageArea(h.editor());
    AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, 1);
    ASSERT_NE(h.editor().buffers.handles[1], kNoFile);
    EXPECT_EQ(h.ReadFile("BUFFER2.ZEK"), "xone\n");
  }
}

// The files other parts of the editor hold across commands close before the
// interpreter runs and open again after it; one that cannot ends the
// editor, the others reopened before it closed again.
TEST(ShellEscape, HeldFilesCloseAroundTheInterpreter) {
  Harness h;
  h.platform().env["SHELL"] = WriteScript(h, "shell.sh", "#!/bin/sh\nexit 3\n");
  h.Open("F.TXT", "abc");
  std::vector<std::string> calls;
  bool secondComesBack = true;
  h.editor().heldFiles.push_back({[&] { calls.push_back("close 1"); },
                                  [&] {
                                    calls.push_back("reopen 1");
                                    return true;
                                  }});
  h.editor().heldFiles.push_back({[&] { calls.push_back("close 2"); },
                                  [&] {
                                    calls.push_back("reopen 2");
                                    return secondComesBack;
                                  }});
  h.Key("INTERRUPT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(calls, (std::vector<std::string>{"close 1", "close 2", "reopen 1", "reopen 2"}));

  calls.clear();
  secondComesBack = false;
  h.Key("INTERRUPT").Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 1);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"close 1", "close 2", "reopen 1", "reopen 2", "close 1"}));
  // The text is whole in the temporary files and unchanged: they go.
  EXPECT_FALSE(h.FileExists("ZEK.$$1"));
}

}  // namespace
}  // namespace zek::testing
