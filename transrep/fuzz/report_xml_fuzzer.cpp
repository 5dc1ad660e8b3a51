// The report around texts and bytes of any kind, as the database and the
// settings may hold them: a whole document with the export's filters, one
// Trans element with its body and a decoded field. libxml2 must read every
// document, and the texts and base64 blocks must read back as they were given.
//
// Input: a flags byte (bit 0: encodeNonChar), then three texts, each ended by
// a zero byte: the settings' and the row's texts, the stored record (also the
// field's value), the reply (also the prepared value); then the signed form's
// bytes, whose part after the first zero byte is the signature.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compat/text1251.h"
#include "decode/field_loop.h"
#include "decode/pure_data.h"
#include "decode/trans_description.h"
#include "fuzz_input.h"
#include "report/body_elements.h"
#include "report/trans_data_element.h"
#include "report/trans_element.h"
#include "report/transactions_report.h"

namespace {

using namespace transrep;

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "report fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

struct Texts {
  bool encodeNonChar;
  std::string settings;  // every text of the settings and of the row
  std::string record;
  std::string reply;
  std::string pureData;
};

ExportSettings SettingsOf(const std::string& text) {
  ExportSettings s;
  s.uidList = s.excludeUidList = s.clientMask = s.statuses = s.xslHref = s.flagFilterText = text;
  s.transNums = s.orderNums = s.exchangeNums = {text, text};
  return s;
}

report::TransactionRow RowOf(const std::string& text) {
  report::TransactionRow row;
  row.status = row.clientCode = row.signErrorMsg = row.signStatus = text;
  row.signerCertCryptoType = row.signerCertSerialNumber = row.signerCertSubject = row.signerCertIssuer = text;
  row.exchangeNumber = text;
  return row;
}

std::string WriteReport(const Texts& t) {
  report::CReportOutput output = report::CReportOutput::Open("", true);
  {
    report::CTransactionsReport frame(output, SettingsOf(t.settings), t.settings);
    report::WriteTransStart(output, RowOf(t.settings));
    report::WriteData(output, t.record, t.encodeNonChar);
    report::WritePureData(output, t.pureData);
    report::WriteReply(output, t.reply);
    report::WriteSign(output, decode::SplitPureData(t.pureData).signature);
    decode::CTransDescription description;
    description.description = t.settings;
    decode::CFieldDescription field;
    field.name = field.description = field.defaultValue = field.enumValues = t.settings;
    decode::AppendField(description, field);
    decode::CClassData classData;
    classData.code = t.settings;
    decode::DecodedField value{t.record, t.reply, 0, t.settings, 0};
    report::WriteTransDataStart(output, classData, description);
    report::WriteField(output, field, value, t.encodeNonChar);
    report::WriteTransDataEnd(output);
    report::WriteTransEnd(output);
  }
  if (!output.AllWritten()) Fail("the report was not written whole");
  return std::string(output.MemoryImage());
}

// How a reader sees the text in UTF-8: the control bytes other than tab, line
// feed and carriage return as their pictures, the unassigned byte as U+0098.
std::string AsRead(std::string_view cp1251) {
  std::string utf8;
  for (char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      utf8 += "\xe2\x90";
      utf8 += static_cast<char>(0x80 + byte);
    } else if (byte == 0x98) {
      utf8 += "\xc2\x98";
    } else {
      utf8 += compat::Cp1251ToUtf8(std::string_view(&c, 1));
    }
  }
  return utf8;
}

// A block's lines are broken by white space, which a reader of an attribute
// sees as spaces.
std::string DecodeBase64(std::string_view block) {
  std::string text;
  for (char c : block) {
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') text += c;
  }
  std::string bytes(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || text.size() % 4 != 0) Fail("a base64 block does not decode", block);
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  bytes.resize(static_cast<std::size_t>(n) - padding);
  return bytes;
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// The string value of an XPath expression over the document.
std::string Evaluate(xmlDoc* doc, const std::string& expression) {
  std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc));
  std::unique_ptr<xmlXPathObject, ObjectFree> result(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(("string(" + expression + ")").c_str()), context.get()));
  if (!result || result->type != XPATH_STRING) Fail("cannot evaluate", expression);
  return reinterpret_cast<const char*>(result->stringval);
}

void Expect(xmlDoc* doc, const std::string& expression, const std::string& expected) {
  const std::string found = Evaluate(doc, expression);
  if (found != expected) Fail("a value reads back otherwise", expression + ": " + found);
}

void CheckReadBack(xmlDoc* doc, const Texts& t) {
  const std::string trans = "/*/*[local-name()='Trans']";
  const std::string field = trans + "/*[local-name()='TransData']/*[local-name()='Field']";
  Expect(doc, "/*/@ClientCode", t.settings.empty() ? "" : AsRead(t.settings));
  Expect(doc, trans + "/@ClientCode", AsRead(t.settings));
  Expect(doc, field + "/@Name", AsRead(t.settings));
  Expect(doc, trans + "/*[local-name()='Reply']", AsRead(t.reply));
  if (DecodeBase64(Evaluate(doc, trans + "/*[local-name()='PureData']")) != t.pureData) Fail("PureData differs");
  if (DecodeBase64(Evaluate(doc, trans + "/*[local-name()='Sign']")) != decode::SplitPureData(t.pureData).signature) {
    Fail("Sign differs");
  }
  const bool encoded = t.encodeNonChar && Evaluate(doc, "count(" + trans + "/*[local-name()='DataEncoded'])") == "1";
  if (encoded) {
    if (DecodeBase64(Evaluate(doc, trans + "/*[local-name()='DataEncoded']")) != t.record) Fail("DataEncoded differs");
    if (DecodeBase64(Evaluate(doc, field + "/@ValueEncoded")) != t.record) Fail("ValueEncoded differs");
  } else {
    Expect(doc, trans + "/*[local-name()='Data']", AsRead(t.record));
    Expect(doc, field + "/@Value", AsRead(t.record));
    Expect(doc, field + "/@PreparedValue", AsRead(t.reply));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string_view> parts = fuzzinput::SplitParts(data + 1, size - 1, 4);
  const Texts t{(data[0] & 1) != 0, std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                std::string(parts[3])};
  const std::string document = WriteReport(t);
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadMemory(document.data(), static_cast<int>(document.size()), "report.xml", nullptr, XML_PARSE_NONET));
  if (!doc) Fail("libxml2 cannot read the report", document);
  CheckReadBack(doc.get(), t);
  return 0;
}
