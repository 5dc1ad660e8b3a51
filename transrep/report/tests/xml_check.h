// Reading the documents the writers produce with the real xmllint.
#pragma once

#include <functional>
#include <string>

#include "report/report_output.h"

namespace reporttest {

inline constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n";

struct XmlCheck {
  bool wellFormed = false;
  std::string messages;  // what xmllint said
};

// Runs "xmllint --noout" on the document.
XmlCheck CheckWellFormed(const std::string& document);

// The value of string(xpath) in the document, as xmllint prints it (UTF-8).
// The report has a default namespace: name elements with local-name().
std::string EvaluateXPath(const std::string& document, const std::string& xpath);

// A whole report in memory: the frame, one Trans element around what
// writeBody writes, and the end.
std::string MakeDocument(const std::function<void(transrep::report::CReportOutput&)>& writeBody);

// Only what writeBody writes, for comparing one element byte for byte.
std::string WrittenBy(const std::function<void(transrep::report::CReportOutput&)>& writeBody);

}  // namespace reporttest
