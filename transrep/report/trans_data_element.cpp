/*
 * Writes the TransData element: a start tag that describes the security class and the transaction
 * type, one self-closing Field element for each decoded field, and a fixed end tag. Each start or
 * field tag is built in the string ElementText returns and sent with a single Write call. Every
 * attribute fragment begins by closing the previous value's quote and opening its own, so only the
 * first attribute lacks a leading quote, and the final "\">" or "\"/>" closes the last value.
 */
#include "trans_data_element.h"

#include <string>

#include "decode/field_values.h"
#include "report/base64_block.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

// Only these four field types get a Scale attribute. The tests show that types 4, 5 and 8 write
// none.
bool HasScale(std::int32_t type) {
  return type == decode::kIntegerField || type == decode::kDecimal2Field || type == decode::kPriceField ||
         type == decode::kDecimal6Field;
}

// When encodeNonChar is set and the raw value holds a control byte, Value and PreparedValue are
// written empty. The raw bytes go base64-encoded into ValueEncoded, and the prepared text is not
// written at all. The attribute is left open, and the caller closes it.
void AddValues(std::string& text, const decode::DecodedField& value, bool encodeNonChar) {
  if (encodeNonChar && HoldsControlByte(value.raw)) {
    text += "\" Value=\"\" PreparedValue=\"\" ValueEncoded=\"";
    AppendBase64Block(text, value.raw);
    return;
  }
  AddEscaped(text, "\" Value=\"", value.raw);
  AddEscaped(text, "\" PreparedValue=\"", value.prepared);
}

}  // namespace

void WriteTransDataStart(CReportOutput& output, const decode::CClassData& classData,
                         const decode::CTransDescription& description) {
  std::string& text = ElementText();
  text += "\t\t<TransData ";
  AddNumber(text, "ClassID=\"", classData.id);
  AddEscaped(text, "\" ClassCode=\"", classData.code);
  // Each of these four class values is written only when it is nonzero, so a negative behavior
  // such as -3 still appears.
  if (classData.type != 0) AddNumber(text, "\" ClassType=\"", classData.type);
  if (classData.subtype != 0) AddNumber(text, "\" ClassSubType=\"", classData.subtype);
  if (classData.behavior != 0) AddNumber(text, "\" ClassBehavior=\"", classData.behavior);
  if (classData.specialBehavior != 0) AddNumber(text, "\" ClassSpecialBehavior=\"", classData.specialBehavior);
  AddEscaped(text, "\" Description=\"", description.description);
  // FieldsNum counts the described fields, not how many Field elements the caller writes
  // afterwards.
  AddNumber(text, "\" FieldsNum=\"", static_cast<std::int64_t>(description.fields.size()));
  AddNumber(text, "\" Flags=\"", description.flags);
  // The unsigned cast turns -1 into "4294967295".
  AddNumber(text, "\" InfoType=\"", static_cast<std::uint32_t>(description.infoType));
  AddNumber(text, "\" InfoExType=\"", static_cast<std::uint32_t>(description.infoExType));
  text += "\">\r\n";
  output.Write(text);
}

void WriteField(CReportOutput& output, const decode::CFieldDescription& field, const decode::DecodedField& value,
                bool encodeNonChar) {
  std::string& text = ElementText();
  text += "\t\t\t<Field ";
  AddNumber(text, "Number=\"", field.number);
  AddEscaped(text, "\" Name=\"", field.name);
  AddEscaped(text, "\" Description=\"", field.description);
  AddNumber(text, "\" Size=\"", field.size);
  // A lot of 0 leaves LotSize out.
  if (value.lot != 0) AddNumber(text, "\" LotSize=\"", value.lot);
  AddNumber(text, "\" Type=\"", field.type);
  AddNumber(text, "\" Flags=\"", field.flags);
  if (HasScale(field.type)) AddNumber(text, "\" Scale=\"", value.scale);
  AddEscaped(text, "\" DefValue=\"", field.defaultValue);
  AddNumber(text, "\" EnumCount=\"", field.enumCount);
  AddEscaped(text, "\" EnumValues=\"", field.enumValues);
  // An empty date type writes no DateType attribute.
  AddEscapedIfNotEmpty(text, "\" DateType=\"", value.dateType);
  AddValues(text, value, encodeNonChar);
  // InfoType and InfoExType are written only when the field holds a value for them, and unlike the
  // TransData ones they keep their sign, as "-2" shows.
  if (field.info) AddNumber(text, "\" InfoType=\"", *field.info);
  if (field.infoEx) AddNumber(text, "\" InfoExType=\"", *field.infoEx);
  text += "\"/>\r\n";
  output.Write(text);
}

// Closes the element at the same two-tab indent as its start tag.
void WriteTransDataEnd(CReportOutput& output) { output.Write("\t\t</TransData>\r\n"); }

}  // namespace transrep::report
