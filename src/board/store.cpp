// What both stores share: the status names, choosing the implementation, masking a URI.
#include "board/store.h"

namespace board {

const char* StatusName(Status s) {
  switch (s) {
    case Status::Queued: return "queued";
    case Status::Verified: return "verified";
    case Status::Rejected: return "rejected";
  }
  return "queued";
}

std::optional<Status> ParseStatus(const std::string& name) {
  for (Status s : {Status::Queued, Status::Verified, Status::Rejected})
    if (name == StatusName(s)) return s;
  return std::nullopt;
}

bool IsPostgresUri(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> OpenStore(const std::string& db) {
  if (!IsPostgresUri(db)) return OpenSqliteStore(db);
#ifdef VARNEL_BOARD_PG
  return OpenPgStore(db);
#else
  throw StoreError("this build has no PostgreSQL store");
#endif
}

std::string DisplayName(const std::string& db) {
  if (!IsPostgresUri(db)) return db;
  std::string shown = db;
  // postgresql://user:password@host/db: the password is what lies between the first ':'
  // after the scheme and the '@' that ends the user part.
  const size_t start = shown.find("://") + 3;
  const size_t at = shown.find('@', start);
  const size_t colon = shown.find(':', start);
  if (at != std::string::npos && colon != std::string::npos && colon < at)
    shown = shown.substr(0, colon + 1) + "***" + shown.substr(at);
  // ...?password=secret&...: the parameter's value.
  for (size_t p = shown.find("password="); p != std::string::npos; p = shown.find("password=", p + 1)) {
    if (p == 0 || (shown[p - 1] != '?' && shown[p - 1] != '&')) continue;
    const size_t value = p + 9, end = shown.find('&', value);
    shown = shown.substr(0, value) + "***" + (end == std::string::npos ? "" : shown.substr(end));
  }
  return shown;
}

}  // namespace board
