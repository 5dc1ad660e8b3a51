// The statements that select what an export run exports: the main statement
// over the transaction journal and the security-class filter. Every value that
// comes from the settings is a bound parameter or a checked number.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/db_statement.h"
#include "driver/export_settings.h"

struct BoundQuery {
  std::string sql;
  std::vector<transrep::db::DbParam> params;
};

// The main statement. postgres selects PostgreSQL's forms (time cast, plain
// column names); otherwise Microsoft SQL Server's.
BoundQuery BuildExportQuery(const ExportSettings& settings, const ExportRequest& request, bool postgres);

// The class query of the include list, else of the exclude list; nothing to run when both are empty.
BoundQuery BuildClassFilterQuery(const ExportRequest& request);

// The security classes a run exports. A class list that names no class of the
// database lets no transaction through: the run exports what the filter names.
struct ClassFilter {
  bool active = false;  // a class list was given
  std::set<std::int32_t> allowed;
  bool Passes(std::int32_t classId) const { return !active || allowed.count(classId) != 0; }
};

// Runs the class query and caches every class it reads; nothing after a logged failure.
std::optional<ClassFilter> LoadClassFilter(const ExportRequest& request);

// "1,14h,any" for an include mask, else "0,4h,all" for an exclude mask, else empty.
std::string MakeFlagFilterText(const ExportRequest& request);

// True for the decimal text of a number that fits the given range; number lists
// only ever reach a statement as such numbers.
bool IsDecimalNumber(const std::string& text, std::int64_t min, std::int64_t max);
