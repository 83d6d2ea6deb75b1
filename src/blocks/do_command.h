#pragma once
// DO: a prefix key. After it one more key chooses what to do with the
// defined block; any other key cancels.
namespace zek {

class Platform;
struct DiskBuffers;
struct Document;
struct MacroTable;
struct Screen;

// DO: beeps without a defined block; otherwise asks "Do what?" on row 24,
// reads one key and runs what the DO table holds for it.
void DoCommand(Document& document, Screen& screen, MacroTable& macros, DiskBuffers& buffers,
               Platform& platform);

}  // namespace zek
