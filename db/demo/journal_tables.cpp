/*
 * Writes TRANS rows straight into a COPY block on the output, while TRANS_DATA and STOP_ORDERS
 * rows go into COPY blocks in temporary files. Finish ends TRANS and then copies those files after
 * it, so each table's block stays in one piece. Add splits the record and the hex of the pure data
 * into kPieceSize-character pieces. TRANS keeps one record piece and two pure pieces, and
 * ContinuationRows places the remainder into numbered TRANS_DATA parts. All Add calls must come
 * before Finish.
 */
#include "journal_tables.h"

#include <algorithm>
#include <stdexcept>

#include "hex.h"

namespace demo {
namespace {

constexpr std::string_view kTransColumns =
    "trans_id, request_id, user_id, session_id, trans_type, trans_status, server_time, reply_time, ts_number, "
    "exchange_number, client_code, parent_trans_id, trans_data, pure_trans_data, pure_trans_data1, "
    "trans_reply_data, certificate_hash, lot, scale, co_scale, qty_scale";
constexpr std::string_view kTransDataColumns =
    "trans_id, part, trans_data1, trans_data2, trans_data3, trans_data4, "
    "pure_trans_data1, pure_trans_data2, pure_trans_data3, pure_trans_data4";
constexpr std::string_view kStopOrderColumns =
    "stop_order_id, trans_id, set_time, linked_order, result_order_num, generated_trans_id";
constexpr std::size_t kPiecesPerRow = 4;

// Characters [offset, offset + count) of the text; NULL when there are none.
SqlValue Piece(std::string_view text, std::size_t offset, std::size_t count = kPieceSize) {
  // An offset at or past the end gives NULL; the last piece may be shorter than count.
  return offset < text.size() ? TextOrNull(text.substr(offset, count)) : std::nullopt;
}

// What continues past the first `stored` characters, or nothing when the text is too short
// for the program to look for a continuation.
std::optional<std::string_view> Rest(std::string_view text, std::size_t stored) {
  // Only text that fills what TRANS holds gets continuation rows. A 999-character record gets
  // none, while one of exactly 1000 characters gets an empty rest and therefore only the
  // end-marker row.
  if (text.size() < stored) return std::nullopt;
  return text.substr(stored);
}

}  // namespace

std::vector<std::vector<SqlValue>> ContinuationRows(std::string_view rest) {
  std::vector<std::vector<SqlValue>> rows;
  // Each row spans 4000 characters. A 4500-character rest gives one full row, then a row with a
  // 500-character piece and three NULLs, then the marker row.
  for (std::size_t offset = 0; offset < rest.size(); offset += kPieceSize * kPiecesPerRow) {
    std::vector<SqlValue>& row = rows.emplace_back();
    for (std::size_t i = 0; i < kPiecesPerRow; ++i) row.push_back(Piece(rest, offset + i * kPieceSize));
  }
  // The marker takes the first piece column and the other three stay NULL; it is added even for an
  // empty rest.
  rows.push_back({std::string(kEndOfParts), std::nullopt, std::nullopt, std::nullopt});
  return rows;
}

struct JournalTables::Spool {
  // The file is a tmpfile, so it is removed once fclose, the deleter, closes it.
  Spool(std::string_view table, std::string_view columns) : file(std::tmpfile(), &std::fclose) {
    if (!file) throw std::runtime_error("cannot create a temporary file");
    block = std::make_unique<CopyBlock>(file.get(), table, columns);
  }

  void AppendTo(std::FILE* out) {
    // Destroying the CopyBlock ends its block in the file before the file is read back, the same
    // way Finish ends TRANS.
    block.reset();
    std::rewind(file.get());
    char buffer[1 << 16];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) std::fwrite(buffer, 1, count, out);
    if (std::ferror(file.get())) throw std::runtime_error("cannot read a temporary file");
  }

  // Declared before block, and members are destroyed in reverse order, so the block ends before
  // the file is closed.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
  std::unique_ptr<CopyBlock> block;
};

JournalTables::JournalTables(std::FILE* out)
    : out_(out),
      trans_(std::make_unique<CopyBlock>(out, "dbo.trans", kTransColumns)),
      transData_(std::make_unique<Spool>("dbo.trans_data", kTransDataColumns)),
      stopOrders_(std::make_unique<Spool>("dbo.stop_orders", kStopOrderColumns)) {}

// Defined here, where Spool is complete, because unique_ptr<Spool> needs the full type to delete
// it.
JournalTables::~JournalTables() = default;

void JournalTables::Add(const TransactionRow& row) {
  // Hex doubles the length: 1000 bytes of pure data become 2000 characters, which exactly fill the
  // two TRANS pieces.
  const std::string pure = HexUpper(row.pureData);
  trans_->Row({Int(row.transId), Int(row.requestId), Int(row.userId), Int(row.sessionId), Int(row.transType),
               std::string(1, row.status), FormatTimestamp(row.serverTime),
               row.replyTime ? SqlValue(FormatTimestamp(*row.replyTime)) : std::nullopt, OptionalInt(row.tsNumber),
               TextOrNull(row.exchangeNumber), TextOrNull(row.clientCode), OptionalInt(row.parentTransId),
               Piece(row.record, 0), Piece(pure, 0), Piece(pure, kPieceSize), TextOrNull(row.reply),
               TextOrNull(row.certificateHash), OptionalInt(row.lot), OptionalInt(row.scale),
               OptionalInt(row.coScale), OptionalInt(row.qtyScale)});

  // TRANS holds one piece of the record and two of the pure data.
  const auto recordRest = Rest(row.record, kPieceSize);
  const auto pureRest = Rest(pure, 2 * kPieceSize);
  const auto recordRows = recordRest ? ContinuationRows(*recordRest) : std::vector<std::vector<SqlValue>>{};
  const auto pureRows = pureRest ? ContinuationRows(*pureRest) : std::vector<std::vector<SqlValue>>{};
  const std::vector<SqlValue> none(kPiecesPerRow);
  // Parts are numbered from 1 and run to the longer of the two sequences, and the shorter side is
  // padded with four NULLs. For example, a marker-only record rest and a one-row pure rest give
  // part 1 with the record marker and the pure pieces, and part 2 with NULL record columns and the
  // pure marker.
  for (std::size_t part = 0; part < std::max(recordRows.size(), pureRows.size()); ++part) {
    std::vector<SqlValue> values = {Int(row.transId), Int(static_cast<std::int64_t>(part) + 1)};
    const auto& record = part < recordRows.size() ? recordRows[part] : none;
    const auto& pureData = part < pureRows.size() ? pureRows[part] : none;
    values.insert(values.end(), record.begin(), record.end());
    values.insert(values.end(), pureData.begin(), pureData.end());
    transData_->block->Row(values);
  }
}

void JournalTables::Add(const StopOrderRow& row) {
  stopOrders_->block->Row({Int(row.stopOrderId), Int(row.transId), FormatTimestamp(row.setTime), Int(row.linkedOrder),
                           Int(row.resultOrderNum), OptionalInt(row.generatedTransId)});
}

void JournalTables::Finish() {
  // TRANS must end before the spooled blocks follow, which gives the output order TRANS,
  // TRANS_DATA, STOP_ORDERS.
  trans_.reset();
  transData_->AppendTo(out_);
  stopOrders_->AppendTo(out_);
}

}  // namespace demo
