// Transactions of the demo journal, one kind at a time: new orders, cancels,
// stop orders (some of which trigger an order the server enters), negotiated
// repo orders with long records, and now and then a type with no description.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "demo_pki.h"
#include "descriptions.h"
#include "journal_tables.h"
#include "random.h"
#include "record_layout.h"
#include "reference_data.h"

namespace demo {

struct TransactionDraft;

class TransactionFactory {
 public:
  TransactionFactory(const ReferenceData& reference, const Descriptions& descriptions, const DemoPki& pki,
                     Random& random, JournalTables& tables);

  // Adds the transactions of one trader's action at `at`, at most `room` of them (at least 1).
  // Returns how many were added.
  int Make(const Session& session, const Timestamp& at, int room);

 private:
  struct PlacedOrder {
    int transId;
    std::int64_t orderNumber;
    int classId;
    std::string secCode;
    std::string clientCode;
  };

  int MakeNewOrder(TransactionDraft& draft);
  int MakeCancel(TransactionDraft& draft);
  int MakeStopOrder(TransactionDraft& draft, int room);
  int MakeNegotiated(TransactionDraft& draft);
  int MakeUndescribed(TransactionDraft& draft);

  // The order the server enters when a stop order triggers; fills in the stop order's result.
  void AddTriggeredOrder(const TransactionDraft& stopOrder, StopOrderRow& stopRow);
  void Describe(TransactionDraft& draft, TransKind kind, const SecurityClass& securityClass, const Security& security);
  void DescribeRandom(TransactionDraft& draft, TransKind kind);
  FieldValues OrderValues(const TransactionDraft& draft, const Decimal& price, const Decimal& quantity);
  // Lays out the record, signs or not, and adds the row.
  void Finish(TransactionDraft& draft, const FieldValues& values, const char* action);
  void AttachPureData(TransactionDraft& draft, const char* action);
  void RememberOpenOrder(const TransactionDraft& draft);

  const SecurityClass& PickClass(TransKind kind);
  std::int64_t NextOrderNumber() { return nextOrderNumber_++; }

  const ReferenceData& reference_;
  const Descriptions& descriptions_;
  const DemoPki& pki_;
  Random& random_;
  JournalTables& tables_;
  int nextTransId_ = 1;
  int nextStopOrderId_ = 1;
  int signedCount_ = 0;
  std::int64_t nextOrderNumber_ = 7000000001;
  std::map<int, std::int64_t> lastRequestId_;
  std::map<int, std::deque<PlacedOrder>> openOrders_;
};

}  // namespace demo
