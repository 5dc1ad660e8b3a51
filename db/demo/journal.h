// The whole demo journal as SQL for psql: reference tables, then the
// transactions, spread over the trading sessions in time order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace demo {

struct JournalOptions {
  std::int64_t transactions = 1000;
  std::uint64_t seed = 1;
  int sessions = 5;
  int firstDate = 20240311;  // YYYYMMDD
  std::filesystem::path certificatesDir;
};

// Writes the SQL to `out`, and the certificates of the CA and the signers and the report
// signer's key carrier to the options' folder. Throws std::runtime_error when something cannot be made or written.
void WriteJournal(const JournalOptions& options, std::FILE* out);

}  // namespace demo
