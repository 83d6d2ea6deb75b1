// The printer streams as the system gives them: a file appended to, and a
// spooler command run as a real process that reads the bytes on its input.
#include "platform/printer_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "harness/harness.h"

namespace zek::testing {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
}

void Send(PrinterStream& printer, const std::string& bytes) {
  printer.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(PrinterStream, AFileIsAppendedTo) {
  TempDir dir;
  std::ofstream("out.prn") << "before\n";
  for (const char* part : {"one\r\n", "two\f"}) {
    auto printer = OpenPrinter({.file = "out.prn"});
    ASSERT_TRUE(printer);
    Send(*printer, part);
    EXPECT_TRUE(printer->Close());
  }
  EXPECT_EQ(Contents("out.prn"), "before\none\r\ntwo\f");
}

TEST(PrinterStream, AFileThatCannotBeOpenedIsNoPrinter) {
  TempDir dir;
  ::mkdir("adir", 0700);
  EXPECT_FALSE(OpenPrinter({.file = "adir"}));
  EXPECT_FALSE(OpenPrinter({.file = "missing/out.prn"}));
}

TEST(PrinterStream, TheSpoolerGetsEveryByteOnItsInput) {
  TempDir dir;
  const std::string spooler = (dir.path() / "spool").string();
  const std::string out = (dir.path() / "spooled").string();
  WriteScript(spooler, "cat > \"$1\"");
  auto printer = OpenPrinter({.file = {}, .command = {spooler, out}});
  ASSERT_TRUE(printer);
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i % 251);
  Send(*printer, bytes);
  EXPECT_TRUE(printer->Close());
  EXPECT_TRUE(Contents(out) == bytes) << Contents(out).size() << " bytes spooled";
}

TEST(PrinterStream, ASpoolerThatFailsOrIsMissingIsReported) {
  TempDir dir;
  const std::string failing = (dir.path() / "failing").string();
  WriteScript(failing, "cat > /dev/null; exit 3");
  auto printer = OpenPrinter({.file = {}, .command = {failing}});
  ASSERT_TRUE(printer);
  Send(*printer, "text\r\n");
  EXPECT_FALSE(printer->Close());
  EXPECT_FALSE(OpenPrinter({.file = {}, .command = {(dir.path() / "no-such-spooler").string()}}));
}

// A spooler that goes away without reading: the bytes are lost, but the
// editor neither dies of SIGPIPE nor waits.
TEST(PrinterStream, ASpoolerThatEndsAtOnceCostsNothing) {
  TempDir dir;
  const std::string quitter = (dir.path() / "quitter").string();
  WriteScript(quitter, "exit 0");
  auto printer = OpenPrinter({.file = {}, .command = {quitter}});
  ASSERT_TRUE(printer);
  const std::string lots(1 << 20, 'x');
  Send(*printer, lots);
  printer->Close();
  SUCCEED();
}

}  // namespace
}  // namespace zek::testing
