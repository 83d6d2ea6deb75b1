#pragma once
// The check of the chain of line records after every key, in builds made
// with ZEK_CHECK_CHAIN (the tests run once more in such a build): a fault
// ends the program at once with CheckChain's message, at the key that made
// it, instead of showing up much later as a damaged text.

namespace zek {

struct Editor;

// Nothing in an ordinary build.
void CheckChainAfterKey(const Editor& editor);

}  // namespace zek
