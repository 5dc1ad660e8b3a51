/*
 * Writes one transaction's stored bytes to files named after the output file and the transaction
 * number, and builds the ".desc" text that lists its fields. DumpTransaction makes the base name
 * once. In mode 2 it writes the undivided pure data. In mode 3 it splits the pure data at its
 * first zero byte and writes the record, the signature and the listing, in that order.
 * DescribeTransaction takes the class code and each field's formatted value from the decode
 * library. The record's own stop-order type decides whether prices use the co-scale.
 */
#include "driver/dump_transaction.h"

#include <cstdio>

#include "compat/text1251.h"
#include "decode/field_values.h"
#include "decode/reference_lookups.h"
#include "driver/leading_value.h"
#include "evtrace.h"

namespace {

using transrep::decode::CTransDescription;

// The STOPORDERTYPE value at which every field's price scale becomes coScale instead of the
// running scale.
constexpr std::int32_t kStopOrderByCoPrice = 2;

// Writes the bytes to the file, replacing it; false (logged) when that fails.
bool WriteFile(const std::string& name, std::string_view bytes) {
  std::string path = compat::Cp1251ToUtf8(name);
  FILE* file = fopen(path.c_str(), "wb");
  // An empty buffer skips fwrite, so an empty signature still yields an empty file and counts as
  // success. A short write makes ok false.
  bool ok = file && (bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  // fclose runs whenever the file opened. A failing close also fails the write, because buffered
  // bytes may not have reached the file.
  if (file) ok = (fclose(file) == 0) && ok;
  if (!ok) devent(0, "Error write file %s", name.c_str());
  return ok;
}

std::string BaseName(const std::string& outputFile, std::int32_t transNum) {
  char number[32];
  // The number is zero-padded to ten digits and appended directly to the name. For example, "out"
  // and 42 give "out0000000042".
  snprintf(number, sizeof number, "%0*d", 10, transNum);
  return outputFile + number;
}

// The stop-order type named by the record's last STOPORDERTYPE field, else 0.
std::int32_t StopOrderType(const CTransDescription& description, std::string_view transData) {
  std::int32_t type = 0;
  // The loop never breaks, so when STOPORDERTYPE occurs more than once, the last occurrence
  // decides.
  for (size_t k = 0; k < description.fields.size(); ++k) {
    if (description.fields[k].name == "STOPORDERTYPE") {
      type = LeadingInt(transrep::decode::GetRawFieldValue(description, k, transData));
    }
  }
  return type;
}

}  // namespace

std::string DescribeTransaction(const CTransDescription& description, std::string_view transData, std::int32_t scale,
                                std::int32_t coScale) {
  const transrep::decode::CClassData* classData = transrep::decode::GetClassById(description.classId);
  std::string text = "Class=" + (classData ? classData->code : std::string()) +
                     "; TransName=" + description.description + "; TransID=" + std::to_string(description.transType) +
                     "; Length=" + std::to_string(description.totalLength) + "\r\n";
  bool byCoPrice = StopOrderType(description, transData) == kStopOrderByCoPrice;
  // One scale serves the whole listing: each field starts from what the one before left.
  std::int32_t scaleVariable = scale;
  for (size_t k = 0; k < description.fields.size(); ++k) {
    const auto& field = description.fields[k];
    // The price scale is picked before the call, so a field is priced with the scale the earlier
    // fields left, unless the record is by co price.
    std::int32_t priceScale = byCoPrice ? coScale : scaleVariable;
    std::string value = transrep::decode::FormatFieldValue(description, k, transData, description.flags,
                                                           scaleVariable, priceScale, 0);
    // Fields are numbered from 1, and each line ends with CRLF.
    text += "Field=" + std::to_string(k + 1) + "; Name=" + field.name + "; Desc=" + field.description +
            "; Length=" + std::to_string(field.size) + "; Value=" + value + "\r\n";
  }
  return text;
}

bool DumpTransaction(int mode, const std::string& outputFile, std::int32_t transNum,
                     const CTransDescription& description, std::string_view transData, std::string_view pureData,
                     std::int32_t scale, std::int32_t coScale) {
  std::string base = BaseName(outputFile, transNum);
  // Mode 2 writes only the ".sgn" file, which holds the pure data as stored.
  if (mode == 2) return WriteFile(base + ".sgn", pureData);
  // Any mode other than 2 or 3 writes nothing and reports success.
  if (mode != 3) return true;
  size_t zero = pureData.find('\0');
  // The signature is whatever follows the first zero byte. For example, "abc\0XYZ" gives "XYZ".
  // With no zero byte, ".sign" is written empty.
  std::string_view signature = zero == std::string_view::npos ? std::string_view() : pureData.substr(zero + 1);
  // The && chain stops at the first failing write, so the later files of that transaction are not
  // created.
  return WriteFile(base + ".data", transData) && WriteFile(base + ".sign", signature) &&
         WriteFile(base + ".desc", DescribeTransaction(description, transData, scale, coScale));
}
