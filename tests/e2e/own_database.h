// A database of one test's own on the fixture's server, for changes that other
// tests must not see (rows added, tables renamed or replaced). It holds the same
// demo journal as the fixture's database, or one of another size, and is dropped
// when the test ends.
#pragma once

#include <string>
#include <vector>

#include "temp_dir.h"

namespace e2e {

using Rows = std::vector<std::vector<std::string>>;

// Runs the SQL (UTF-8 text, one or more statements, as one transaction) with psql on a
// database of the fixture's server, the fixture's own when `database` is empty; fails
// the test and throws when psql reports an error. Returns the rows, each as its columns' texts.
Rows Psql(const std::string& database, const std::string& sql);

class OwnDatabase {
 public:
  // `suffix` (lower-case letters, digits, '_') tells the test's databases apart; the
  // name also holds the fixture's, which is unique per build tree.
  explicit OwnDatabase(const std::string& suffix);
  // A database with a journal of its own size and seed instead of the fixture's.
  OwnDatabase(const std::string& suffix, int transactions, int seed);
  ~OwnDatabase();
  OwnDatabase(const OwnDatabase&) = delete;
  OwnDatabase& operator=(const OwnDatabase&) = delete;

  const std::string& Name() const { return name_; }
  bool Created() const { return created_; }

  // Psql on this database.
  Rows Execute(const std::string& sql) { return Psql(name_, sql); }

 private:
  testsupport::TempDir certs_;
  std::string name_;
  bool created_ = false;
};

}  // namespace e2e
