#include "text/unread_text.h"

#include <algorithm>
#include <vector>

#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/temp_files.h"
#include "text/text_store.h"

namespace zek {
namespace {

// Collects the converted text and writes it at the end of the after file's
// text, counting its lines into the after file's index as it goes.
class TailWriter : public StreamOut {
 public:
  // The holding area is the tail's own, obtained when the tail began, so
  // that reading the rest needs no memory of its own later.
  explicit TailWriter(TextStore& store) : store_(store), holding_(store.unread.holding) {}

  void Write(std::span<const std::uint8_t> stored) override {
    while (!stored.empty() && !failed_) {
      const std::size_t n = std::min(stored.size(), holding_.size() - used_);
      std::copy_n(stored.begin(), n, holding_.begin() + static_cast<std::ptrdiff_t>(used_));
      used_ += n;
      stored = stored.subspan(n);
      if (used_ == holding_.size()) Flush();
    }
  }

  void Flush() {
    if (used_ == 0 || failed_) return;
    TempFiles& temp = store_.temp;
    UnreadTail& tail = store_.unread;
    const std::span<const std::uint8_t> held(holding_.data(), used_);
    used_ = 0;
    SeekTempFile(store_, temp.afterFile(), tail.afterTextEnd, temp_message::kCantWrite);
    // A full disk: the text ends before these bytes (the end mark goes
    // where they began), and the rest of the file cannot come in.
    if (!TryWriteTempFile(store_, temp.afterFile(), held.data(), held.size())) {
      failed_ = true;
      return;
    }
    store_.lines.after.AppendText(held);
    tail.convertedLineEnds += CountLineEnds(held);
    tail.afterTextEnd += static_cast<std::int64_t>(held.size());
  }

  bool failed() const { return failed_; }

  // The end mark after the text written, and the after file back at its
  // read position, as every reader expects to find it.
  void Close() {
    Flush();
    TempFiles& temp = store_.temp;
    SeekTempFile(store_, temp.afterFile(), store_.unread.afterTextEnd, temp_message::kCantWrite);
    WriteTempFile(store_, temp.afterFile(), &kStreamEndMark, 1, temp_message::kNotEnoughRoom,
                  temp_message::kNotEnoughRoom);
    SeekTempFile(store_, temp.afterFile(), temp.afterPosition, temp_message::kCantRead);
  }

 private:
  TextStore& store_;
  std::vector<std::uint8_t>& holding_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

// The after file's text from its read position to its end mark.
std::uint64_t UnreadAfterBytes(const TextStore& store) {
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, store.unread.afterTextEnd - store.temp.afterPosition));
}

void ShowBusyInSpan(TextStore& store) {
  if (!store.busyHeld || store.busyShown || store.host == nullptr) return;
  store.host->ShowBusy();
  store.busyShown = true;
}

}  // namespace

void StartUnreadTail(TextStore& store, std::unique_ptr<UnreadSource> source,
                     std::int64_t afterTextEnd) {
  store.unread.holding.resize(kUnreadHolding);
  store.unread.source = std::move(source);
  store.unread.afterTextEnd = afterTextEnd;
  store.unread.convertedLineEnds = 0;
  store.unread.stop = UnreadSource::Step::kDone;
  store.unread.restLost = false;
}

bool UnreadPending(const TextStore& store) { return store.unread.pending(); }

bool ConvertUnread(TextStore& store, std::size_t fileBytes) {
  UnreadTail& tail = store.unread;
  if (!tail.pending()) return false;
  TailWriter out(store);
  UnreadSource::Step step = tail.source->Convert(std::max<std::size_t>(fileBytes, 1), out);
  out.Close();
  if (out.failed()) {
    step = UnreadSource::Step::kFailed;
    if (store.host != nullptr) store.host->TempFilesFull();
  }
  if (step == UnreadSource::Step::kMore) return true;
  // The range is over: read to its end, or no longer to be trusted. What
  // was converted stays; the host tells the user of a range cut short, and
  // the next save asks first.
  tail.source.reset();
  tail.holding = {};
  tail.stop = step;
  if (step != UnreadSource::Step::kDone) {
    tail.restLost = true;
    if (store.host != nullptr) store.host->UnreadTextLost();
  }
  return true;
}

void EnsureAfterBytes(TextStore& store, std::uint64_t bytes) {
  // Each round converts at least one byte of the range, which ends.
  while (store.unread.pending() && UnreadAfterBytes(store) < bytes) {
    const std::uint64_t missing = bytes - UnreadAfterBytes(store);
    ConvertUnread(store, static_cast<std::size_t>(std::min<std::uint64_t>(missing, kUnreadSlice)));
  }
}

void EnsureLineEnds(TextStore& store, std::uint64_t lineEnds) {
  for (;;) {
    if (!store.unread.pending()) return;
    const std::uint64_t known = store.lines.before.lineEnds() +
                                WindowLineEndsBefore(store, kNoRecord) +
                                store.lines.after.lineEnds();
    if (known >= lineEnds) return;
    if (store.host != nullptr && store.host->EndRequested()) return;
    ShowBusyInSpan(store);
    ConvertUnread(store);
  }
}

void BringAllUnreadIn(TextStore& store, bool evenWhenEnding) {
  while (store.unread.pending()) {
    if (!evenWhenEnding && store.host != nullptr && store.host->EndRequested()) return;
    ShowBusyInSpan(store);
    ConvertUnread(store);
  }
}

void DropUnread(TextStore& store) {
  store.unread.source.reset();
  store.unread.holding = {};
  store.unread.stop = UnreadSource::Step::kDone;
}

std::uint64_t ConvertedLineEnds(const TextStore& store) { return store.unread.convertedLineEnds; }

}  // namespace zek
