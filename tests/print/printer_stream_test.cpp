// The printer streams as the system gives them: a file appended to, and a
// spooler command run as a real process that reads the bytes on its input.
#include "platform/printer_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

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

// Whether the process is gone: no such process, or one that has ended and
// only waits to be reaped by whoever took it over.
bool ProcessGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = all.rfind(')');
  return end != std::string::npos && end + 2 < all.size() && all[end + 2] == 'Z';
}

// The pids a script wrote, once it has written them all; an empty list
// when it never did within the wait.
std::vector<pid_t> PidsWritten(const std::string& path, std::size_t count) {
  for (int waits = 0; waits < 1000; ++waits) {
    std::ifstream in(path);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    if (pids.size() >= count) return pids;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// Printers that take the job and then fail it: each is given up after its
// patience, and a spooler that has not ended is killed with what it started.
struct FailingPrinter {
  const char* name;
  const char* spooler;  // a script body, or null for the file below
  const char* file;
  std::size_t bytes;  // the size of the job
  // The file may grow by this much at most, as on a disk that is almost
  // full (the process's file size limit stands in for the disk); 0: no limit.
  rlim_t room = 0;
};

constexpr std::chrono::milliseconds kShortPatience{300};

const FailingPrinter kFailingPrinters[] = {
    {"a device that is always full", nullptr, "/dev/full", 100},
    {"a full device, a job of many blocks", nullptr, "/dev/full", 100000},
    {"a FIFO whose reader reads nothing", nullptr, "fifo", 1 << 20},
    {"a file on a disk that fills up", nullptr, "printer.out", 100000, 1000},
    {"a spooler that never reads nor ends", "echo $$ > pids; sleep 1000 & echo $! >> pids; wait",
     nullptr, 100},
    {"a spooler that never reads, a job larger than the pipe",
     "echo $$ > pids; sleep 1000 & echo $! >> pids; wait", nullptr, 1 << 20},
    {"a spooler that reads the job and never ends",
     "echo $$ > pids; cat > /dev/null; sleep 1000 & echo $! >> pids; wait", nullptr, 100000},
    {"a spooler that floods its error output and never ends",
     "echo $$ > pids; yes flood >&2 & echo $! >> pids; cat > /dev/null; wait", nullptr, 100000},
};

TEST(PrinterStream, APrinterThatFailsOnTheWayIsGivenUpAndReported) {
  for (const FailingPrinter& c : kFailingPrinters) {
    TempDir dir;
    PrinterChoice choice{.file = {}, .command = {}, .patience = kShortPatience};
    int fifoReader = -1;
    if (c.spooler != nullptr) {
      const std::string spooler = (dir.path() / "spool").string();
      WriteScript(spooler, c.spooler);
      choice.command = {spooler};
    } else {
      choice.file = c.file;
      if (std::string_view(c.file) == "fifo") {
        ASSERT_EQ(::mkfifo("fifo", 0600), 0);
        fifoReader = ::open("fifo", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fifoReader, 0);
      }
    }
    auto printer = OpenPrinter(choice);
    ASSERT_TRUE(printer) << c.name;
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    const rlimit unlimited = size;
    // A write past the limit fails with EFBIG, as the editor has it, instead
    // of ending the process.
    const sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    if (c.room > 0) {
      size.rlim_cur = c.room;
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    Send(*printer, std::string(c.bytes, 'x'));
    const bool closed = printer->Close();
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(closed) << c.name;
    EXPECT_TRUE(printer->failed()) << c.name;
    if (fifoReader >= 0) ::close(fifoReader);
    if (c.spooler == nullptr) continue;
    const std::vector<pid_t> pids = PidsWritten((dir.path() / "pids").string(), 2);
    ASSERT_EQ(pids.size(), 2u) << c.name << ": the spooler wrote no pids";
    for (pid_t pid : pids) {
      bool gone = false;
      for (int waits = 0; waits < 1000 && !(gone = ProcessGone(pid)); ++waits)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(gone) << c.name << ": process " << pid << " is still there";
      if (!gone) ::kill(pid, SIGKILL);
    }
  }
}

}  // namespace
}  // namespace zek::testing
