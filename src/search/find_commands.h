#pragma once
// The find commands on FIND and ADDTNL OPTIONS: plain and CTRL (again).
namespace zek {

struct Document;
struct Screen;
struct SearchState;

// FIND, CTRL FIND.
void FindString(Document& document, Screen& screen, SearchState& search);
void FindAgain(Document& document, Screen& screen, SearchState& search);

// ADDTNL OPTIONS, CTRL ADDTNL OPTIONS.
void WildFind(Document& document, Screen& screen, SearchState& search);
void WildFindAgain(Document& document, Screen& screen, SearchState& search);

}  // namespace zek
