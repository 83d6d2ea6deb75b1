#pragma once
// The commands on FIND and ADDTNL OPTIONS: plain, CTRL (again) and SHIFT
// (replace).
namespace zek {

struct Editor;

// FIND, CTRL FIND, SHIFT FIND.
void FindString(Editor& editor);
void FindAgain(Editor& editor);
void FindReplace(Editor& editor);

// ADDTNL OPTIONS, CTRL ADDTNL OPTIONS, SHIFT ADDTNL OPTIONS.
void WildFind(Editor& editor);
void WildFindAgain(Editor& editor);
void WildReplace(Editor& editor);

}  // namespace zek
