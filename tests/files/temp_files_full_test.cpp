// The disk of the temporary files fills up while a large text is edited:
// nothing ends, nothing is lost. Each refused spill leaves the text whole in
// memory and says so on row 24; the user goes on and saves, and the file
// holds every edit. A temporary file found cut short is different: its text
// is gone, and saving asks before it writes what is left over the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/save_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_builder.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

std::string CrLfText(int lines, int length) {
  std::string text;
  for (const std::string& line : Filled(lines, length)) text += line + "\r\n";
  return text;
}

TEST(TempFilesFull, TheEditsSurviveAndTheSaveWritesThemAll) {
  auto service = std::make_unique<FailingFileService>();
  FailingFileService& failing = *service;
  Harness h({}, std::move(service));
  const std::string original = CrLfText(3000, 60);  // about 190 KB
  h.Open("big.txt", original);
  ASSERT_FALSE(h.ended());
  for (FileHandle file : h.editor().temp.handles) failing.RefuseWriteOn(file);

  // Typing at the top and going to the bottom need room that cannot be
  // made: the cursor gets as far as the window reaches, and types there.
  h.Type("first ").Keys({"SHIFT NEXT SCREEN", "UP", "UP"}).Type(" last").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_NE(h.Row(24).find("Temporary files full: save now."), std::string::npos) << h.Row(24);

  h.Key("EXIT").Run();
  ASSERT_FALSE(h.ended());
  const std::string saved = h.ReadFile("big.txt");
  // The typed text where it went, the rest of the file as it was.
  ASSERT_EQ(saved.substr(0, 6), "first ");
  EXPECT_EQ(saved.substr(6, 60), original.substr(0, 60));
  const std::size_t last = saved.rfind(" last");
  ASSERT_NE(last, std::string::npos) << h.Row(24);
  // However far the cursor got, every byte of the original is in the file.
  std::string restored = saved;
  restored.erase(last, 5);
  restored.erase(0, 6);
  EXPECT_EQ(restored, original);
}

TEST(TempFilesFull, ADamagedAfterFileMakesTheSaveAsk) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    Harness h;
    const std::string original = CrLfText(3000, 60);
    h.Open("big.txt", original);
    ASSERT_FALSE(h.ended());
    // Cut the after file short from outside, its end mark with it.
    TempFiles& temp = h.editor().temp;
    ASSERT_TRUE(h.editor().files.Truncate(temp.afterFile(), temp.afterPosition + 20000));
    h.Key("SHIFT NEXT SCREEN").Run();
    ASSERT_FALSE(h.ended());
    EXPECT_NE(h.Row(24).find("The temporary files are damaged."), std::string::npos) << h.Row(24);
    h.Keys({"EXIT"}).Checkpoint([&](Harness& h) {
      EXPECT_NE(h.Row(24).find("Text lost in damaged temporary files. Save anyway?"),
                std::string::npos)
          << h.Row(24);
      h.Key(answer);
    });
    h.Run();
    ASSERT_FALSE(h.ended());
    const std::string saved = h.ReadFile("big.txt");
    if (std::string(answer) == "n") {
      EXPECT_EQ(saved, original);
    } else {
      EXPECT_LT(saved.size(), original.size());
      EXPECT_EQ(saved.substr(0, 1000), original.substr(0, 1000));
    }
  }
}

}  // namespace
}  // namespace zek::testing
