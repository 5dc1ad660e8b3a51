/*
 * Generates the journal's transactions one call at a time and appends their rows to JournalTables.
 * Make fills a TransactionDraft with the session, user, ids and client code, then draws the kind:
 * robots only place new orders, while traders also cancel, place stop orders and negotiated deals,
 * and rarely write undescribed rows. Each described kind picks a class and security through
 * Describe, builds its FieldValues and decides status and reply. It then calls Finish, which
 * formats the fixed-width record, sets the reply time, attaches the signed text and adds the row.
 * Accepted orders are remembered per user so that later cancels can name them.
 */
#include "transactions.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "cms_signature.h"
#include "demo_texts.h"
#include "record_layout.h"

namespace demo {

// One transaction while it is being made.
struct TransactionDraft {
  // Pointers into ReferenceData and Descriptions, which must outlive the draft.
  const Session* session = nullptr;
  const User* user = nullptr;
  const SecurityClass* securityClass = nullptr;
  const TransDescription* description = nullptr;
  const Security* security = nullptr;
  // Scales for BuildRecord. stopPrice differs from price only for a stop order that watches
  // another security.
  RecordScales scales;
  // Set only for the order a triggered stop produces. AttachPureData gives such rows no signed
  // text.
  bool enteredByServer = false;
  TransactionRow row;
};

namespace {

// At most this many open orders per user stay available to cancels; the oldest is dropped first.
constexpr std::size_t kOpenOrdersKept = 50;
constexpr const char* kZeroHash = "0000000000000000000000000000000000000000";
// An exchange number is this base plus the order number: order 42 gets "1000000000042".
constexpr std::int64_t kFirstExchangeNumber = 1000000000000;
// Every 50th signed transaction has its text altered after signing.
constexpr int kAlteredEvery = 50;

bool IsRobot(const User& user) { return user.personId == 0; }

// When a robot exists it is chosen in 30 of 1000 calls; otherwise a trader is chosen uniformly.
// With several robots, only the last one in the list is kept.
const User& PickUser(const ReferenceData& reference, Random& random) {
  const User* robot = nullptr;
  std::vector<const User*> traders;
  for (const User& user : reference.users) {
    if (IsRobot(user)) {
      robot = &user;
    } else {
      traders.push_back(&user);
    }
  }
  if (robot != nullptr && random.Chance(30)) return *robot;
  return *random.Pick(traders);
}

const Security& FindSecurity(const SecurityClass& securityClass, const std::string& code) {
  for (const Security& security : securityClass.securities) {
    if (security.code == code) return security;
  }
  throw std::logic_error("no security " + code + " in class " + securityClass.code);
}

const SecurityClass& FindClass(const ReferenceData& reference, int id) {
  for (const SecurityClass& securityClass : reference.classes) {
    if (securityClass.id == id) return securityClass;
  }
  throw std::logic_error("no class " + std::to_string(id));
}

// Uniform within the security's range at its own scale: SBER gives units 25000..32000 with 2
// decimals, that is 250.00..320.00.
Decimal RandomPrice(Random& random, const Security& security) {
  return {random.Between(security.minPrice, security.maxPrice), security.scale};
}

Decimal RandomQuantity(Random& random, const TransDescription& description) {
  // Whole lots 1..500 when the description has no quantity decimals; otherwise 1..5000 units at
  // those decimals, e.g. 0.01..50.00 with 2 decimals.
  if (description.quantityDecimals == 0) return {random.Between(1, 500), 0};
  return {random.Between(1, 5000), description.quantityDecimals};
}

DateValue RandomExpiry(Random& random, const Session& session) {
  // Of ten outcomes: 4 good till cancelled, 3 today, 1 default, and 2 a date 1 to 30 days after
  // the session.
  const auto roll = random.Below(10);
  if (roll < 4) return {DateValue::Kind::kGoodTillCancelled, 0};
  if (roll < 7) return {DateValue::Kind::kToday, 0};
  if (roll < 8) return {DateValue::Kind::kDefault, 0};
  return {DateValue::Kind::kDate, AddDays(session.tradeDate, static_cast<int>(random.Between(1, 30)))};
}

std::string RandomOperation(Random& random) { return random.Chance(500) ? "B" : "S"; }

// Status and reply of a transaction that the server or the exchange may refuse; status 1
// (sent, no answer yet) has neither reply nor reply time.
void DecideStatus(Random& random, TransactionRow& row) {
  const auto roll = random.Below(1000);
  // Of 1000 rolls: 850 give '3', 70 give '4', 40 give '2' and 40 give '1'. Only '2' and '4' get a
  // rejection reply here; callers add the reply for '3'.
  row.status = roll < 850 ? '3' : roll < 920 ? '4' : roll < 960 ? '2' : '1';
  if (row.status == '2' || row.status == '4') row.reply = ReplyRejected(random, row.status);
}

// Sets both the order number and the exchange number derived from it.
void Register(TransactionRow& row, std::int64_t orderNumber) {
  row.tsNumber = orderNumber;
  row.exchangeNumber = std::to_string(kFirstExchangeNumber + orderNumber);
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Only leading and trailing blanks go. An all-blank field gives an empty string, which
  // SignedText then leaves out.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// What the trader signs: the action and the record's fields as NAME=value pairs.
std::string SignedText(const TransactionDraft& draft, const char* action) {
  std::string text = "TRANS_ID=" + std::to_string(draft.row.requestId) + ";ACTION=" + action +
                     ";CLASSCODE=" + draft.securityClass->code + ";";
  std::string_view record = draft.row.record;
  // Cuts the record by field sizes in description order, the order BuildRecord wrote them in.
  // remove_prefix is clamped, so a short record only yields empty trailing values.
  for (const FieldSpec& field : draft.description->fields) {
    const std::string value = Trimmed(record.substr(0, static_cast<std::size_t>(field.size)));
    record.remove_prefix(std::min(record.size(), static_cast<std::size_t>(field.size)));
    if (!value.empty()) text += field.name + "=" + value + ";";
  }
  return text;
}

}  // namespace

TransactionFactory::TransactionFactory(const ReferenceData& reference, const Descriptions& descriptions,
                                       const DemoPki& pki, Random& random, JournalTables& tables)
    : reference_(reference), descriptions_(descriptions), pki_(pki), random_(random), tables_(tables) {}

// Returns the number of rows added. A stop order may add its triggered order as a second row only
// when room is above 1.
int TransactionFactory::Make(const Session& session, const Timestamp& at, int room) {
  TransactionDraft draft;
  draft.session = &session;
  draft.user = &PickUser(reference_, random_);
  // Trans ids are counted across all users; request ids are counted per user, starting at 1.
  draft.row.transId = nextTransId_++;
  draft.row.userId = draft.user->id;
  draft.row.sessionId = session.id;
  draft.row.serverTime = at;
  draft.row.requestId = ++lastRequestId_[draft.user->id];
  draft.row.clientCode = random_.Pick(draft.user->clientCodes);
  // Robots skip the kind roll and always place new orders.
  if (IsRobot(*draft.user)) return MakeNewOrder(draft);

  // Of 1000 rolls: 5 undescribed, 550 new orders, 200 cancels, 150 stop orders and 95 negotiated
  // deals.
  const auto roll = random_.Below(1000);
  if (roll < 5) return MakeUndescribed(draft);
  if (roll < 555) return MakeNewOrder(draft);
  if (roll < 755) return MakeCancel(draft);
  if (roll < 905) return MakeStopOrder(draft, room);
  return MakeNegotiated(draft);
}

// Uniform over the classes whose layout offers this kind.
const SecurityClass& TransactionFactory::PickClass(TransKind kind) {
  std::vector<const SecurityClass*> candidates;
  for (const SecurityClass& securityClass : reference_.classes) {
    for (TransKind offered : KindsOf(securityClass.layout)) {
      if (offered == kind) candidates.push_back(&securityClass);
    }
  }
  return *random_.Pick(candidates);
}

void TransactionFactory::Describe(TransactionDraft& draft, TransKind kind, const SecurityClass& securityClass,
                                  const Security& security) {
  draft.securityClass = &securityClass;
  draft.security = &security;
  // The description is found by the class's transaction type for this kind and by the session.
  draft.description = &descriptions_.Get(TransTypeOf(securityClass.id, kind), draft.session->id);
  draft.row.transType = draft.description->transType;
  // Price and stop price start at the security's scale; MakeStopOrder may change the stop price
  // scale afterwards.
  draft.scales = {security.scale, security.scale, draft.description->quantityDecimals};
  // Now and then a row without lot and scales, as damaged journals have them.
  if (!random_.Chance(3)) {
    draft.row.lot = security.lot;
    draft.row.scale = security.scale;
    draft.row.coScale = security.scale;
  }
  // qtyScale is 0 in 900 of 1000 rows and stays unset in the rest.
  if (!random_.Chance(100)) draft.row.qtyScale = 0;
}

void TransactionFactory::DescribeRandom(TransactionDraft& draft, TransKind kind) {
  const SecurityClass& securityClass = PickClass(kind);
  Describe(draft, kind, securityClass, random_.Pick(securityClass.securities));
}

FieldValues TransactionFactory::OrderValues(const TransactionDraft& draft, const Decimal& price,
                                            const Decimal& quantity) {
  FieldValues values = {{"ACCOUNT", draft.securityClass->account},
                        {"CLIENT_CODE", draft.row.clientCode},
                        {"SECCODE", draft.security->code},
                        {"OPERATION", RandomOperation(random_)},
                        {"PRICE", price},
                        {"QUANTITY", quantity},
                        {"EXPIRY_DATE", RandomExpiry(random_, *draft.session)},
                        {"EXECUTION_CONDITION", std::to_string(random_.Chance(800) ? 0 : random_.Between(1, 2))},
                        {"COMMENT", OrderComment(random_)}};
  // Example for bonds: price 60.000 (units 60000, 3 decimals) times quantity 5 gives an order
  // value of 60000 * 5 * 10 = 3000000 at 3 decimals, i.e. 3000.000.
  if (draft.securityClass->layout == ClassLayout::kBonds) {
    // Bonds are priced in percent of a 1000-rouble face value.
    values["ORDERVALUE"] = Decimal{price.units * quantity.units * 10, price.decimals + quantity.decimals};
    // Accrued interest is 1.00..50.00 per unit of quantity, at 2 more decimals than the quantity
    // has.
    values["ACCRUEDINT"] = Decimal{random_.Between(100, 5000) * quantity.units, 2 + quantity.decimals};
  } else if (draft.securityClass->layout == ClassLayout::kFutures) {
    values["QTY_DECIMALS"] = Decimal{draft.description->quantityDecimals, 0};
    values["VolumeMN"] = Decimal{random_.Between(0, 100000000), 2};
    values["VolumePL"] = Decimal{random_.Between(0, 500000000), 2};
    // Variation margin may be negative; ZeroPadded then writes a leading minus.
    values["VARMARGIN"] = Decimal{random_.Between(-10000000000, 10000000000), 6};
  }
  return values;
}

void TransactionFactory::RememberOpenOrder(const TransactionDraft& draft) {
  // Reads the order number through *tsNumber, so it is called only after Register.
  std::deque<PlacedOrder>& open = openOrders_[draft.user->id];
  open.push_back({draft.row.transId, *draft.row.tsNumber, draft.securityClass->id, draft.security->code,
                  draft.row.clientCode});
  if (open.size() > kOpenOrdersKept) open.pop_front();
}

int TransactionFactory::MakeNewOrder(TransactionDraft& draft) {
  DescribeRandom(draft, TransKind::kNewOrder);
  const FieldValues values =
      OrderValues(draft, RandomPrice(random_, *draft.security), RandomQuantity(random_, *draft.description));
  DecideStatus(random_, draft.row);
  // Only an accepted order gets numbers, a reply and a place among the open orders. Refused and
  // unanswered orders are still written.
  if (draft.row.status == '3') {
    Register(draft.row, NextOrderNumber());
    draft.row.reply = ReplyOrderRegistered(*draft.row.tsNumber);
    RememberOpenOrder(draft);
  }
  Finish(draft, values, "NEW_ORDER");
  return 1;
}

int TransactionFactory::MakeCancel(TransactionDraft& draft) {
  std::deque<PlacedOrder>& open = openOrders_[draft.user->id];
  FieldValues values = {{"CLIENT_CODE", draft.row.clientCode}, {"COMMENT", OrderComment(random_)}};
  // When open orders exist, 900 of 1000 cancels name one of them. The rest, and every cancel made
  // with no open orders, name a random number and are refused.
  if (!open.empty() && random_.Chance(900)) {
    const auto index = static_cast<std::ptrdiff_t>(random_.Below(open.size()));
    const PlacedOrder order = open[static_cast<std::size_t>(index)];
    // Erasing the order keeps a second cancel from naming it.
    open.erase(open.begin() + index);
    const SecurityClass& securityClass = FindClass(reference_, order.classId);
    // The cancel takes the class and security of the order it cancels, not a random pick.
    Describe(draft, TransKind::kCancel, securityClass, FindSecurity(securityClass, order.secCode));
    draft.row.clientCode = order.clientCode;
    draft.row.tsNumber = order.orderNumber;
    draft.row.parentTransId = order.transId;
    draft.row.reply = ReplyOrderCancelled(order.orderNumber);
    values["CLIENT_CODE"] = order.clientCode;
    values["ORDER_KEY"] = Decimal{order.orderNumber, 0};
  } else {
    DescribeRandom(draft, TransKind::kCancel);
    draft.row.status = '4';
    draft.row.reply = ReplyOrderNotFound();
    values["ORDER_KEY"] = Decimal{random_.Between(1, nextOrderNumber_), 0};
  }
  // Set after both branches, since only then is draft.security known.
  values["SECCODE"] = draft.security->code;
  Finish(draft, values, "KILL_ORDER");
  return 1;
}

int TransactionFactory::MakeStopOrder(TransactionDraft& draft, int room) {
  DescribeRandom(draft, TransKind::kStopOrder);
  const Security& security = *draft.security;
  // Between(1, 4) == 4 in a quarter of cases gives type 3; the other three quarters split evenly
  // between types 1 and 2.
  const auto stopType = static_cast<int>(random_.Between(1, 4) == 4 ? 3 : random_.Between(1, 2));
  FieldValues values = {{"ACCOUNT", draft.securityClass->account},
                        {"CLIENT_CODE", draft.row.clientCode},
                        {"SECCODE", security.code},
                        {"OPERATION", RandomOperation(random_)},
                        {"STOPORDERTYPE", std::to_string(stopType)},
                        {"STOPPRICE", RandomPrice(random_, security)},
                        {"PRICE", RandomPrice(random_, security)},
                        {"QUANTITY", RandomQuantity(random_, *draft.description)},
                        {"EXPIRY_DATE", RandomExpiry(random_, *draft.session)}};
  if (stopType == 2) {
    // The condition watches another security: the stop price takes that security's scale.
    const Security* condition = &random_.Pick(draft.securityClass->securities);
    while (condition == &security) condition = &random_.Pick(draft.securityClass->securities);
    values["CO_SECCODE"] = condition->code;
    values["STOPPRICE"] = RandomPrice(random_, *condition);
    draft.scales.stopPrice = condition->scale;
    // coScale is overwritten only when Describe set it, so rows drawn without scales stay without.
    if (draft.row.coScale) draft.row.coScale = condition->scale;
  } else if (stopType == 3) {
    values["STOPPRICE2"] = RandomPrice(random_, security);
  }
  DecideStatus(random_, draft.row);
  // A refused or unanswered stop order is written with no stop order row.
  if (draft.row.status != '3') {
    Finish(draft, values, "NEW_STOP_ORDER");
    return 1;
  }
  draft.row.tsNumber = NextOrderNumber();
  draft.row.reply = ReplyStopOrderRegistered(*draft.row.tsNumber);
  StopOrderRow stopRow;
  stopRow.stopOrderId = nextStopOrderId_++;
  stopRow.transId = draft.row.transId;
  stopRow.setTime = draft.row.serverTime;
  // Type 3 reserves a second order number for its linked order.
  if (stopType == 3) stopRow.linkedOrder = NextOrderNumber();
  Finish(draft, values, "NEW_STOP_ORDER");
  int added = 1;
  // In 400 of 1000 accepted stop orders, when room allows a second row, the triggered order
  // follows. It fills resultOrderNum and generatedTransId in stopRow, which is why stopRow is
  // added only afterwards.
  if (room > 1 && random_.Chance(400)) {
    AddTriggeredOrder(draft, stopRow);
    ++added;
  }
  tables_.Add(stopRow);
  return added;
}

// Writes a server-entered new order on the stop order's class and security, 1 to 20 seconds after
// it, always accepted and valid for today.
void TransactionFactory::AddTriggeredOrder(const TransactionDraft& stopOrder, StopOrderRow& stopRow) {
  TransactionDraft draft;
  draft.session = stopOrder.session;
  draft.user = stopOrder.user;
  draft.enteredByServer = true;
  draft.row.transId = nextTransId_++;
  draft.row.userId = stopOrder.row.userId;
  draft.row.sessionId = stopOrder.row.sessionId;
  draft.row.serverTime = stopOrder.row.serverTime;
  draft.row.serverTime.microsOfDay += random_.Between(kMicrosPerSecond, 20 * kMicrosPerSecond);
  draft.row.clientCode = stopOrder.row.clientCode;
  draft.row.parentTransId = stopOrder.row.transId;
  Describe(draft, TransKind::kNewOrder, *stopOrder.securityClass, *stopOrder.security);
  const auto price = RandomPrice(random_, *draft.security);
  const auto quantity = RandomQuantity(random_, *draft.description);
  FieldValues values = OrderValues(draft, price, quantity);
  values["EXPIRY_DATE"] = DateValue{DateValue::Kind::kToday, 0};
  Register(draft.row, NextOrderNumber());
  draft.row.reply = ReplyOrderRegistered(*draft.row.tsNumber);
  stopRow.resultOrderNum = *draft.row.tsNumber;
  stopRow.generatedTransId = draft.row.transId;
  Finish(draft, values, "NEW_ORDER");
}

int TransactionFactory::MakeNegotiated(TransactionDraft& draft) {
  DescribeRandom(draft, TransKind::kNegotiated);
  const Security& security = *draft.security;
  const Decimal price = RandomPrice(random_, security);
  const Decimal quantity = RandomQuantity(random_, *draft.description);
  // REPOORDERVALUE includes the lot: price 250.00 (25000, 2 decimals), quantity 3 and lot 10 give
  // 750000 at 2 decimals, i.e. 7500.00.
  const FieldValues values = {
      {"ACCOUNT", draft.securityClass->account},
      {"CLIENT_CODE", draft.row.clientCode},
      {"SECCODE", security.code},
      {"OPERATION", RandomOperation(random_)},
      {"PARTNER", random_.Pick(reference_.organizations).firm},
      {"PRICE", price},
      {"QUANTITY", quantity},
      {"REFUNDRATE", Decimal{random_.Between(0, 5000), 2}},
      {"REPOTERM", Decimal{random_.Between(1, 30), 0}},
      {"REPOORDERVALUE", Decimal{price.units * quantity.units * security.lot, price.decimals + quantity.decimals}},
      {"SETTLE_DATE", DateValue{DateValue::Kind::kDate, NextWeekday(draft.session->tradeDate)}},
      {"MATCHREF", "R" + std::to_string(random_.Between(100000, 999999))},
      {"AGREEMENT", AgreementText(random_, 800)},
      {"CONDITIONS", AgreementText(random_, 1200)}};
  DecideStatus(random_, draft.row);
  if (draft.row.status == '3') {
    Register(draft.row, NextOrderNumber());
    draft.row.reply = ReplyNegotiatedRegistered(*draft.row.tsNumber);
  }
  Finish(draft, values, "NEW_NEG_DEAL");
  return 1;
}

// An undescribed row skips record formatting and Finish: it gets a fixed record text, a done reply
// at the server time and no signed text.
int TransactionFactory::MakeUndescribed(TransactionDraft& draft) {
  draft.row.transType = kUndescribedTransType;
  draft.row.record = "SYSTEM";
  draft.row.reply = ReplyDone();
  draft.row.replyTime = draft.row.serverTime;
  tables_.Add(draft.row);
  return 1;
}

void TransactionFactory::Finish(TransactionDraft& draft, const FieldValues& values, const char* action) {
  // The record is formatted before AttachPureData, which reads the fixed-width fields back out of
  // it.
  draft.row.record = BuildRecord(*draft.description, values, draft.scales);
  // Status '1' keeps no reply time; every other status is answered 2 to 300 ms after the server
  // time.
  if (draft.row.status != '1') {
    draft.row.replyTime = draft.row.serverTime;
    draft.row.replyTime->microsOfDay += random_.Between(2000, 300000);
  }
  AttachPureData(draft, action);
  tables_.Add(draft.row);
}

void TransactionFactory::AttachPureData(TransactionDraft& draft, const char* action) {
  // Server-entered and robot rows carry no signed text.
  if (draft.enteredByServer || IsRobot(*draft.user)) return;
  const std::string text = SignedText(draft, action);
  const Signer* signer = pki_.FindSigner(draft.user->id);
  // Users without a signer go unsigned, and so do 50 of 1000 signer rows. The unsigned text is
  // kept in every such signer row but in only 600 of 1000 rows without a signer.
  if (signer == nullptr || random_.Chance(50)) {
    // Unsigned: the text alone, without the zero byte that would start a signature.
    if (signer != nullptr || random_.Chance(600)) draft.row.pureData = text;
    return;
  }
  // The signed data is the text with its terminating zero byte; the signature follows it.
  const std::string content = text + '\0';
  // Each signature's nonces from a stream of its own: the journal's later choices do not
  // depend on how many numbers a signature takes.
  Random nonces(random_.Next());
  // The signing time is the row's server time as Unix time, so the same seed gives the same
  // signature.
  draft.row.pureData = content + SignDetached(signer->certificate.get(), signer->key.get(), content,
                                              ToUnixTime(draft.row.serverTime), nonces);
  // Every so many signed transactions one is altered after signing: its closing ';' becomes ':'.
  if (++signedCount_ % kAlteredEvery == 0) draft.row.pureData[text.size() - 1] ^= 1;
  // Of 1000 rolls: 30 give the zero hash, 20 an empty hash, and the rest the signer's thumbprint.
  const auto hashRoll = random_.Below(1000);
  draft.row.certificateHash = hashRoll < 30 ? kZeroHash : hashRoll < 50 ? "" : signer->thumbprint;
}

}  // namespace demo
