/*
 * Wraps another file service and turns chosen calls into failures. The arming methods only record
 * flags, paths, handles and byte budgets; the overrides here consult them and pass on to inner_
 * whatever is not refused. A failure armed by path for a coming open is moved to the handle once
 * that open succeeds, because Read and Write see handles, not names. Write also remembers which
 * handles received bytes, and Close uses that to decide whether the armed action runs.
 */
#include "harness/failing_file_service.h"

#include <algorithm>
#include <utility>

namespace zek::testing {

FailingFileService::FailingFileService() : FailingFileService(MakePosixFileService()) {}

FailingFileService::FailingFileService(std::unique_ptr<FileService> inner)
    : inner_(std::move(inner)) {}

// There is one write budget, not one per file: a second call replaces both the count and the file
// of the first. With kNoFile all files draw on the same count.
void FailingFileService::FailWriteAfterBytes(std::size_t bytes, FileHandle file) {
  writeBudget_ = bytes;
  budgetFile_ = file;
}

// written_ and bytesWritten_ stay as they are, since they record what has happened and not what is
// to fail. A file written before Reset still counts as written when it is closed.
void FailingFileService::Reset() {
  reportFault_.reset();
  writeBudget_.reset();
  budgetFile_ = kNoFile;
  budgetOnOpenOf_.reset();
  refuseWrite_.clear();
  refuseRead_.clear();
  readBudget_.clear();
  refuseReadsOfOpen_.reset();
  failCreate_ = false;
  failCreateOf_.clear();
  failTruncate_ = false;
  failSeek_ = false;
  failClose_ = false;
  failRemove_ = false;
  failRemoveOf_.clear();
  failRename_ = false;
  refuseOpenForWriting_.clear();
  refuseOpenForReading_.clear();
  afterClosingWritten_ = nullptr;
  whileWaiting_ = nullptr;
  failSetOwner_ = false;
  failSetMode_ = false;
  failSync_ = false;
  pretendOwner_.clear();
}

bool FailingFileService::CreateFails(const std::string& path) const {
  return failCreate_ || failCreateOf_.count(path) > 0;
}

FileHandle FailingFileService::OpenRead(const std::string& path, OpenError& error) {
  if (const auto refused = refuseOpenForReading_.find(path);
      refused != refuseOpenForReading_.end()) {
    error = refused->second;
    return kNoFile;
  }
  const FileHandle file = inner_->OpenRead(path, error);
  // An open that fails leaves the order armed. One that succeeds ties it to this handle and
  // disarms it, so a later open of the same path is not refused by it. An unset optional equals no
  // path.
  if (file != kNoFile && refuseReadsOfOpen_ == path) {
    refuseRead_.insert(file);
    refuseReadsOfOpen_.reset();
  }
  return file;
}

FileHandle FailingFileService::OpenReadWrite(const std::string& path, OpenError& error) {
  if (refuseOpenForWriting_.count(path) > 0) {
    error = OpenError::kOther;
    return kNoFile;
  }
  const FileHandle file = inner_->OpenReadWrite(path, error);
  // As in OpenRead, only a successful open uses up the order. The budget it sets takes the place
  // of any write budget already running.
  if (file != kNoFile && budgetOnOpenOf_ && budgetOnOpenOf_->first == path) {
    FailWriteAfterBytes(budgetOnOpenOf_->second, file);
    budgetOnOpenOf_.reset();
  }
  return file;
}

FileHandle FailingFileService::CreateExclusive(const std::string& path) {
  return CreateFails(path) ? kNoFile : inner_->CreateExclusive(path);
}

FileHandle FailingFileService::Create(const std::string& path) {
  return CreateFails(path) ? kNoFile : inner_->Create(path);
}

long FailingFileService::Read(FileHandle file, void* buffer, std::size_t size) {
  if (refuseRead_.count(file) > 0) return -1;
  const auto budget = readBudget_.find(file);
  if (budget == readBudget_.end()) return inner_->Read(file, buffer, size);
  // With a budget of 10 and reads of 8, the first gets 8, the second 2 and the third is refused.
  // An end of file (0) met earlier leaves the budget as it was.
  if (budget->second == 0) return -1;
  const long got = inner_->Read(file, buffer, std::min(size, budget->second));
  if (got > 0) budget->second -= static_cast<std::size_t>(got);
  return got;
}

long FailingFileService::Write(FileHandle file, const void* buffer, std::size_t size) {
  if (refuseWrite_.count(file) > 0) return -1;
  std::size_t allowed = size;
  const bool budgeted = writeBudget_ && (budgetFile_ == kNoFile || budgetFile_ == file);
  // With a budget of 100 and writes of 60, the first writes 60, the second 40 and the third 0.
  // Writes to a file the budget does not name neither shrink nor use it up.
  if (budgeted) allowed = std::min(size, *writeBudget_);
  // A spent budget gives 0, a short write, where a handle in refuseWrite_ gives -1; callers can be
  // tested against both.
  long written = allowed == 0 ? 0 : inner_->Write(file, buffer, allowed);
  if (written > 0) {
    written_.insert(file);
    bytesWritten_ += static_cast<std::uint64_t>(written);
    if (budgeted) *writeBudget_ -= static_cast<std::size_t>(written);
  }
  return written;
}

std::int64_t FailingFileService::Seek(FileHandle file, std::int64_t position) {
  return failSeek_ ? -1 : inner_->Seek(file, position);
}

std::int64_t FailingFileService::SeekEnd(FileHandle file) {
  return failSeek_ ? -1 : inner_->SeekEnd(file);
}

std::int64_t FailingFileService::Tell(FileHandle file) { return inner_->Tell(file); }

bool FailingFileService::Truncate(FileHandle file, std::int64_t length) {
  return !failTruncate_ && inner_->Truncate(file, length);
}

bool FailingFileService::Close(FileHandle file) {
  // The file is closed before the action runs, so the action finds it complete, and it is closed
  // even when failClose_ makes the result false.
  bool closed = inner_->Close(file);
  if (written_.erase(file) > 0 && afterClosingWritten_) {
    // Emptied before the call, so the action runs once even if it closes a written file itself,
    // and may arm a successor.
    std::exchange(afterClosingWritten_, nullptr)();
  }
  return closed && !failClose_;
}

bool FailingFileService::Remove(const std::string& path) {
  if (failRemove_ || failRemoveOf_.count(path) > 0) return false;
  return inner_->Remove(path);
}

LockResult FailingFileService::Lock(FileHandle file, const std::function<bool()>& keepWaiting) {
  // The action runs before keepWaiting is asked, so what it changes can already affect that
  // answer. If inner_ never asks, the action stays armed.
  return inner_->Lock(file, [this, &keepWaiting] {
    // Taken out first: the action may arm the next one.
    if (std::function<void()> action = std::exchange(whileWaiting_, nullptr)) action();
    return keepWaiting();
  });
}

bool FailingFileService::Rename(const std::string& from, const std::string& to) {
  return !failRename_ && inner_->Rename(from, to);
}

bool FailingFileService::Exists(const std::string& path) { return inner_->Exists(path); }

FileStatus FailingFileService::Pretended(const std::string& path, FileStatus identity) const {
  auto it = pretendOwner_.find(path);
  // A missing file must stay missing: only the owner and group of an existing one are replaced,
  // the rest of the status being real.
  if (it != pretendOwner_.end() && identity.exists()) {
    identity.owner = it->second.first;
    identity.group = it->second.second;
  }
  return identity;
}

FileStatus FailingFileService::Status(const std::string& path) {
  return Pretended(path, inner_->Status(path));
}

FileStatus FailingFileService::StatusOfName(const std::string& path) {
  return Pretended(path, inner_->StatusOfName(path));
}

// Pretended owners are kept by name and a handle carries none, so this reports the real owner even
// for a path given to PretendOwner.
FileStatus FailingFileService::StatusOfOpenFile(FileHandle file) {
  return inner_->StatusOfOpenFile(file);
}

std::optional<std::string> FailingFileService::ResolvePath(const std::string& path) {
  return inner_->ResolvePath(path);
}

std::uint32_t FailingFileService::NewFileMode() { return inner_->NewFileMode(); }

std::size_t FailingFileService::LongestName(const std::string& directory) {
  return inner_->LongestName(directory);
}

bool FailingFileService::SetMode(FileHandle file, std::uint32_t mode) {
  return !failSetMode_ && inner_->SetMode(file, mode);
}

bool FailingFileService::SetOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) {
  return !failSetOwner_ && inner_->SetOwner(file, owner, group);
}

bool FailingFileService::Sync(FileHandle file) { return !failSync_ && inner_->Sync(file); }

}  // namespace zek::testing
