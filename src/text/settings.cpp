/*
 * Lays environment values over settings the caller has already filled, each variable on its own,
 * so defaults must be in place first.
 */
#include "text/settings.h"

#include "platform/platform.h"
#include "text/file_form.h"

namespace zek {
namespace {

void ApplyYesNo(bool& setting, char first) {
  if (first == 'Y' || first == 'y') setting = true;
  if (first == 'N' || first == 'n') setting = false;
}

}  // namespace

void ReadEnvironmentOptions(Settings& settings, const Platform& platform) {
  auto first = [&](std::string_view name) -> char {
    auto value = platform.Environment(name);
    // Unset and empty both give NUL, which matches none of the characters tested below.
    return value && !value->empty() ? (*value)[0] : '\0';
  };
  char tab = first("ZEKTAB");
  // ZEKTAB=40 also gives 4, while 16 changes nothing.
  if (tab == '4') settings.tabWidth.Set(4);
  if (tab == '8') settings.tabWidth.Set(8);
  ApplyYesNo(settings.autoIndent, first("ZEKIND"));
  ApplyYesNo(settings.saveBufferFiles, first("ZEKBUF"));
  ApplyYesNo(settings.pausePages, first("ZEKPAG"));
  ApplyYesNo(settings.keepBackups, first("ZEKBAK"));
  const char eol = first("ZEKEOL");
  if (WantsCrLf(platform.Environment("ZEKEOL"))) settings.newTextsCrLf = true;
  // Tested after WantsCrLf, which sees the whole value, so a leading L has the last word.
  if (eol == 'L' || eol == 'l') settings.newTextsCrLf = false;
}

}  // namespace zek
