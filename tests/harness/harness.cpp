/*
 * Runs a real editor against scripted keys, a simulated platform and a temporary directory. A test
 * first queues keys and checkpoints, then calls Start, Open or Run; the editor draws on the queue
 * through ScriptKeys::Poll and Wait. Two exceptions bring control back to the test:
 * ScriptExhausted when a wait finds nothing left, and ProgramEnded where the process would exit,
 * and RunGuarded catches both. The screen, files and recorded calls can then be inspected, and
 * after a used-up script more keys can be queued for another Run.
 */
#include "harness/harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/lifecycle.h"
#include "app/startup.h"
#include "console/character_keys.h"
#include "console/utf8.h"

namespace zek::testing {
namespace {

struct Named {
  std::string_view name;
  KeyCode code;
};

// Several names may share a code. The names stand without SHIFT or CTRL, which KeyByName strips
// before it searches here.
constexpr Named kNames[] = {
    {"HELP", key::kHelp},
    {"DO", key::kDo},
    {"COMPOSE CHAR", key::kCompose},
    {"COMPOSE", key::kCompose},
    {"PRINT SCREEN", key::kPrintScreen},
    {"F4", key::kF4},
    {"INTERRUPT", key::kInterrupt},
    {"RESUME", key::kResume},
    {"CANCEL", key::kCancel},
    {"MAIN SCREEN", key::kMainScreen},
    {"EXIT", key::kExit},
    {"ADDTNL OPTIONS", key::kAddtnlOptions},
    {"F17", key::kF17},
    {"F18", key::kF18},
    {"F19", key::kF19},
    {"F20", key::kF20},
    {"FIND", key::kFind},
    {"INSERT", key::kInsert},
    {"INSERT HERE", key::kInsert},
    {"REMOVE", key::kRemove},
    {"SELECT", key::kSelect},
    {"PREV SCREEN", key::kPrevScreen},
    {"NEXT SCREEN", key::kNextScreen},
    {"UP ARROW", key::kUp},
    {"UP", key::kUp},
    {"DOWN ARROW", key::kDown},
    {"DOWN", key::kDown},
    {"RIGHT ARROW", key::kRight},
    {"RIGHT", key::kRight},
    {"LEFT ARROW", key::kLeft},
    {"LEFT", key::kLeft},
    {"KEYPAD 0", key::Keypad(0)},
    {"KEYPAD 1", key::Keypad(1)},
    {"KEYPAD 2", key::Keypad(2)},
    {"KEYPAD 3", key::Keypad(3)},
    {"KEYPAD 4", key::Keypad(4)},
    {"KEYPAD 5", key::Keypad(5)},
    {"KEYPAD 6", key::Keypad(6)},
    {"KEYPAD 7", key::Keypad(7)},
    {"KEYPAD 8", key::Keypad(8)},
    {"KEYPAD 9", key::Keypad(9)},
    {"KEYPAD DASH", key::kKeypadDash},
    {"KEYPAD COMMA", key::kKeypadComma},
    {"KEYPAD PERIOD", key::kKeypadPeriod},
    {"KEYPAD ENTER", key::kKeypadEnter},
    {"PF1", key::kPF1},
    {"PF2", key::kPF2},
    {"PF3", key::kPF3},
    {"PF4", key::kPF4},
    {"BREAK", key::kBreak},
    {"RETURN", key::kReturn},
    {"TAB", key::kTab},
    {"BS", key::kBackspace},
    {"LF", key::kLineFeed},
    {"ESC", key::kEscape},
    {"DEL", key::kDelete},
    {"SPACE", KeyCode::Character(' ')},
};

}  // namespace

// The prefixes may come in either order and are gathered until none is left: "SHIFT CTRL DO" sets
// both modifiers and then looks up "DO".
KeyCode KeyByName(std::string_view name) {
  Modifiers modifiers;
  for (;;) {
    if (name.starts_with("SHIFT ")) {
      modifiers.shift = true;
      name.remove_prefix(6);
    } else if (name.starts_with("CTRL ")) {
      modifiers.ctrl = true;
      name.remove_prefix(5);
    } else {
      break;
    }
  }
  for (const Named& n : kNames) {
    if (n.name == name) return n.code.with(modifiers);
  }
  if (name.size() == 1) {
    auto ch = static_cast<unsigned char>(name[0]);
    // CTRL makes no difference between cases: "CTRL A" and "CTRL a" give the same key, while a
    // plain "A" stays a capital.
    if (modifiers.ctrl) ch = static_cast<unsigned char>(std::tolower(ch));
    return KeyCode::Character(ch).with(modifiers);
  }
  throw std::invalid_argument("no key is named '" + std::string(name) + "'");
}

// Every BEL byte counts, also one that ends a control string and would not sound.
int Bells(std::string_view sent) {
  return static_cast<int>(std::count(sent.begin(), sent.end(), '\x07'));
}

// While a checkpoint runs, its keys go to a list of their own; RunCheckpoint puts that list in
// front of the queue. Appended directly, they would come after the rest of the script.
void ScriptKeys::Add(Entry entry) {
  if (pushedByCheckpoint_ != nullptr) {
    pushedByCheckpoint_->push_back(std::move(entry));
  } else {
    queue_.push_back(std::move(entry));
  }
}

bool ScriptKeys::RunCheckpoint() {
  if (queue_.empty() || !queue_.front().look) return false;
  // Taken off the queue before it runs, so that the checkpoint is not found at the front again.
  std::function<void()> look = std::move(queue_.front().look);
  queue_.pop_front();
  std::deque<Entry> pushed;
  // Ends the redirection even when look() throws, as a failing test may; otherwise Add would keep
  // a pointer to the dead local list.
  struct Collect {
    std::deque<Entry>*& target;
    Collect(std::deque<Entry>*& t, std::deque<Entry>* into) : target(t) { target = into; }
    ~Collect() { target = nullptr; }
  } collect(pushedByCheckpoint_, &pushed);
  look();
  // The order is kept: if the checkpoint pushes X and Y while B is waiting, the queue becomes X,
  // Y, B.
  queue_.insert(queue_.begin(), std::make_move_iterator(pushed.begin()),
                std::make_move_iterator(pushed.end()));
  return true;
}

KeyInput::Event ScriptKeys::TakeKey() {
  // An empty event means no key yet. Poll returns it when a second checkpoint follows the one just
  // run, and that one waits for the next look.
  if (queue_.empty() || queue_.front().look) return {};
  Event event = queue_.front().event;
  queue_.pop_front();
  return event;
}

// A poll is one look: one checkpoint, then the key after it if there is one.
KeyInput::Event ScriptKeys::Poll() {
  RunCheckpoint();
  return TakeKey();
}

// A wait ends with a key: every checkpoint before it runs.
KeyInput::Event ScriptKeys::Wait() {
  // Checkpoints pushed by a checkpoint run here too, so afterwards the queue is either empty or
  // has a key event in front.
  while (RunCheckpoint()) {
  }
  if (queue_.empty()) throw ScriptExhausted{};
  return TakeKey();
}

// Only the test's own map is consulted, so variables of the machine running the tests do not reach
// the editor this way.
std::optional<std::string> TestPlatform::Environment(std::string_view name) const {
  auto it = env.find(std::string(name));
  if (it == env.end()) return std::nullopt;
  return it->second;
}

SignalEvents TestPlatform::TakeSignals() {
  SignalEvents events = pendingSignals;
  pendingSignals = {};
  return events;
}

void TestPlatform::AwaitSignal() {
  ++waits;
  // The signal comes before any queued size and is used up by one wait; the sizes are left for the
  // waits after it.
  if (signalWhileWaiting != 0) {
    pendingSignals.terminate = true;
    pendingSignals.terminateSignal = signalWhileWaiting;
    signalWhileWaiting = 0;
    return;
  }
  if (sizesWhileWaiting.empty()) throw ScriptExhausted{};
  hostSize = sizesWhileWaiting.front();
  sizesWhileWaiting.pop_front();
  pendingSignals.resized = true;
}

ChildRun TestPlatform::RunCommandInterpreter(const std::string& program, int regionRows) {
  // Recorded before the noChildRuns check, so a test also sees requests that were turned down.
  childrenAsked.push_back(program);
  childRegionRows.push_back(regionRows);
  if (noChildRuns) return ChildRun::kCouldNotRun;
  // No one types at a test: the child reads an empty input, so a real shell
  // ends at once.
  const int keptInput = ::dup(STDIN_FILENO);
  // O_CLOEXEC does not pass to the copy dup2 makes, so the child still gets /dev/null as its
  // standard input.
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing >= 0) {
    ::dup2(nothing, STDIN_FILENO);
    ::close(nothing);
  }
  const ChildRun run = RunChildProgram(program, -1, nullptr);
  if (keptInput >= 0) {
    ::dup2(keptInput, STDIN_FILENO);
    ::close(keptInput);
  }
  return run;
}

