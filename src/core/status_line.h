#pragma once
// Row 24: the line and column display, the file name, the insert indicator,
// the yes/no question and the message-and-wait screen.
#include <string>
#include <string_view>

namespace zek {

struct Editor;

void ClearMessageRow(Editor& editor);
void ShowStatus(Editor& editor);
void ShowLineColumn(Editor& editor);

enum class Answer { kYes, kNo, kKeep, kCancelled };
// The caller has drawn its question; the answer is echoed as "Yes" or "No".
Answer AskYesNo(Editor& editor);

// Shows the message over the cleared text area, waits for a key, repaints.
void ShowMessageAndWait(Editor& editor, std::string_view message);

// INSERT: flips insert mode, its indicator and the terminal's insert mode.
void ToggleInsertMode(Editor& editor);

// The working file name as it can be shown: UTF-8 characters become their
// extended character where there is one, control bytes and the rest "?", so
// that a name can never send the terminal a control string.
std::string DisplayableName(std::string_view name);

}  // namespace zek
