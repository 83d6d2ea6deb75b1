#include "text/line_walker.h"

#include "text/paging.h"

namespace zek {

LineWalker::LineWalker(TextStore& store, Offset from, LongLines longLines)
    : store_(&store),
      own_(from),
      line_(&own_),
      carriesCursor_(false),
      registered_(true),
      passesLongLines_(longLines == LongLines::kPassThrough) {
  store_->positions.Add(own_, &ownColumn_);
}

LineWalker::LineWalker(TextStore& store, Carry)
    : store_(&store),
      line_(&store.edit.curLine),
      carriesCursor_(true),
      registered_(false),
      passesLongLines_(true) {}

LineWalker LineWalker::CarryingCursor(TextStore& store) {
  return LineWalker(store, Carry::kCursor);
}

LineWalker::~LineWalker() {
  if (registered_) store_->positions.Remove(own_);
}

bool LineWalker::Prev() { return Step(false, true); }
bool LineWalker::Next() { return Step(true, true); }
bool LineWalker::PrevInMemory() { return Step(false, false); }
bool LineWalker::NextInMemory() { return Step(true, false); }

void LineWalker::BroughtIn() {
  ++pageIns_;
  // A cursor carried along stands at the start of its line, also when the
  // line was joined to its beginning.
  if (carriesCursor_) store_->edit.curCol = kTextStart;
}

bool LineWalker::EndWished() const {
  return store_->host != nullptr && store_->host->EndRequested();
}

bool LineWalker::BringWhole() {
  const TextSegment& text = store_->text;
  for (int tries = 0; inMemory() && text.prevLink(*line_) == kPrevPagedOut; ++tries) {
    if (tries == kPageInsPerStep || !PageInBefore(*store_)) return false;
    BroughtIn();
  }
  // A line longer than the window holds stays as it is: bringing in more of
  // it would only push the lines before it out.
  if (inMemory() && !LineEndCanComeIn(*store_, *line_)) return false;
  for (int tries = 0; inMemory() && text.nextLink(*line_) == kNextPagedOut; ++tries) {
    if (tries == kPageInsPerStep || !PageInAfter(*store_)) return false;
    BroughtIn();
  }
  return inMemory();
}

bool LineWalker::BringBeginning() {
  long passes = 0;
  for (int tries = 0; inMemory() && LineBeginsBeforeWindow(*store_, *line_); ++tries) {
    if (tries >= kPageInsPerStep || EndWished()) return false;
    if (PageInBefore(*store_)) {
      BroughtIn();
      continue;
    }
    // Each round moves the line's end out and brings earlier bytes in.
    if (passes == kPassesPerStep || !MoveSeamThrough(false)) return false;
    ++passes;
    tries = 0;
  }
  return inMemory();
}

bool LineWalker::CanPassLongLine() const {
  return passesLongLines_ && *line_ == store_->edit.curLine;
}

bool LineWalker::MoveSeamThrough(bool forward) {
  if (!CanPassLongLine()) return false;
  const CurrentRecord mayCut = CurrentRecord::kMayCut;
  return (forward ? SpillBefore(*store_, mayCut) : SpillAfter(*store_, mayCut)) > 0;
}

bool LineWalker::Step(bool forward, bool bringIn) {
  TextSegment& text = store_->text;
  atTextEnd_ = false;
  long passes = 0;
  for (int tries = 0; inMemory(); ++tries) {
    const Offset here = *line_;
    const Offset link = forward ? text.nextLink(here) : text.prevLink(here);
    if (forward ? IsNextRecord(link) : IsPrevRecord(link)) {
      *line_ = link;
      if (carriesCursor_) store_->edit.curCol = kTextStart;
      return true;
    }
    if (link == (forward ? kNoNext : kNoPrev)) {
      atTextEnd_ = true;
      return false;
    }
    // The window ends here: the rest comes in, then the walk goes on from
    // where it stands (its record may have moved). A wish to end stops the
    // walk first, so that a jump across a large text gives way at once and
    // the editor ends with the text whole.
    if (!bringIn || tries >= kPageInsPerStep || EndWished()) return false;
    // A walk that may not pass a line longer than the window holds stops at
    // it before pushing the lines before it out for nothing.
    if (forward && tries == 0 && !CanPassLongLine() && !LineEndCanComeIn(*store_, here)) {
      return false;
    }
    if (forward ? PageInAfter(*store_) : PageInBefore(*store_)) {
      BroughtIn();
      continue;
    }
    // Nothing more fits: the walk stands on a line longer than the window
    // holds. Moving part of it out lets the next part in, a chunk at a time,
    // until the walk gets past it; each round brings text in, so this ends.
    if (passes == kPassesPerStep || !MoveSeamThrough(forward)) return false;
    ++passes;
    tries = 0;
  }
  return false;
}

}  // namespace zek
