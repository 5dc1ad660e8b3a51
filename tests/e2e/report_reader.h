// Reads the XML report that transrep writes into a tree of elements, so that
// tests can compare transactions by their attributes and by their exact bytes.
// It reads what a well-formed report holds (elements, attributes, text, the
// five named entities and character references, control pictures standing for
// control bytes); xmllint judges well-formedness.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // values with references resolved
  std::string text;                                              // character data directly inside
  std::vector<XmlElement> children;
  std::size_t begin = 0;  // byte offsets of the element in the document: its '<' ...
  std::size_t end = 0;    // ... and just past its last '>'

  bool Has(std::string_view attribute) const;
  // The attribute's value, empty when it is absent.
  std::string Attr(std::string_view attribute) const;
  const XmlElement* Child(std::string_view childName) const;
};

// One report: its bytes (Windows-1251) and its root element.
class Report {
 public:
  // Throws std::runtime_error when the bytes are not a report this reader understands.
  explicit Report(std::string bytes);

  const std::string& Bytes() const { return bytes_; }
  const XmlElement& Root() const { return *root_; }
  // The Trans elements in document order.
  const std::vector<const XmlElement*>& Transactions() const { return transactions_; }
  // The bytes of one element of this report, from its '<' to its last '>'.
  std::string_view Source(const XmlElement& element) const;

 private:
  std::string bytes_;
  std::unique_ptr<XmlElement> root_;
  std::vector<const XmlElement*> transactions_;
};

// Accessors for a Trans element.
std::int64_t TransNum(const XmlElement& trans);
std::string TransDataAttr(const XmlElement& trans, std::string_view attribute);
// The Field element of that name inside TransData, or null.
const XmlElement* FieldNamed(const XmlElement& trans, std::string_view fieldName);
// The Value of that field with blanks trimmed, empty when there is no such field.
std::string TrimmedFieldValue(const XmlElement& trans, std::string_view fieldName);

std::vector<std::int64_t> TransNums(const Report& report);

// Base64 text (line breaks and blanks ignored) as bytes.
std::string DecodeBase64(std::string_view text);

}  // namespace e2e
