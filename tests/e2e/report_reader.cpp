/*
 * Parses the bytes of a report into an XmlElement tree and answers lookups on it. Report keeps the
 * bytes and builds the tree through Parser. Parser holds a reference to those bytes and a cursor
 * that its recursive Element walks forward, resolving references with Unescape as it goes. Each
 * element records its begin and end offsets, so Source can later cut its exact bytes out of the
 * report. The Trans helpers reach their values through the TransData child and its Field children.
 */
#include "report_reader.h"

#include <charconv>
#include <stdexcept>

namespace e2e {
namespace {

// Only blanks, '/', '>' and '=' end a name, so quotes, '<' and ':' all count as name characters.
bool IsNameChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '='; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// U+2400 to U+241F, the pictures of the control characters: the report writes control
// bytes that XML 1.0 cannot carry (all but tab, line feed, carriage return) as these.
constexpr unsigned kControlPictures = 0x2400;

// Resolves the entity and character references of attribute values and text into
// the Windows-1251 bytes they stand for.
std::string Unescape(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    // A reference runs to the next ';'. Setting i to the semicolon lets the loop's ++i resume just
    // past it.
    const std::size_t semicolon = raw.find(';', i);
    if (semicolon == std::string_view::npos) throw std::runtime_error("unterminated reference");
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    if (name == "quot") out += '"';
    else if (name == "amp") out += '&';
    else if (name == "apos") out += '\'';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name.size() > 1 && name[0] == '#') {
      // Only a lowercase 'x' marks hex; "&#X41;" reaches from_chars with "X41" and fails.
      const bool hex = name[1] == 'x';
      unsigned value = 0;
      const std::string_view digits = name.substr(hex ? 2 : 1);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      // The picture is mapped back before the range check, so "&#x2401;" becomes 0x2401 - 0x2400 =
      // 1 and passes value > 255. "&#x;" leaves no digits, and from_chars reports the error.
      if (value >= kControlPictures && value < kControlPictures + 0x20) value -= kControlPictures;
      if (ec != std::errc() || end != digits.data() + digits.size() || value > 255) {
        throw std::runtime_error("bad character reference &" + std::string(name) + ";");
      }
      // Values from 128 to 255 become single bytes, read as Windows-1251.
      out += static_cast<char>(value);
    } else {
      throw std::runtime_error("unknown entity &" + std::string(name) + ";");
    }
    i = semicolon;
  }
  return out;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  std::unique_ptr<XmlElement> Document() {
    SkipProlog();
    auto root = std::make_unique<XmlElement>();
    Element(*root);
    SkipBlanks();
    if (pos_ != text_.size()) throw std::runtime_error("bytes after the root element at " + std::to_string(pos_));
    return root;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  void SkipProlog() {
    for (;;) {
      SkipBlanks();
      if (text_.compare(pos_, 2, "<?") != 0) return;
      const std::size_t close = text_.find("?>", pos_);
      if (close == std::string::npos) throw std::runtime_error("unterminated processing instruction");
      pos_ = close + 2;
    }
  }

  void Expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) {
      throw std::runtime_error(std::string("expected '") + c + "' at " + std::to_string(pos_));
    }
    ++pos_;
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    if (pos_ == start) throw std::runtime_error("expected a name at " + std::to_string(pos_));
    return text_.substr(start, pos_ - start);
  }

  void Element(XmlElement& element) {
    element.begin = pos_;
    Expect('<');
    element.name = Name();
    for (;;) {
      SkipBlanks();
      // A self-closing element has no text or children, and its end lies just past "/>".
      if (text_.compare(pos_, 2, "/>") == 0) {
        pos_ += 2;
        element.end = pos_;
        return;
      }
      if (pos_ < text_.size() && text_[pos_] == '>') {
        ++pos_;
        break;
      }
      std::string attribute = Name();
      SkipBlanks();
      Expect('=');
      SkipBlanks();
      const char quote = pos_ < text_.size() ? text_[pos_] : '\0';
      if (quote != '"' && quote != '\'') throw std::runtime_error("unquoted attribute " + attribute);
      // The value ends at the next quote of the same kind, so the other kind may appear inside it.
      const std::size_t close = text_.find(quote, pos_ + 1);
      if (close == std::string::npos) throw std::runtime_error("unterminated attribute " + attribute);
      // Attributes keep document order, and duplicates are kept too; Has, Attr and the others find
      // the first.
      element.attributes.emplace_back(std::move(attribute), Unescape(std::string_view(text_).substr(pos_ + 1, close - pos_ - 1)));
      pos_ = close + 1;
    }
    for (;;) {
      const std::size_t open = text_.find('<', pos_);
      if (open == std::string::npos) throw std::runtime_error("element " + element.name + " is not closed");
      // Text before, between and after children is concatenated into one string.
      element.text += Unescape(std::string_view(text_).substr(pos_, open - pos_));
      pos_ = open;
      if (text_.compare(pos_, 2, "</") == 0) {
        pos_ += 2;
        if (Name() != element.name) throw std::runtime_error("mismatched end tag of " + element.name);
        SkipBlanks();
        Expect('>');
        element.end = pos_;
        return;
      }
      // The recursion adds only to the new child's own children, so the reference returned by
      // emplace_back stays valid while Element fills it.
      Element(element.children.emplace_back());
    }
  }

  // The text must outlive the Parser; it is never copied.
  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool XmlElement::Has(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return true;
  }
  return false;
}

