#include "data_parts.h"

#include "db/db_statement.h"
#include "evtrace.h"

namespace transrep::decode {

bool ReadDataParts(db::CDbStatement& statement, std::string& text) {
  std::string errorText;
  if (!statement.Execute(errorText)) {
    devent(0, "Error %s [%d]\n%s", statement.SqlText().c_str(), 750, errorText.c_str());
    return false;
  }
  for (; !statement.IsEof(); statement.Fetch()) {
    std::string first = statement.GetString("");
    if (first.find("##") != std::string::npos) break;
    text += first;
    for (int column = 2; column <= 4; ++column) text += statement.GetString("");
  }
  return true;
}

}  // namespace transrep::decode
