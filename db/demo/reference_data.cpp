/*
 * Builds the demo's fixed reference data: sessions on consecutive weekdays, five security classes
 * with their securities, four organizations, eleven persons and twelve users. Cyrillic texts go
 * from UTF-8 source literals to Windows-1251 through W before they are stored. FindPerson and
 * FindOrganization search linearly by id over the built vectors and return null when no entry has
 * that id.
 */
#include "reference_data.h"

#include "calendar.h"
#include "compat/text1251.h"

namespace demo {
namespace {

// Session ids count up from this value, so the third session gets 7003.
constexpr int kFirstSessionId = 7001;

// Source texts are UTF-8; the server keeps Windows-1251.
std::string W(const char* utf8) { return compat::Utf8ToCp1251(utf8); }

std::vector<Session> MakeSessions(int firstDate, int count) {
  std::vector<Session> sessions;
  // Stepping back one day before NextWeekday lets firstDate itself be the first session when it is
  // a weekday; otherwise the first session is the weekday after it.
  int date = NextWeekday(AddDays(firstDate, -1));
  for (int i = 0; i < count; ++i) {
    sessions.push_back({kFirstSessionId + i, date});
    date = NextWeekday(date);
  }
  return sessions;
}

std::vector<SecurityClass> MakeClasses() {
  // Fields in declaration order: id, code, info, type, subtype, behavior, special behavior,
  // layout, account, securities. Each security is code, lot, price scale, and minimum and maximum
  // price in units of 10^-scale. Example: SBER's 25000..32000 at scale 2 is 250.00..320.00.
  return {
      {1, "TQBR", W("Т+: Акции и ДР"), 1, 1, 3, 0, ClassLayout::kStocks, "L01-00000F00",
       {{"SBER", 10, 2, 25000, 32000},
        {"GAZP", 10, 2, 15000, 18000},
        {"LKOH", 1, 1, 68000, 76000},
        {"VTBR", 10000, 6, 22000, 26000},
        {"YNDX", 1, 1, 34000, 39000}}},
      {2, "TQOB", W("Т+: Государственные облигации"), 2, 2, 5, 0, ClassLayout::kBonds, "L01-00000F01",
       {{"SU26238RMFS4", 1, 3, 58000, 62000}, {"SU26243RMFS4", 1, 3, 80000, 86000}}},
      // Type 7 with special behavior bit 0: quantities in hundredths of a lot.
      {3, "CETS", W("Валюта: системные сделки"), 7, 1, 0, 1, ClassLayout::kCurrency, "MB0002500000",
       {{"USD000UTSTOM", 1000, 4, 880000, 930000}, {"CNYRUB_TOM", 1000, 4, 120000, 130000}}},
      // Type 12: quantity scales come from the fields' info codes.
      {4, "SPBFUT", W("ФОРТС: Фьючерсы"), 12, 3, 0x100000000LL, 4, ClassLayout::kFutures, "SPBFUT00A12",
       {{"SiH4", 1, 0, 90000, 93000}, {"RIH4", 1, 0, 110000, 118000}}},
      {5, "PSTQ", W("Т+: Адресные заявки"), 0, 0, 0, 0, ClassLayout::kNegotiated, "L01-00000F00",
       {{"SBER", 10, 2, 25000, 32000}, {"GAZP", 10, 2, 15000, 18000}}},
  };
}

std::vector<Organization> MakeOrganizations() {
  // Each organization carries two firm codes. WriteFirms uses futuresFirm for the futures class
  // and firm for every other class.
  return {
      {1, "BRK01", W("АО «Брокер Альфа»"), "MC0002500000", "SPBFUT000A1"},
      {2, "INV02", W("ООО \"Инвест-Капитал\""), "MC0138200000", "SPBFUT000B2"},
      {3, "BNK03", W("ПАО Банк «Северный»"), "MC0079600000", "SPBFUT000C3"},
      {4, "FRM04", W("ООО Финансовая компания Ёлкин & партнёры"), "MC0125000000", "SPBFUT000D4"},
  };
}

std::vector<Person> MakePersons() {
  // Fields: id, first, middle and last name, organization id. The last person has an empty middle
  // name, which the person table gets as NULL, and Latin names that are stored without conversion.
  return {
      {1, W("Иван"), W("Петрович"), W("Иванов"), 1},
      {2, W("Мария"), W("Сергеевна"), W("Смирнова"), 1},
      {3, W("Алексей"), W("Викторович"), W("Кузнецов"), 2},
      {4, W("Ольга"), W("Николаевна"), W("Попова"), 2},
      {5, W("Дмитрий"), W("Андреевич"), W("Васильев"), 3},
      {6, W("Елена"), W("Игоревна"), W("Соколова"), 3},
      {7, W("Сергей"), W("Олегович"), W("Михайлов"), 4},
      {8, W("Наталья"), W("Павловна"), W("Новикова"), 4},
      {9, W("Андрей"), W("Юрьевич"), W("Фёдоров"), 1},
      {10, W("Татьяна"), W("Владимировна"), W("Морозова"), 2},
      {11, "John", "", "Smith", 3},
  };
}

std::vector<User> MakeUsers() {
  // The rows mix the cases the journal needs: registered keys, a key with no key row (1007), a
  // revoked key (1006), no key, empty logins, a user with no firm rows (1011), and person 0 for
  // the robot 1099, which gets no users row.
  constexpr KeyKind gost = KeyKind::kGost2012_512, rsa = KeyKind::kRsa2048, none = KeyKind::kNone;
  // id, person, login, client codes, key, key registered, key revoked, has firms
  return {
      {1001, 1, "ivanov_ip", {"10017", W("КЛ-0001")}, gost, true, false, true},
      {1002, 2, "smirnova_ms", {"10022", "10023"}, gost, true, false, true},
      {1003, 3, "kuznetsov_av", {W("ИК-0042")}, rsa, true, false, true},
      {1004, 4, "popova_on", {"20031", "20032", "20033"}, gost, true, false, true},
      {1005, 5, "", {"30041"}, none, false, false, true},
      {1006, 6, "sokolova_ei", {W("БС-7788")}, gost, true, true, true},
      {1007, 7, "mikhailov_so", {"40051"}, gost, false, false, true},
      {1008, 8, "novikova_np", {"40052"}, none, false, false, true},
      {1009, 9, "fedorov_au", {W("КЛ-0009"), "10091"}, rsa, true, false, true},
      {1010, 10, "", {"20101"}, none, false, false, true},
      {1011, 11, "smith_j", {"30111"}, none, false, false, false},
      {1099, 0, "", {"ROBOT"}, none, false, false, false},
  };
}

}  // namespace

// Linear search. The returned pointer is to an element of persons and stays valid while persons is
// not modified.
const Person* ReferenceData::FindPerson(int id) const {
  for (const Person& person : persons) {
    if (person.id == id) return &person;
  }
  return nullptr;
}

const Organization* ReferenceData::FindOrganization(int id) const {
  for (const Organization& organization : organizations) {
    if (organization.id == id) return &organization;
  }
  return nullptr;
}

// Members are given in ReferenceData's declaration order: sessions, classes, organizations,
// persons, users.
ReferenceData MakeReferenceData(int firstDate, int sessionCount) {
  return {MakeSessions(firstDate, sessionCount), MakeClasses(), MakeOrganizations(), MakePersons(), MakeUsers()};
}

}  // namespace demo
