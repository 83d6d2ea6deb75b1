#pragma once
// The settings that the environment and the options dialog change.
#include <cstdint>

namespace zek {

struct TabWidth {
  // Stored as the width plus one (5 or 9); 0 until chosen.
  std::uint8_t widthPlusOne = 0;

  bool isSet() const { return widthPlusOne != 0; }
  int width() const { return widthPlusOne == 0 ? 0 : widthPlusOne - 1; }
  void Set(int w) { widthPlusOne = static_cast<std::uint8_t>(w + 1); }
};

struct Settings {
  TabWidth tabWidth;
  bool autoIndent = false;
  bool saveBufferFiles = false;
  bool pausePages = false;
  bool confirmReplace = true;
  // New texts (a new file, or none named) take CR LF line ends and a final
  // Ctrl-Z instead of LF alone.
  bool newTextsCrLf = false;
  // Saving keeps the previous version as NAME.BAK; off, no backup is made
  // or touched (a file in .git or in a tool's own temporary directory).
  bool keepBackups = true;
};

class Platform;
// Reads ZEKTAB=, ZEKIND=, ZEKBUF=, ZEKPAG=, ZEKEOL= and ZEKBAK=: only the first
// character of a value counts; anything unlisted leaves the setting as it
// was.
void ReadEnvironmentOptions(Settings& settings, const Platform& platform);

}  // namespace zek
