/*
 * Builds the reference data, descriptions and demo PKI from the options, writes the certificates
 * to the folder, and then writes the reference tables. The transactions follow, made by a
 * TransactionFactory that shares one Random with SlotOf, which places each position in a session
 * and a time. JournalTables collects the rows, and its Finish appends the spooled tables. The
 * order of the random draws fixes the output for a seed.
 */
#include "journal.h"

#include <algorithm>
#include <stdexcept>

#include "calendar.h"
#include "demo_pki.h"
#include "descriptions.h"
#include "journal_tables.h"
#include "reference_data.h"
#include "reference_tables.h"
#include "transactions.h"

namespace demo {
namespace {

// The main trading session, 10:00 to 18:40.
constexpr std::int64_t kSessionOpen = 10 * kMicrosPerHour;
// 520 minutes, the span over which one session's transactions are spread.
constexpr std::int64_t kSessionLength = 8 * kMicrosPerHour + 40 * kMicrosPerMinute;

struct Slot {
  const Session& session;
  Timestamp at;
};

// Transaction `position` of `count` falls into session position * sessions / count; within its
// session the transactions follow each other evenly spaced, each a little late.
Slot SlotOf(std::int64_t position, std::int64_t count, const std::vector<Session>& sessions, Random& random) {
  const auto sessionCount = static_cast<std::int64_t>(sessions.size());
  const std::int64_t index = position * sessionCount / count;
  // first is the smallest position that maps to this session, and next is the first one of the
  // following session. With 10 transactions over 3 sessions, position 4 gives index 1, first 4 and
  // next 7, so positions 4 to 6 share the session in thirds.
  const std::int64_t first = (index * count + sessionCount - 1) / sessionCount;
  const std::int64_t next = ((index + 1) * count + sessionCount - 1) / sessionCount;
  const std::int64_t step = kSessionLength / std::max<std::int64_t>(next - first, 1);
  // The delay stays below step, so before the rounding each time lies inside its own slot of width
  // step.
  std::int64_t micros = kSessionOpen + (position - first) * step + random.Between(0, std::max<std::int64_t>(step - 1, 0));
  // Some server clocks write whole seconds.
  if (random.Chance(50)) micros -= micros % kMicrosPerSecond;
  const Session& session = sessions[static_cast<std::size_t>(index)];
  return {session, {session.tradeDate, micros}};
}

}  // namespace

void WriteJournal(const JournalOptions& options, std::FILE* out) {
  // Both counts must be positive, because SlotOf divides by the transaction count and indexes the
  // sessions.
  if (options.transactions < 1 || options.sessions < 1) throw std::invalid_argument("nothing to generate");
  const ReferenceData reference = MakeReferenceData(options.firstDate, options.sessions);
  const Descriptions descriptions(reference);
  const DemoPki pki(options.seed, reference);
  pki.WriteCertificates(options.certificatesDir);
  pki.WriteReportSigner(options.certificatesDir);

  std::fprintf(out, "-- Demo journal: %lld transactions, seed %llu.\n",
               static_cast<long long>(options.transactions), static_cast<unsigned long long>(options.seed));
  // Set before any text rows are written, since the description texts are in Windows-1251.
  std::fputs("SET client_encoding TO 'WIN1251';\n", out);
  WriteReferenceTables(out, reference, descriptions, pki);

  Random random(options.seed);
  JournalTables tables(out);
  TransactionFactory factory(reference, descriptions, pki, random, tables);
  for (std::int64_t position = 0; position < options.transactions;) {
    const Slot slot = SlotOf(position, options.transactions, reference.sessions, random);
    // Tells Make how many positions remain, capped at two, and the loop advances by whatever Make
    // reports it used. For example, with one transaction left, room is 1.
    const auto room = static_cast<int>(std::min<std::int64_t>(options.transactions - position, 2));
    position += factory.Make(slot.session, slot.at, room);
  }
  tables.Finish();
  // The results of earlier writes go unchecked; the flush and the error flag catch any write that
  // failed.
  if (std::fflush(out) != 0 || std::ferror(out)) throw std::runtime_error("cannot write the journal");
}

}  // namespace demo