// Returns a copy of the first matching value.
std::string XmlElement::Attr(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return value;
  }
  return {};
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

// bytes_ is declared before root_, so it already holds the moved string when the Parser reads it.
// The Trans pointers point into the tree held through root_, so they stay valid when a Report is
// moved.
Report::Report(std::string bytes) : bytes_(std::move(bytes)), root_(Parser(bytes_).Document()) {
  if (root_->name != "TransactionsReport") throw std::runtime_error("the root element is " + root_->name);
  for (const XmlElement& child : root_->children) {
    if (child.name == "Trans") transactions_.push_back(&child);
  }
}

// The offsets index bytes_, so the element must come from this report's tree.
std::string_view Report::Source(const XmlElement& element) const {
  return std::string_view(bytes_).substr(element.begin, element.end - element.begin);
}

// std::stoll throws when TransNum is absent, because Attr then returns an empty string.
std::int64_t TransNum(const XmlElement& trans) { return std::stoll(trans.Attr("TransNum")); }

std::string TransDataAttr(const XmlElement& trans, std::string_view attribute) {
  const XmlElement* data = trans.Child("TransData");
  return data ? data->Attr(attribute) : std::string();
}

const XmlElement* FieldNamed(const XmlElement& trans, std::string_view fieldName) {
  const XmlElement* data = trans.Child("TransData");
  if (!data) return nullptr;
  for (const XmlElement& field : data->children) {
    if (field.name == "Field" && field.Attr("Name") == fieldName) return &field;
  }
  return nullptr;
}

std::string TrimmedFieldValue(const XmlElement& trans, std::string_view fieldName) {
  const XmlElement* field = FieldNamed(trans, fieldName);
  if (!field) return {};
  std::string value = field->Attr("Value");
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed, not tabs. For "  12 " first is 2 and the last non-space is at 3, so
  // the result is "12".
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

std::vector<std::int64_t> TransNums(const Report& report) {
  std::vector<std::int64_t> numbers;
  for (const XmlElement* trans : report.Transactions()) numbers.push_back(TransNum(*trans));
  return numbers;
}

// Each character adds 6 bits, and a byte is emitted whenever 8 are held. For "TWE=", 'T' (19) and
// 'W' (22) make 12 bits, giving buffer 1238, and 1238 >> 4 is 77, 'M'. 'E' (4) brings the count to
// 10, and the low byte of 79236 >> 2 is 0x61, 'a'. Fewer than 8 leftover bits are dropped.
std::string DecodeBase64(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (IsBlank(c)) continue;
    // The first '=' ends the input, and anything after it is ignored.
    if (c == '=') break;
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) throw std::runtime_error(std::string("not base64: ") + c);
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace e2e
