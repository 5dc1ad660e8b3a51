/*
 * Writes ready transactions as Trans elements on a writing thread while the caller keeps reading
 * rows. Add gathers transactions into pending_, and HandOver pushes them as one batch onto a
 * one-slot queue. Run, started by the constructor, pops batches in order, writes them, counts
 * written_ and reports progress. Finish hands over the last partial batch, closes the queue and
 * joins before returning written_.
 */
#include "driver/transaction_writer.h"

#include "decode/field_loop.h"
#include "report/body_elements.h"
#include "report/trans_data_element.h"
#include "report/trans_element.h"

namespace report = transrep::report;

namespace {

// A batch is handed over when it holds this many transactions or is this old.
constexpr std::size_t kBatchTransactions = 128;
constexpr std::chrono::milliseconds kBatchWait{200};

void WriteTransactionElement(report::CReportOutput& output, const ReadyTransaction& t, bool encodeNonChar) {
  const transrep::decode::CTransDescription& description = *t.description;
  std::vector<transrep::decode::DecodedField> fields =
      transrep::decode::DecodeFields(description, *t.classData, t.row.transData, t.row.scales);
  report::WriteTransStart(output, t.row.row);
  if (t.userInfo) report::WriteUserInfo(output, *t.userInfo);
  report::WriteData(output, t.row.transData, encodeNonChar);
  report::WritePureData(output, t.pureData);
  report::WriteReply(output, t.row.reply);
  if (!t.signature.empty()) report::WriteSign(output, t.signature);
  if (t.stopOrder) {
    report::WriteStopOrderData(output, t.stopOrder->linkedOrder, t.stopOrder->resultOrderNum,
                               t.stopOrder->generatedTransId);
  }
  report::WriteTransDataStart(output, *t.classData, description);
  // description.fields[k] pairs with fields[k], one decoded value per described field in the same
  // order.
  for (size_t k = 0; k < fields.size(); ++k) {
    report::WriteField(output, description.fields[k], fields[k], encodeNonChar);
  }
  report::WriteTransDataEnd(output);
  report::WriteTransEnd(output);
}

}  // namespace

TransactionWriter::TransactionWriter(report::CReportOutput& output, bool encodeNonChar, int progressInterval)
    : output_(output), encodeNonChar_(encodeNonChar), progress_(progressInterval), thread_([this] { Run(); }) {}

TransactionWriter::~TransactionWriter() {
  if (!thread_.joinable()) return;
  batches_.Cancel();
  thread_.join();
}

void TransactionWriter::Add(ReadyTransaction transaction) {
  if (pending_.empty()) pendingSince_ = std::chrono::steady_clock::now();
  pending_.push_back(std::move(transaction));
  // Age is checked only when a row arrives. If 50 rows come over 250 ms, the 50th Add hands over
  // early, but a lone row waits for the next Add or Finish.
  if (pending_.size() >= kBatchTransactions || std::chrono::steady_clock::now() - pendingSince_ >= kBatchWait) {
    HandOver();
  }
}

void TransactionWriter::HandOver() {
  if (pending_.empty()) return;
  batches_.Push(std::move(pending_));  // refused after a failure: the report ends there
  // The clear puts pending_ back into a known empty state after the move, so the next Add restarts
  // the batch clock.
  pending_.clear();
}

std::int32_t TransactionWriter::Finish() {
  HandOver();
  if (thread_.joinable()) {
    batches_.Close();
    thread_.join();
  }
  return written_;
}

void TransactionWriter::Run() {
  while (std::optional<std::vector<ReadyTransaction>> batch = batches_.Pop()) {
    for (const ReadyTransaction& t : *batch) {
      WriteTransactionElement(output_, t, encodeNonChar_);
      progress_.Exported(++written_);
      // Stops at the first element the output could not take. Later batches are cancelled, and
      // failed_ tells the adding thread.
      if (!output_.AllWritten()) {
        failed_ = true;
        batches_.Cancel();
        return;
      }
    }
  }
}