// Must not return, as callers count on the process being gone; the exception unwinds them up to
// RunGuarded.
void TestPlatform::EndProcess(int code, const std::string& message) {
  throw ProgramEnded{code, message};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zek-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

// Leaves the directory before deleting it, and uses the forms that report errors instead of
// throwing, as a destructor must not throw. The current directory belongs to the whole process, so
// when two of these overlap, the later one must go first.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// The console needs the keys and the host screen, and the editor needs the console and the files,
// hence the order. The wake hook comes last because it holds a plain pointer to the editor.
Harness::Harness(std::map<std::string, std::string> env, std::unique_ptr<FileService> files)
    : files_(files ? std::move(files) : MakePosixFileService()) {
  platform_.env = std::move(env);
  host_ = std::make_unique<HostScreen>(
      [this](std::string_view bytes) { host_bytes_.append(bytes); }, true);
  host_->SetSize(24, 80);
  console_ = std::make_unique<Console>(keys_, *host_);
  console_->KeepTranscript(true);
  editor_ = std::make_unique<Editor>(platform_, *console_, *files_);
  Editor* editor = editor_.get();
  console_->SetWakeHook([editor] { HandleSignals(*editor); });
}

void Harness::WriteFile(const std::string& name, std::string_view bytes) const {
  std::ofstream out(dir() / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; FileExists tells the two apart.
std::string Harness::ReadFile(const std::string& name) const {
  std::ifstream in(dir() / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Harness::FileExists(const std::string& name) const {
  return std::filesystem::exists(dir() / name);
}

// Looks at a link itself, where FileExists follows it: a dangling link has a mode here but does
// not exist there. The mask drops the file type, so 0100644 becomes 0644.
unsigned Harness::FileMode(const std::string& name) const {
  struct stat st {};
  if (::lstat((dir() / name).c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Columns come first in the call but rows first in what is stored: HostSize(132, 50) keeps {50,
// 132}.
Harness& Harness::HostSize(int columns, int rows) {
  platform_.hostSize = {rows, columns};
  host_->SetSize(rows, columns);
  return *this;
}

Harness& Harness::Resize(int columns, int rows) {
  keys_.PushCheckpoint([this, columns, rows] {
    platform_.hostSize = {rows, columns};
    platform_.pendingSignals.resized = true;
    // The wake a SIGWINCH gives the wait for a key, with no key.
    keys_.PushEvent({KeyInput::Event::Kind::kOther, {}});
  });
  return *this;
}

Harness& Harness::Key(std::string_view name) {
  // A name that is one character from 80h in UTF-8 is typed as that character.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  if (name.size() > 1 && DecodeUtf8(std::span<const std::uint8_t>(bytes, name.size()))) {
    return TypeText(name);
  }
  // An unknown name throws here, while the script is being built, not later when the editor
  // reaches the key.
  keys_.Push(KeyByName(name));
  return *this;
}

Harness& Harness::TypeText(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(bytes[at]);
    const auto codePoint = length > 0 && at + length <= utf8.size()
                               ? DecodeUtf8(std::span<const std::uint8_t>(bytes + at, length))
                               : std::nullopt;
    // Only one byte is skipped, so decoding picks up again at the next. A C3h cut off at the end
    // of the text is typed as the single character C3h.
    if (!codePoint) {
      keys_.Push(KeyCode::Character(bytes[at]));
      ++at;
      continue;
    }
    const CharacterKeys keys = KeysOfCharacter(*codePoint);
    for (std::size_t k = 0; k < keys.count; ++k) keys_.Push(keys.keys[k]);
    at += length;
  }
  return *this;
}

Harness& Harness::Keys(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) Key(name);
  return *this;
}

Harness& Harness::Keys(const std::vector<std::string_view>& names) {
  for (std::string_view name : names) Key(name);
  return *this;
}

Harness& Harness::Code(KeyCode code) {
  keys_.Push(code);
  return *this;
}

// Unlike TypeText, this does not decode: a two-byte UTF-8 letter becomes two keys. The cast keeps
// bytes from 80h up from turning negative where char is signed.
Harness& Harness::Type(std::string_view text) {
  for (char c : text) keys_.Push(KeyCode::Character(static_cast<unsigned char>(c)));
  return *this;
}

Harness& Harness::Checkpoint(std::function<void(Harness&)> look) {
  keys_.PushCheckpoint([this, look = std::move(look)] {
    inCheckpoint_ = true;
    // Clears the flag even when look throws; left set, it would make every later run fail with the
    // logic_error.
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inCheckpoint_};
    look(*this);
  });
  return *this;
}

template <typename Body>
void Harness::RunGuarded(Body body) {
  // The editor is in the middle of a command below the checkpoint; a second
  // main loop on top of it would not be the program's behaviour.
  if (inCheckpoint_) throw std::logic_error("the editor cannot run inside a checkpoint");
  // Once the program has ended, further runs do nothing and the first exit code and message stay.
  if (ended_) return;
  try {
    // A used-up script is the normal end of a run. The command that was waiting has been unwound,
    // so a later Run begins at the main loop and does not resume it.
    body();
  } catch (const ScriptExhausted&) {
  } catch (const ProgramEnded& end) {
    ended_ = end;
  }
}

void Harness::Start(const std::string& fileName) {
  editor_->startupName = fileName;
  RunGuarded([this] { RunEditor(*editor_); });
}

void Harness::Run() {
  RunGuarded([this] { RunMainLoop(*editor_); });
}

void Harness::Open(const std::string& fileName, std::string_view bytes) {
  WriteFile(fileName, bytes);
  Start(fileName);
}

// Returns a reference, so the empty case needs a string that outlives the call.
const std::string& Harness::exitMessage() const {
  static const std::string kNone;
  return ended_ ? ended_->message : kNone;
}

std::string Harness::Row(int row) const { return console_->terminal().RowText(row - 1); }

// Only spaces are dropped, so a blank row gives an empty string.
std::string Harness::RowTrimmed(int row) const {
  std::string text = Row(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> Harness::Screen() const {
  std::vector<std::string> rows;
  // Rows count from 1 but the vector from 0: row 5 is element 4.
  for (int row = 1; row <= console_->geometry().rows(); ++row) rows.push_back(RowTrimmed(row));
  return rows;
}

std::uint8_t Harness::Glyph(int row, int col) const {
  return console_->terminal().At(row - 1, col - 1).glyph;
}

std::uint8_t Harness::Attr(int row, int col) const {
  return console_->terminal().At(row - 1, col - 1).attr;
}

int Harness::CursorRow() const { return console_->terminal().cursorRow() + 1; }
int Harness::CursorCol() const { return console_->terminal().cursorCol() + 1; }

}  // namespace zek::testing
