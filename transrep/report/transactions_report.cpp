/*
 * Writes the report's frame. The constructor writes the XML declaration, an optional stylesheet
 * instruction and the TransactionsReport start tag with the date range and each filter the
 * settings hold, and the destructor writes the end tag. The start is composed into one string and
 * written in a single Write. Attribute values are escaped here before AddAttribute, which appends
 * them as given.
 */
#include "transactions_report.h"

#include <set>
#include <vector>

#include "report/value_formats.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

// Comma-separated items, each escaped and wrapped in quote. With "&apos;", the items a and b give
// &apos;a&apos;,&apos;b&apos;, and an empty list gives an empty text.
std::string JoinEscaped(const std::vector<std::string>& items, const char* quote) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    joined += quote + EscapeXml(item) + quote;
  }
  return joined;
}

// "1,3,5" for the types to include, "0,7" for the types to exclude.
std::string InfoTypeValue(const std::set<std::string>& include, const std::set<std::string>& exclude) {
  // The include set wins: when it is not empty, the exclude set is ignored. Items follow the set's
  // string order, so {"10","9"} gives "1,10,9".
  const bool including = !include.empty();
  std::string value = including ? "1" : "0";
  for (const std::string& item : including ? include : exclude) value += "," + EscapeXml(item);
  return value;
}

// Each attribute is written only when its setting is present. The type pairs are written when
// either side is.
void AddFilterAttributes(std::string& text, const ExportSettings& s) {
  if (!s.uidList.empty()) AddAttribute(text, "\" UID=\"", EscapeXml(s.uidList));
  if (!s.excludeUidList.empty()) AddAttribute(text, "\" ExcludeUID=\"", EscapeXml(s.excludeUidList));
  if (!s.flagFilterText.empty()) AddAttribute(text, "\" TransFlags=\"", EscapeXml(s.flagFilterText));
  // One of the two at most: an attribute written twice would spoil the document.
  if (s.withSign) {
    text += "\" SignAvailable=\"1";
  } else if (s.withNoSign) {
    text += "\" SignAvailable=\"0";
  }
  if (!s.clientMask.empty()) AddAttribute(text, "\" ClientCode=\"", EscapeXml(s.clientMask));
  if (!s.statuses.empty()) AddAttribute(text, "\" TransStatus=\"", EscapeXml(s.statuses));
  if (!s.transNums.empty()) AddAttribute(text, "\" TransNum=\"", JoinEscaped(s.transNums, ""));
  if (!s.orderNums.empty()) AddAttribute(text, "\" OrderNum=\"", JoinEscaped(s.orderNums, ""));
  if (!s.exchangeNums.empty()) AddAttribute(text, "\" ExchangeNum=\"", JoinEscaped(s.exchangeNums, "&apos;"));
  if (!s.transInfoTypes.empty() || !s.excludeTransInfoTypes.empty()) {
    AddAttribute(text, "\" TransInfoType=\"", InfoTypeValue(s.transInfoTypes, s.excludeTransInfoTypes));
  }
  if (!s.transInfoExTypes.empty() || !s.excludeTransInfoExTypes.empty()) {
    AddAttribute(text, "\" TransInfoExType=\"", InfoTypeValue(s.transInfoExTypes, s.excludeTransInfoExTypes));
  }
}

std::string MakeReportStart(const ExportSettings& settings, const std::string& programVersion) {
  std::string text = "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n";
  if (!settings.xslHref.empty()) {
    text += "<?xml-stylesheet type=\"text/xsl\" href=\"" + EscapeXml(settings.xslHref) + "\"?>\r\n";
  }
  // The namespace value stays open here; the first AddAttribute literal closes it.
  text += "<TransactionsReport xmlns=\"urn:tavo:trans-info:v1.0";
  AddAttribute(text, "\" ProgramVersion=\"", EscapeXml(programVersion));
  AddAttribute(text, "\" StartDate=\"", FormatReportDate(settings.startDate));
  AddAttribute(text, "\" EndDate=\"", FormatReportDate(settings.endDate));
  AddFilterAttributes(text, settings);
  text += "\">\r\n";
  return text;
}

}  // namespace

CTransactionsReport::CTransactionsReport(CReportOutput& output, const ExportSettings& settings,
                                         const std::string& programVersion)
    : output_(output) {
  output_.Write(MakeReportStart(settings, programVersion));
}

// Runs on every exit from the report's scope, so the root is closed even when the export stops
// early.
CTransactionsReport::~CTransactionsReport() { output_.Write("</TransactionsReport>\r\n"); }

}  // namespace transrep::report
