#pragma once
// Tabs while editing: a stored tab is the one byte 09h, which takes the
// columns up to its next stop (text/columns.h works them out).
#include <string_view>

namespace zek {

struct Document;

// The tab width in force: the one set, else 8.
int TabWidthInForce(const Document& document);

// Whether `fileName` names a make file, whose rules must begin with a tab:
// its own name (after the last "/") is Makefile, makefile or GNUmakefile,
// or ends in ".mk" or ".mak".
bool IsMakeFileName(std::string_view fileName);
// Whether TAB types a tab (as SHIFT TAB does) rather than spaces: in a text
// loaded indented with tabs, and in a make file. The name is looked at each
// time, so a new name given with MAIN SCREEN decides anew.
bool TabKeyTypesTab(const Document& document);

}  // namespace zek
