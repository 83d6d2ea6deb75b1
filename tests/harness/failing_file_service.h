#pragma once
// A file service that fails on demand: it passes every call to a real
// service (POSIX by default) until a test arms a failure. Failures stay armed
// until Reset.
//
//   auto files = std::make_unique<FailingFileService>();
//   FailingFileService& failing = *files;
//   Harness h({}, std::move(files));
//   failing.FailWriteAfterBytes(100);        // the write that passes 100 bytes is short
//   failing.RefuseReadOn(editor.temp.before());
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/file_service.h"

namespace zek::testing {

class FailingFileService final : public FileService {
 public:
  FailingFileService();
  explicit FailingFileService(std::unique_ptr<FileService> inner);

  // Writes go through until `bytes` more bytes have been written (to `file`
  // only, or to any file with kNoFile); the write that reaches the limit
  // writes only what is left of it and reports that count, and every later
  // write reports 0 bytes: short writes, as on a full disk.
  void FailWriteAfterBytes(std::size_t bytes, FileHandle file = kNoFile);
  // The same for the file that the next OpenReadWrite of `path` opens, and
  // only for that one.
  void FailWriteAfterBytesOnNextOpenOf(const std::string& path, std::size_t bytes) {
    budgetOnOpenOf_ = {path, bytes};
  }
  // Every write to `file` is refused (-1) and writes nothing.
  void RefuseWriteOn(FileHandle file) { refuseWrite_.insert(file); }
  // Every read of `file` is refused (-1).
  void RefuseReadOn(FileHandle file) { refuseRead_.insert(file); }
  // Reads of `file` go through until `bytes` have been read; the read that
  // passes them hands out what is left and every later one is refused.
  void FailReadAfterBytes(FileHandle file, std::size_t bytes) { readBudget_[file] = bytes; }
  // Every read of the file that the next OpenRead of `path` opens is refused.
  void FailReadsOfNextOpen(const std::string& path) { refuseReadsOfOpen_ = path; }
  // Create and CreateExclusive fail, for every name or for one.
  void FailCreate(bool on = true) { failCreate_ = on; }
  void FailCreateOf(const std::string& path) { failCreateOf_.insert(path); }
  // Truncate, Seek, Close, Remove and Rename report failure. A failing Close
  // still closes the file; the others change nothing.
  void FailTruncate(bool on = true) { failTruncate_ = on; }
  void FailSeek(bool on = true) { failSeek_ = on; }
  void FailClose(bool on = true) { failClose_ = on; }
  void FailRemove(bool on = true) { failRemove_ = on; }
  void FailRemoveOf(const std::string& path) { failRemoveOf_.insert(path); }
  void FailRename(bool on = true) { failRename_ = on; }
  // OpenReadWrite of one name fails as a file without write permission does
  // (even for root, whom permissions do not stop).
  void RefuseOpenForWriting(const std::string& path) { refuseOpenForWriting_.insert(path); }
  // OpenRead of one name fails with `error` (a file without read permission,
  // which root could read all the same).
  void RefuseOpenForReading(const std::string& path, OpenError error) {
    refuseOpenForReading_[path] = error;
  }
  // Another program at work in the middle of a save: `action` runs once,
  // right after the next Close of a file written through this service (the
  // new version, complete), or the first time Lock finds the lock held and
  // is about to wait.
  void AfterClosingAWrittenFile(std::function<void()> action) {
    afterClosingWritten_ = std::move(action);
  }
  void WhileWaitingForLock(std::function<void()> action) { whileWaiting_ = std::move(action); }
  // SetOwner, SetMode and Sync report failure and change nothing.
  void FailSetOwner(bool on = true) { failSetOwner_ = on; }
  void FailSetMode(bool on = true) { failSetMode_ = on; }
  void FailSync(bool on = true) { failSync_ = on; }
  // Status and StatusOfName report this owner and group for one name, as
  // for a file of another user.
  void PretendOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) {
    pretendOwner_[path] = {owner, group};
  }
  // The cause LastFault reports from now on, as if every failure had it
  // (the armed ones and the real ones alike).
  void ReportFault(FileFault fault) { reportFault_ = fault; }
  // Disarms every failure.
  void Reset();

  // Bytes that reached a file through this service since it was made.
  std::uint64_t bytesWritten() const { return bytesWritten_; }

  FileHandle OpenRead(const std::string& path, OpenError& error) override;
  FileHandle OpenReadWrite(const std::string& path, OpenError& error) override;
  FileHandle CreateExclusive(const std::string& path) override;
  FileHandle Create(const std::string& path) override;
  long Read(FileHandle file, void* buffer, std::size_t size) override;
  long Write(FileHandle file, const void* buffer, std::size_t size) override;
  std::int64_t Seek(FileHandle file, std::int64_t position) override;
  std::int64_t SeekEnd(FileHandle file) override;
  std::int64_t Tell(FileHandle file) override;
  bool Truncate(FileHandle file, std::int64_t length) override;
  bool Close(FileHandle file) override;
  LockResult Lock(FileHandle file, const std::function<bool()>& keepWaiting) override;
  bool Remove(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  FileStatus Status(const std::string& path) override;
  FileStatus StatusOfName(const std::string& path) override;
  FileStatus StatusOfOpenFile(FileHandle file) override;
  std::optional<std::string> ResolvePath(const std::string& path) override;
  std::uint32_t NewFileMode() override;
  std::size_t LongestName(const std::string& directory) override;
  bool SetMode(FileHandle file, std::uint32_t mode) override;
  bool SetOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) override;
  bool Sync(FileHandle file) override;
  std::uint32_t UserId() override { return inner_->UserId(); }
  FileFault LastFault() const override { return reportFault_.value_or(inner_->LastFault()); }

 private:
  FileStatus Pretended(const std::string& path, FileStatus identity) const;

  bool CreateFails(const std::string& path) const;

  std::unique_ptr<FileService> inner_;
  std::optional<std::size_t> writeBudget_;
  FileHandle budgetFile_ = kNoFile;
  std::optional<std::pair<std::string, std::size_t>> budgetOnOpenOf_;
  std::set<FileHandle> refuseWrite_;
  std::set<FileHandle> refuseRead_;
  std::map<FileHandle, std::size_t> readBudget_;
  std::optional<std::string> refuseReadsOfOpen_;
  bool failCreate_ = false;
  std::set<std::string> failCreateOf_;
  bool failTruncate_ = false;
  bool failSeek_ = false;
  bool failClose_ = false;
  bool failRemove_ = false;
  std::set<std::string> failRemoveOf_;
  bool failRename_ = false;
  std::set<std::string> refuseOpenForWriting_;
  std::map<std::string, OpenError> refuseOpenForReading_;
  std::function<void()> afterClosingWritten_;
  std::set<FileHandle> written_;
  std::function<void()> whileWaiting_;
  bool failSetOwner_ = false;
  bool failSetMode_ = false;
  bool failSync_ = false;
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> pretendOwner_;
  std::uint64_t bytesWritten_ = 0;
  std::optional<FileFault> reportFault_;
};

}  // namespace zek::testing
