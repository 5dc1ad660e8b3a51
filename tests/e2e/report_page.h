// The report's HTML page as the README tells an operator to make it (xsltproc with the
// stylesheet installed beside the program), and what a page must show of its report.
#pragma once

#include <string>

#include "child_process.h"
#include "parsed_document.h"

namespace e2e {

// xsltproc -o page stylesheet report; what it says on either output is in standardOutput.
testsupport::ChildResult MakeReportPage(const std::string& reportPath, const std::string& pagePath);

// The page, read by libxml2's HTML parser; fails the test when the parser complains.
ParsedDocument ReadPage(const std::string& pagePath);

// Checks that the page shows the report: its counts, and for every transaction, in order,
// one row with the report's texts as characters and an opening part with every field.
void ExpectPageShowsReport(const ParsedDocument& page, const ParsedDocument& report);

}  // namespace e2e
