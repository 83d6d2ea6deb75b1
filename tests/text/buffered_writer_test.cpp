// The one buffered writer: whatever the size of the holding area and of the
// pieces handed to it, the file gets the bytes in order; after a refused or
// short write it writes nothing more.
#include "text/buffered_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "harness/failing_file_service.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

// Sends random bytes through a BufferedWriter in pieces of random size and compares the file read
// back with what went in, then has the file service cut a write short and checks that the writer
// stays failed. One seeded generator makes the contents and goes on to choose the piece sizes, so
// a seed fixes the whole run. Flush has to come before the counts are checked and before the file
// is closed and read.
std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(BufferedWriter, AnyHoldingAreaAndAnyPiecesGiveTheBytesInOrder) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    for (std::size_t holding :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", holding " + std::to_string(holding));
      Harness h;
      std::mt19937 random(seed);
      const std::vector<std::uint8_t> bytes = RandomBytes(random, 20000);
      std::vector<std::uint8_t> area(holding);
      FileService& files = h.files();
      const FileHandle file = files.Create("OUT");
      BufferedWriter out(files, file, area);
      for (std::size_t at = 0; at < bytes.size();) {
        // The draw gives 0 to 299, capped by what is left. Since something is left inside the
        // loop, n is 0 only when the draw is, and that case sends one byte through Put, so the
        // loop still advances.
        const std::size_t n = std::min<std::size_t>(random() % 300, bytes.size() - at);
        if (n == 0) {
          out.Put(bytes[at++]);
        } else {
          out.Write(std::span<const std::uint8_t>(bytes).subspan(at, n));
          at += n;
        }
      }
      EXPECT_TRUE(out.Flush());
      EXPECT_EQ(out.held(), 0u);
      EXPECT_EQ(out.bytesWritten(), static_cast<std::int64_t>(bytes.size()));
      files.Close(file);
      EXPECT_EQ(h.ReadFile("OUT"), std::string(bytes.begin(), bytes.end()));
    }
  }
}

TEST(BufferedWriter, AShortWriteStopsEverythingAfterIt) {
  auto service = std::make_unique<FailingFileService>();
  FailingFileService& failing = *service;
  Harness h({}, std::move(service));
  std::vector<std::uint8_t> area(16);
  const FileHandle file = failing.Create("OUT");
  BufferedWriter out(failing, file, area);
  failing.FailWriteAfterBytes(20);
  const std::vector<std::uint8_t> bytes(100, 'x');
  EXPECT_FALSE(out.Write(bytes));
  EXPECT_TRUE(out.failed());
  // Once the service is reset, the refusals of Put and Flush have to come from the failure the
  // writer remembers.
  failing.Reset();
  EXPECT_FALSE(out.Put('y'));
  EXPECT_FALSE(out.Flush());
  failing.Close(file);
  EXPECT_EQ(h.ReadFile("OUT"), std::string(20, 'x'));
}

}  // namespace
}  // namespace zek::testing
