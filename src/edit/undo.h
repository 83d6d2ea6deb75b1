#pragma once
// Undo and redo. Each command that changes the text is one step of the
// history (text/history.h): the lines it may touch are read before it runs
// and again after it, and the lines that differ are kept as one change; a
// run of typing on one line, and every key of a macro play, make one step.
// Undo and redo replace those lines again through ReplaceLines, the one
// routine that puts whole lines of the history back into the text, and put
// the cursor, the view and the block marks back where the step found or
// left them.
#include <cstdint>
#include <optional>
#include <vector>

#include "text/change_watch.h"
#include "edit/undo_bulk.h"
#include "text/history.h"

namespace zek {

struct Document;
struct Screen;

// What a command may do to the text, for the history.
enum class ChangeReach : std::uint8_t {
  kNone,        // moves, prompts, files: the text stays
  kTyping,      // a character typed: one step with the keys after it on the line
  kLocal,       // the cursor's line and its neighbours (RETURN, removes, joins)
  kBlock,       // those and the block's lines (the DO commands)
  kToEnd,       // the cursor's line to the end (F4)
  kFromTop,     // the first line to the cursor's (CTRL F4)
  kWhole,       // any line
  kReported,    // the command reports each change it makes (replace)
  kEraseAll,    // SHIFT F4
  kInsert,      // the cursor's line and what comes in (a file, a disk buffer)
  kUnfollowed,  // changes the history does not follow: a change drops it
  kUndo,
  kRedo,
};

// The largest region a capture reads, and so the largest change a step
// keeps: the lines, each with the size of a record's header and ends. Twice
// the window, so that every region that lies in memory is read whole, and
// so is what a command that copies it (DO INSERT HERE) leaves there.
inline constexpr std::size_t kLargestChange = 0x20000;

// The lines `first` to `first + removeCount - 1` replaced by the lines of
// `bytes` (`insertCount` of them, each but the text's last followed by the
// line end mark). The cursor ends on the first new line. False when the
// lines could not be brought in or do not fit (the text may then be changed
// in part).
bool ReplaceLines(Document& document, LineNumber first, std::uint32_t removeCount,
                  const std::vector<std::uint8_t>& bytes, std::uint32_t insertCount);

// Where the cursor, the view and the marks stand now (the line closed).
ViewState CurrentView(Document& document);
// Puts them back and draws the screen anew.
void RestoreView(Document& document, Screen& screen, const ViewState& view);

// One step of the history taken again (`forward`, as redo does) or back (as
// undo does), without drawing; `view` gets where the step leaves the cursor.
// With `checkOld` each change is made only where the text holds the lines it
// replaces. False when the history holds no whole step there or a change
// cannot be made (the text may then be changed in part).
bool StepHistory(Document& document, bool forward, bool checkOld, ViewState& view);
// (With `checkOld`, the changes of a step that fails are taken back.)

// SHIFT CANCEL and CTRL CANCEL.
void UndoChange(Document& document, Screen& screen);
void RedoChange(Document& document, Screen& screen);

// Follows the commands of the main loop and writes their changes. A command
// of kReported reach tells it of each change through the text store's
// ChangeWatch; the others are followed by reading their region before and
// after.
class UndoRecorder : public ChangeWatch {
 public:
  UndoRecorder();
  ~UndoRecorder() override;
  UndoRecorder(const UndoRecorder&) = delete;
  UndoRecorder& operator=(const UndoRecorder&) = delete;

  void BeforeCommand(Document& document, Screen& screen, ChangeReach reach, bool macroPlaying);
  void AfterCommand(Document& document, Screen& screen, ChangeReach reach, bool macroPlaying);
  // Between commands: a run of typing still gathering is made a step now,
  // so that the history holds every change (for the recovery file). The
  // step is provisional: a key that goes on with the run takes it out of
  // the history again, and the run stays one step.
  void CloseStep(Document& document, Screen& screen);
  bool holdsOpenStep() const { return groupOpen_ || capturing_; }

  void LinesChanging(Document& document, std::uint32_t count) override;
  void LinesChanged(Document& document, std::uint32_t count) override;

 private:
  bool ResumeTypingRun(Document& document, ChangeReach reach, bool macroPlaying);
  bool StartCapture(Document& document, ChangeReach reach);
  void FinishCapture(Document& document, Screen& screen);
  void EndGroup(Document& document, Screen& screen);
  void Fail(Document& document);

  // A step is gathering changes (its view before is kept).
  bool groupOpen_ = false;
  bool groupByMacro_ = false;
  ViewState before_{};
  // The lines read before the command that is running (or the typing run).
  bool capturing_ = false;
  LineNumber typingLine_ = 0;
  LineNumber first_ = 0;
  std::uint32_t oldCount_ = 0;
  bool toTextEnd_ = false;
  std::uint64_t linesBefore_ = 0;
  bool countsKnown_ = false;
  std::vector<std::uint8_t> oldBytes_;
  bool changedBefore_ = false;
  // The command runs without a capture: a change it makes drops the history.
  bool unfollowed_ = false;
  // A command of kReported reach runs: the lines of the change it is making
  // (`reportedOld_`, from the line `reportedFirst_`), the changes it made,
  // and whether one could not be kept (the history is then gone, and the
  // rest of the command is not followed).
  bool reporting_ = false;
  bool reportFailed_ = false;
  bool reportOpen_ = false;
  std::uint32_t reportsMade_ = 0;
  LineNumber reportedFirst_ = 0;
  std::uint32_t reportedCount_ = 0;
  std::vector<std::uint8_t> reportedOld_;
  // The typing run CloseStep wrote as a step, which lies in the history from
  // `provisionalFrom_` to `provisionalTo_`; the capture's fields still hold
  // the run.
  bool provisional_ = false;
  std::int64_t provisionalFrom_ = 0;
  std::int64_t provisionalTo_ = 0;
  // An erase or an insertion too large for lines (edit/undo_bulk.h).
  BulkCapture bulk_;
  void FinishBulkErase(Document& document);
  bool WriteBulk(Document& document, const BulkChange& change);
};

}  // namespace zek
