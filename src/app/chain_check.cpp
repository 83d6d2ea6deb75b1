#include "app/chain_check.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "app/editor.h"
#include "text/line_store.h"

namespace zek {

void CheckChainAfterKey([[maybe_unused]] const Editor& editor) {
#ifdef ZEK_CHECK_CHAIN
  std::optional<std::string> fault;
  try {
    fault = CheckChain(editor);
  } catch (const std::bad_alloc&) {
    // The check keeps lists of its own; without memory for them this key
    // goes unchecked rather than ending an editor that is sound.
    return;
  }
  if (fault) {
    std::fprintf(stderr, "zek: the chain of line records is broken: %s\n", fault->c_str());
    std::abort();
  }
#endif
}

}  // namespace zek
