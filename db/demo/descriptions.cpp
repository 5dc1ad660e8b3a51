/*
 * Builds the layouts of the transaction forms that the journal describes. Each session, security
 * class and transaction kind allowed by the class's layout gets one TransDescription with texts,
 * flags and an ordered list of fields. Small factories build the FieldSpec values, with Text
 * underlying Number, Enum and Date, and these combine into per-layout field lists. Describe picks
 * the texts, flags, quantity scale and fields for one kind. The Descriptions constructor stores
 * each result under its transaction type and session id for Get to return.
 */
#include "descriptions.h"

#include <stdexcept>

#include "compat/text1251.h"

namespace demo {
namespace {

// Description flags.
constexpr std::uint32_t kFlagsCancel = 0x2;
constexpr std::uint32_t kFlagsOrder = 0x4;
constexpr std::uint32_t kFlagsFuturesOrder = 0x8 | 0x200;
constexpr std::uint32_t kFlagsStopOrder = 0x2000;
constexpr std::uint32_t kFlagsNegotiated = 0x80000044;

// Russian and English texts are kept in Windows-1251 like the rest of the journal.
std::string W(const char* utf8) { return compat::Utf8ToCp1251(utf8); }

// Only the name, texts and size are set here; type, decimals, flags and info keep FieldSpec's
// defaults.
FieldSpec Text(const char* name, const char* ru, const char* en, int size) {
  FieldSpec field;
  field.name = name;
  field.descRu = W(ru);
  field.descEn = W(en);
  field.size = size;
  return field;
}

// Builds on Text and adds the type, the decimal scale, field flags and an optional info code.
FieldSpec Number(const char* name, const char* ru, const char* en, int type, int size, Decimals decimals,
                 int flags = 0, std::optional<int> info = std::nullopt) {
  FieldSpec field = Text(name, ru, en, size);
  field.type = type;
  field.decimals = decimals;
  field.flags = flags;
  field.info = info;
  return field;
}

// An enumeration is one character wide. Its values come as "code=text" items separated by "|", one
// string per language, plus a default code.
FieldSpec Enum(const char* name, const char* ru, const char* en, int count, const char* valuesRu,
               const char* valuesEn, const char* defaultValue) {
  FieldSpec field = Text(name, ru, en, 1);
  field.type = kTypeEnum;
  field.enumCount = count;
  field.enumRu = W(valuesRu);
  field.enumEn = W(valuesEn);
  field.defaultValue = defaultValue;
  return field;
}

// Eight characters, the length of a YYYYMMDD date.
FieldSpec Date(const char* name, const char* ru, const char* en) {
  FieldSpec field = Text(name, ru, en, 8);
  field.type = kTypeDate;
  return field;
}

FieldSpec Account() { return Text("ACCOUNT", "Торговый счет", "Trading account", 12); }
FieldSpec ClientCode() { return Text("CLIENT_CODE", "Код клиента", "Client code", 12); }
FieldSpec SecCode() { return Text("SECCODE", "Код инструмента", "Security code", 12); }
// No English text: the report falls back to the Russian one.
FieldSpec Comment() { return Text("COMMENT", "Комментарий", "", 20); }
FieldSpec Operation() {
  return Enum("OPERATION", "Направление", "Operation", 2, "B=Купля|S=Продажа", "B=Buy|S=Sell", "B");
}
FieldSpec Price(int flags = 0) {
  return Number("PRICE", "Цена", "Price", kTypePrice, 12, Decimals::kPriceScale, flags);
}
FieldSpec Quantity(std::optional<int> info = std::nullopt) {
  return Number("QUANTITY", "Количество", "Quantity", kTypeInteger, 10, Decimals::kQuantity, kFieldQuantity, info);
}
FieldSpec Expiry() {
  FieldSpec field = Date("EXPIRY_DATE", "Срок действия", "Expiry date");
  field.defaultValue = "00000000";
  return field;
}
FieldSpec ExecutionCondition() {
  // Blanks around the items, as some server versions write them.
  return Enum("EXECUTION_CONDITION", "Условие исполнения", "Execution condition", 3,
              "0=Поставить в очередь | 1=Снять остаток | 2=Немедленно или отклонить",
              "0=Queue|1=Immediate or cancel|2=Fill or kill", "0");
}

// The list's order is the field order; by TotalLength the form is 88 characters with the comment
// and 68 without.
std::vector<FieldSpec> OrderFields(bool withComment) {
  std::vector<FieldSpec> fields = {Account(), ClientCode(), SecCode(), Operation(), Price(), Quantity(),
                                   Expiry(),  ExecutionCondition()};
  if (withComment) fields.push_back(Comment());
  return fields;
}

// Bond orders have no execution condition, carry order value and accrued interest, and always
// include the comment.
std::vector<FieldSpec> BondOrderFields() {
  return {Account(),
          ClientCode(),
          SecCode(),
          Operation(),
          Price(),
          Quantity(),
          Number("ORDERVALUE", "Объем заявки", "Order value", kTypePrice, 16, Decimals::kTwo),
          Number("ACCRUEDINT", "НКД", "Accrued interest", kTypeDecimal2, 10, Decimals::kTwo),
          Expiry(),
          Comment()};
}

std::vector<FieldSpec> FuturesOrderFields() {
  // The quantity's info code 592 takes its scale from the field at the position that the
  // info-595 field names; QTY_DECIMALS sits at position 2 and holds 2.
  return {Account(),
          SecCode(),
          Number("QTY_DECIMALS", "Знаков в количестве", "Quantity decimals", kTypeInteger, 1, Decimals::kNone, 0, 595),
          ClientCode(),
          Operation(),
          Number("PRICE", "Цена", "Price", kTypePrice, 12, Decimals::kTwo, kFieldPriceScale, 300),
          Quantity(592),
          Number("VolumeMN", "Минимальный объем", "Minimum volume", kTypePrice, 14, Decimals::kTwo),
          Number("VolumePL", "Объем с плечом", "Leveraged volume", kTypePrice, 14, Decimals::kTwo),
          Number("VARMARGIN", "Вариационная маржа", "Variation margin", kTypeDecimal6, 14, Decimals::kSix, 0, 661),
          Expiry(),
          Comment()};
}

std::vector<FieldSpec> CancelFields() {
  return {Number("ORDER_KEY", "Номер заявки", "Order number", kTypeInteger, 12, Decimals::kNone), SecCode(),
          ClientCode(), Comment()};
}

// The price here carries kFieldPriceScale, while the stop price and the linked order's price use
// fixed scales.
std::vector<FieldSpec> StopOrderFields() {
  return {Account(),
          ClientCode(),
          SecCode(),
          Operation(),
          Enum("STOPORDERTYPE", "Тип стоп-заявки", "Stop order type", 3,
               "1=Стоп-лимит|2=С условием по другой бумаге|3=Со связанной заявкой",
               "1=Stop limit|2=Condition on another security|3=With linked order", "1"),
          Text("CO_SECCODE", "Инструмент условия", "Condition security", 12),
          Number("STOPPRICE", "Стоп-цена", "Stop price", kTypePrice, 12, Decimals::kStopPriceScale),
          Price(kFieldPriceScale),
          Number("STOPPRICE2", "Цена связанной заявки", "Linked order price", kTypePrice, 12, Decimals::kPriceScale),
          Quantity(),
          Expiry()};
}

// The longest form: AGREEMENT adds 800 characters and CONDITIONS 1200, for a TotalLength of 2117.
std::vector<FieldSpec> NegotiatedFields() {
  return {Account(),
          ClientCode(),
          SecCode(),
          Operation(),
          Text("PARTNER", "Партнер", "Counterparty firm", 12),
          Price(),
          Quantity(),
          Number("REFUNDRATE", "Ставка возмещения", "Refund rate", kTypePrice, 8, Decimals::kTwo),
          Number("REPOTERM", "Срок РЕПО, дней", "Repo term, days", kTypeInteger, 4, Decimals::kNone),
          Number("REPOORDERVALUE", "Сумма РЕПО", "Repo value", kTypePrice, 16, Decimals::kTwo),
          Date("SETTLE_DATE", "Дата расчетов", "Settlement date"),
          Text("MATCHREF", "Ссылка", "Match reference", 10),
          Text("AGREEMENT", "Условия соглашения", "Agreement terms", 800),
          Text("CONDITIONS", "Дополнительные условия", "Additional conditions", 1200)};
}

// Stocks and currency reach the default branch; negotiated classes never ask for a new order,
// because KindsOf lists none for them.
std::vector<FieldSpec> NewOrderFields(ClassLayout layout, bool firstSession) {
  switch (layout) {
    case ClassLayout::kBonds:
      return BondOrderFields();
    case ClassLayout::kFutures:
      return FuturesOrderFields();
    default:
      // The first session still has the older layout without a comment.
      return OrderFields(!firstSession);
  }
}

// The Russian text names the class by its info and the English text by its code; info holds the
// kind's value and infoEx the class type.
TransDescription Describe(const SecurityClass& securityClass, TransKind kind, int sessionId, bool firstSession) {
  TransDescription description;
  description.transType = TransTypeOf(securityClass.id, kind);
  description.sessionId = sessionId;
  description.classId = securityClass.id;
  description.info = static_cast<int>(kind);
  description.infoEx = securityClass.type;
  const bool futures = securityClass.layout == ClassLayout::kFutures;
  const std::string inClass = " (" + securityClass.info + ")";
  const std::string inClassEn = " (" + securityClass.code + ")";
  switch (kind) {
    case TransKind::kNewOrder:
      description.textRu = W("Ввод заявки") + inClass;
      description.textEn = "New order" + inClassEn;
      description.flags = futures ? kFlagsFuturesOrder : kFlagsOrder;
      // Futures and currency quantities have two decimals, all others none.
      description.quantityDecimals = (futures || securityClass.layout == ClassLayout::kCurrency) ? 2 : 0;
      description.fields = NewOrderFields(securityClass.layout, firstSession);
      break;
    case TransKind::kCancel:
      description.textRu = W("Снятие заявки") + inClass;
      description.textEn = "Cancel order" + inClassEn;
      description.flags = kFlagsCancel;
      description.fields = CancelFields();
      break;
    case TransKind::kStopOrder:
      description.textRu = W("Ввод стоп-заявки") + inClass;
      description.textEn = "New stop order" + inClassEn;
      description.flags = kFlagsStopOrder;
      description.fields = StopOrderFields();
      break;
    case TransKind::kNegotiated:
      description.textRu = W("Ввод адресной заявки РЕПО") + inClass;
      description.textEn = "New negotiated repo order" + inClassEn;
      description.flags = kFlagsNegotiated;
      description.fields = NegotiatedFields();
      break;
  }
  return description;
}

}  // namespace

// Sum of the field sizes: the cancel form gives 12 + 12 + 12 + 20 = 56.
int TransDescription::TotalLength() const {
  int total = 0;
  for (const FieldSpec& field : fields) total += field.size;
  return total;
}

// The kind goes in the last two digits: class 3 with a kind whose value is 1 gives 301.
int TransTypeOf(int classId, TransKind kind) { return classId * 100 + static_cast<int>(kind); }

// Negotiated classes have only the repo kind. The final empty return is reached only by a layout
// value outside the listed ones.
std::vector<TransKind> KindsOf(ClassLayout layout) {
  switch (layout) {
    case ClassLayout::kStocks:
    case ClassLayout::kCurrency:
      return {TransKind::kNewOrder, TransKind::kCancel, TransKind::kStopOrder};
    case ClassLayout::kBonds:
    case ClassLayout::kFutures:
      return {TransKind::kNewOrder, TransKind::kCancel};
    case ClassLayout::kNegotiated:
      return {TransKind::kNegotiated};
  }
  return {};
}

// The first session is recognized by address, by comparing with the front of the list; with no
// sessions, nothing is stored.
Descriptions::Descriptions(const ReferenceData& reference) {
  for (const Session& session : reference.sessions) {
    const bool firstSession = &session == &reference.sessions.front();
    for (const SecurityClass& securityClass : reference.classes) {
      for (TransKind kind : KindsOf(securityClass.layout)) {
        TransDescription description = Describe(securityClass, kind, session.id, firstSession);
        byTypeAndSession_.emplace(std::make_pair(description.transType, session.id), std::move(description));
      }
    }
  }
}

// Looks up the transaction type and session together; a pair that was never stored throws
// logic_error, which names only the type.
const TransDescription& Descriptions::Get(int transType, int sessionId) const {
  auto found = byTypeAndSession_.find({transType, sessionId});
  if (found == byTypeAndSession_.end()) {
    throw std::logic_error("no description for transaction type " + std::to_string(transType));
  }
  return found->second;
}

}  // namespace demo
