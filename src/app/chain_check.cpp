#include "app/chain_check.h"

#include <cstdio>
#include <cstdlib>

#include "editor/editor.h"
#include "text/line_store.h"

namespace zek {

void CheckChainAfterKey([[maybe_unused]] const Editor& editor) {
#ifdef ZEK_CHECK_CHAIN
  if (auto fault = CheckChain(editor)) {
    std::fprintf(stderr, "zek: the chain of line records is broken: %s\n", fault->c_str());
    std::abort();
  }
#endif
}

}  // namespace zek
