// Name texts tell certificates apart byte for byte, so no two different names may
// print alike and no value may cut a text short, whatever its issuer put into it.
#include "pse/certificate_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pse/openssl_ptr.h"

namespace pse {
namespace {

using namespace std::string_literals;

// One attribute for MakeName. same_rdn passes set -1 to X509_NAME_add_entry_by_txt, so the
// attribute joins the RDN of the previous entry instead of starting a new one.
struct Attribute {
  const char* field;
  std::string value;  // UTF-8
  bool same_rdn = false;  // joins the previous attribute in one multi-valued RDN
};

// Values are added with their explicit length, so an embedded zero byte stays part of the value.
// Position -1 appends each attribute at the end, in the order given.
NamePtr MakeName(const std::vector<Attribute>& attributes) {
  NamePtr name(X509_NAME_new());
  for (const Attribute& attribute : attributes) {
    EXPECT_EQ(X509_NAME_add_entry_by_txt(name.get(), attribute.field, MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(attribute.value.data()),
                                         static_cast<int>(attribute.value.size()), -1, attribute.same_rdn ? -1 : 0),
              1)
        << attribute.field;
  }
  return name;
}

// Parses raw DER, so a test can build a name that X509_NAME_add_entry_by_txt would not make. On
// bad input the expectation records a failure and a null name is returned.
NamePtr DecodeName(const std::string& der) {
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
  NamePtr name(d2i_X509_NAME(nullptr, &cursor, static_cast<long>(der.size())));
  EXPECT_NE(name, nullptr);
  return name;
}

// Windows-1251 text in the default style of NameText, which the expected strings below are written
// for.
std::string Display(const X509_NAME* name) { return NameText(name, TextEncoding::kWindows1251); }

// Each pair differs only in whether the separator is structure or part of a value. Escaping the
// value's separator with a backslash must keep the two texts apart in both encodings and both
// styles.
TEST(NameText, AValueHoldingASeparatorDoesNotPrintAsTwoAttributes) {
  NamePtr two = MakeName({{"O", "Bank"}, {"CN", "Petrov"}});
  NamePtr one = MakeName({{"O", "Bank, CN=Petrov"}});
  NamePtr multi_valued = MakeName({{"O", "Bank"}, {"CN", "Petrov", true}});
  NamePtr plus = MakeName({{"O", "Bank + CN=Petrov"}});
  for (TextEncoding encoding : {TextEncoding::kWindows1251, TextEncoding::kUtf8}) {
    for (TextStyle style : {TextStyle::kDisplay, TextStyle::kRfc2253}) {
      EXPECT_NE(NameText(two.get(), encoding, style), NameText(one.get(), encoding, style));
      EXPECT_NE(NameText(multi_valued.get(), encoding, style), NameText(plus.get(), encoding, style));
    }
  }
  EXPECT_EQ(Display(two.get()), "O=Bank, CN=Petrov");
  EXPECT_EQ(Display(one.get()), "O=Bank\\, CN=Petrov");
  EXPECT_EQ(Display(multi_valued.get()), "O=Bank + CN=Petrov");
  EXPECT_EQ(Display(plus.get()), "O=Bank \\+ CN=Petrov");
}

TEST(NameText, AZeroByteNeverShortensTheText) {
  // The s suffix keeps the bytes after the zero in the value; printed, the zero becomes the three
  // characters \00.
  NamePtr name = MakeName({{"CN", "Petrov\0.evil"s}, {"O", "Bank"}});
  for (TextEncoding encoding : {TextEncoding::kWindows1251, TextEncoding::kUtf8}) {
    for (TextStyle style : {TextStyle::kDisplay, TextStyle::kRfc2253}) {
      std::string text = NameText(name.get(), encoding, style);
      EXPECT_EQ(text.find('\0'), std::string::npos) << text;
      EXPECT_NE(text.find("Petrov\\00.evil"), std::string::npos) << text;
    }
    EXPECT_EQ(EntryValueText(X509_NAME_get_entry(name.get(), 0), encoding), "Petrov\\00.evil");
    EXPECT_EQ(AttributeText(name.get(), NID_commonName, encoding), "Petrov\\00.evil");
  }
}

struct Printed {
  const char* name;
  std::string value;     // of a CN, UTF-8
  std::string expected;  // display form, Windows-1251
};

void PrintTo(const Printed& printed, std::ostream* out) { *out << printed.name; }

class EscapedValue : public testing::TestWithParam<Printed> {};

TEST_P(EscapedValue, PrintsAsRfc2253Escapes) {
  EXPECT_EQ(Display(MakeName({{"CN", GetParam().value}}).get()), "CN=" + GetParam().expected);
}

// Expected texts follow RFC 2253 escaping. Quotes, backslash, <, >, ; and a leading # or leading
// or trailing space get a backslash. Control bytes and 0x7F become a backslash with two hex
// digits. = and an inner # or space are left as they are. The six two-byte UTF-8 characters become
// six single Windows-1251 bytes, and a character outside that code page becomes "?".
INSTANTIATE_TEST_SUITE_P(
    NameText, EscapedValue,
    testing::Values(Printed{"Quotes", "\"Roga\"", "\\\"Roga\\\""},
                    Printed{"Backslash", "a\\00", "a\\\\00"},
                    Printed{"AngleBracketsAndSemicolon", "<a>;b", "\\<a\\>\\;b"},
                    Printed{"LeadingHash", "#1", "\\#1"},
                    Printed{"InnerHash", "a#1", "a#1"},
                    Printed{"LeadingAndTrailingSpace", " a ", "\\ a\\ "},
                    Printed{"InnerSpace", "a b", "a b"},
                    Printed{"ControlBytes", "a\tb\nc\x7f", "a\\09b\\0Ac\\7F"},
                    Printed{"Equals", "a=b", "a=b"},
                    Printed{"Cyrillic", "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2", "\xCF\xE5\xF2\xF0\xEE\xE2"},
                    Printed{"OutsideWindows1251", "\xE6\x97\xA5", "?"}),
    [](const testing::TestParamInfo<Printed>& info) { return info.param.name; });

// A value that is not a string prints as # followed by the hex of its whole DER encoding, so its
// bytes cannot pass for the same text held as a string.
TEST(NameText, AValueThatIsNoStringPrintsAsItsEncoding) {
  // O as a BIT STRING holding "Bank": its bytes must not pass for the text "Bank".
  NamePtr bits = DecodeName("\x30\x10\x31\x0E\x30\x0C\x06\x03\x55\x04\x0A\x03\x05\x00" "Bank"s);
  EXPECT_EQ(Display(bits.get()), "O=#03050042616E6B");
  EXPECT_NE(Display(bits.get()), Display(MakeName({{"O", "Bank"}}).get()));
}

// EntryValueText gives the bare value with no RFC 2253 escaping, unlike the texts of whole names
// above.
TEST(NameText, ASingleValueKeepsItsSeparators) {
  NamePtr name = MakeName({{"O", "Roga, \"Kopyta\""}});
  EXPECT_EQ(EntryValueText(X509_NAME_get_entry(name.get(), 0), TextEncoding::kWindows1251), "Roga, \"Kopyta\"");
}

}  // namespace
}  // namespace pse
