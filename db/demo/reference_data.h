// The trading server's reference data in the demo: sessions, security classes
// and their securities, organizations, people and users. Texts are held as
// Windows-1251 bytes, the way the server stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Session {
  int id = 0;
  int tradeDate = 0;  // YYYYMMDD
};

struct Security {
  std::string code;
  int lot = 1;
  int scale = 2;          // decimals of its price
  std::int64_t minPrice;  // in units of 10^-scale
  std::int64_t maxPrice;
};

// Which record layouts a class's transaction types use.
enum class ClassLayout { kStocks, kBonds, kCurrency, kFutures, kNegotiated };

struct SecurityClass {
  int id = 0;
  std::string code;
  std::string info;
  int type = 0;
  int subtype = 0;
  std::int64_t behavior = 0;
  std::int64_t specialBehavior = 0;
  ClassLayout layout = ClassLayout::kStocks;
  std::string account;  // the trading account used in the class
  std::vector<Security> securities;
};

struct Organization {
  int id = 0;
  std::string code;
  std::string name;
  std::string firm;         // firm code on the stock and currency markets
  std::string futuresFirm;  // firm code on the derivatives market
};

struct Person {
  int id = 0;
  std::string firstName;
  std::string middleName;
  std::string lastName;
  int orgId = 0;
};

// The key a user signs with; the demo's CA issues certificates for both kinds.
enum class KeyKind { kNone, kGost2012_512, kRsa2048 };

struct User {
  int id = 0;
  int personId = 0;          // 0: a server robot with no USERS row
  std::string login;         // token login; empty: no row
  std::vector<std::string> clientCodes;
  KeyKind key = KeyKind::kNone;  // kNone: signs nothing
  bool keyRegistered = false;    // its certificate has a CRYPTO_PRO_KEY row
  bool keyRevoked = false;       // the CA's revocation list holds its certificate
  bool hasFirms = true;      // has USER_SECC_FIRM rows
};

struct ReferenceData {
  std::vector<Session> sessions;
  std::vector<SecurityClass> classes;
  std::vector<Organization> organizations;
  std::vector<Person> persons;
  std::vector<User> users;

  const Person* FindPerson(int id) const;
  const Organization* FindOrganization(int id) const;
};

// `sessionCount` trading days, Monday to Friday, the first on `firstDate` or the weekday after it.
ReferenceData MakeReferenceData(int firstDate, int sessionCount);

}  // namespace demo
