/*
 * Settles how wide a tab is and whether the TAB key types one, from the document's settings, its
 * indentation flag and its file name.
 */
#include "edit/tab_edits.h"

#include "text/document.h"

namespace zek {
int TabWidthInForce(const Document& document) {
  return document.settings.tabWidth.isSet() ? document.settings.tabWidth.width() : 8;
}

bool IsMakeFileName(std::string_view fileName) {
  // For "src/Makefile" the slash is at 3, leaving "Makefile"; a name ending in "/" leaves nothing,
  // which matches neither list.
  const std::size_t slash = fileName.rfind('/');
  const std::string_view own =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  static constexpr std::string_view kNames[] = {"Makefile", "makefile", "GNUmakefile"};
  static constexpr std::string_view kEndings[] = {".mk", ".mak"};
  for (const std::string_view name : kNames) {
    if (own == name) return true;
  }
  // Case counts: "rules.mk" matches, "RULES.MK" does not.
  for (const std::string_view ending : kEndings) {
    // ".mk" alone is a hidden file's name, not a make file's ending.
    if (own.size() > ending.size() && own.ends_with(ending)) return true;
  }
  return false;
}

bool TabKeyTypesTab(const Document& document) {
  return document.textIndentsWithTabs || IsMakeFileName(document.fileName);
}

}  // namespace zek
