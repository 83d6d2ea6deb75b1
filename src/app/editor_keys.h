#pragma once
// The editor's source of keys: the playing macro, else the keyboard.
#include "display/screen.h"

namespace zek {

struct Editor;

class EditorKeys final : public KeySource {
 public:
  explicit EditorKeys(Editor& editor) : editor_(editor) {}
  KeyCode NextKey() override;

 private:
  Editor& editor_;
};

}  // namespace zek
