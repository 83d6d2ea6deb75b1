#include "text/text_store.h"

#include <cstdio>
#include <cstdlib>

namespace zek {

void Fatal(TextStore& store, std::string_view message) {
  if (store.host != nullptr) store.host->Fatal(message);
  // No editor around the store (a program error): nothing to restore.
  std::fputs("zek: fatal error without an editor\n", stderr);
  std::abort();
}

SwapLease::SwapLease(TextStore& store) : store_(store) {
  if (store_.swapLent) {
    std::fputs("zek: the swap segment is in use already\n", stderr);
    std::abort();
  }
  store_.swapLent = true;
  bytes_ = SwapBytes(store_);
}

SwapLease::~SwapLease() { store_.swapLent = false; }

}  // namespace zek
