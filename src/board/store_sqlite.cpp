// The SQLite store (being built).
#include "board/store.h"

namespace board {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  (void)path;
  throw StoreError("the SQLite store is not built yet");
}

}  // namespace board
