// The settings of one export run and the arguments of ExportTransactions.
#pragma once

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>

// How a transaction type's flags are compared with a flag mask.
enum class FlagMatchMode : int {
  all = 0,    // every bit of the mask is set in the flags
  any = 1,    // at least one bit of the mask is set
  exact = 2,  // the flags equal the mask
};

// "all", "any" or "exact".
const char* FlagMatchModeWord(FlagMatchMode mode);

// Dates are year*10000 + month*100 + day, times hour*10000 + minute*100 + second.
struct ExportSettings {
  int startDate = 0;
  int endDate = 0;
  int startTime = 0;       // on startDate
  int endTime = 235959;    // on endDate
  std::string uidList;         // users to include: decimal items joined by commas
  std::string excludeUidList;  // users to exclude, same form
  std::string clientMask;      // client code; '*' stands for any run of characters
  std::string statuses;        // one character per transaction status
  std::string xslHref;         // stylesheet reference of the report header
  bool withSign = false;       // only signed transactions
  bool withNoSign = false;     // only unsigned transactions
  std::string flagFilterText;  // the flag filter as the report header names it
  std::vector<std::string> transNums;     // T.TRANS_ID
  std::vector<std::string> orderNums;     // T.TS_NUMBER
  std::vector<std::string> exchangeNums;  // T.EXCHANGE_NUMBER
  std::set<std::string> transInfoTypes;
  std::set<std::string> excludeTransInfoTypes;
  std::set<std::string> transInfoExTypes;
  std::set<std::string> excludeTransInfoExTypes;
  int dayTimeFrom = 0;       // daily time window
  int dayTimeTo = 235959;
  bool wholeDay = true;      // no daily window
};

// The defaults: the period is the whole local day of `now`.
ExportSettings DefaultExportSettings(std::time_t now);

struct ExportRequest {
  std::string iniFileName;  // as chosen, not resolved
  std::string outputFile;
  ExportSettings settings;
  int exportMode = 1;  // 1 the XML report; 2 and 3 per-transaction files; other values the report unchecked
  bool noUserInfo = false;
  // Security class codes as given. They are compared with the database's codes
  // as bound values, never pasted into a statement.
  std::vector<std::string> classList;
  std::vector<std::string> excludeClassList;
  std::set<std::string> securities;
  std::set<std::string> excludeSecurities;
  std::string replyFilter;  // upper case; the reply must contain it
  bool encodeNonChar = false;
  bool checkSign = false;
  bool signOutputFile = false;
  std::uint32_t transFlags = 0;  // flags a transaction type must have
  FlagMatchMode transFlagsMode = FlagMatchMode::all;
  std::uint32_t excludeTransFlags = 0;  // flags that exclude a transaction type
  FlagMatchMode excludeTransFlagsMode = FlagMatchMode::all;
  bool baseStopOrder = false;  // join stop-order data into the main query
  bool microsoftSql = false;
  std::set<std::string> firms;
  std::set<std::string> excludeFirms;
};
