#pragma once
// The find commands on FIND and ADDTNL OPTIONS: plain and CTRL (again).
namespace zek {

struct Editor;

// FIND, CTRL FIND.
void FindString(Editor& editor);
void FindAgain(Editor& editor);

// ADDTNL OPTIONS, CTRL ADDTNL OPTIONS.
void WildFind(Editor& editor);
void WildFindAgain(Editor& editor);

}  // namespace zek
