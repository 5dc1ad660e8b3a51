/*
 * Checks the base64 block against known encodings, the line lengths on both sides of the 54-byte
 * boundary and the exact text of a two-line and an empty block. kLine and kEnd repeat the
 * encoder's line start and block end.
 */
#include "report/base64_block.h"

#include <gtest/gtest.h>

#include <string>

namespace transrep::report {
namespace {

const std::string kLine = "\r\n\t\t\t\t";
const std::string kEnd = "\r\n\t\t";

TEST(Base64BlockTest, EncodesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string bytes;
    std::string encoded;
  };
  for (const Case& c : {Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                        Case{"foobar", "Zm9vYmFy"}, Case{"abc", "YWJj"},
                        Case{std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="}}) {
    EXPECT_EQ(EncodeBase64Block(c.bytes), kLine + c.encoded + kEnd) << c.bytes;
  }
}

// The lengths of the block's lines, each introduced by '|'.
std::string LineLengths(const std::string& block) {
  std::string lengths;
  // Each line start begins a line, whose length runs to the next CRLF; the closing kEnd guarantees
  // one is found.
  for (size_t pos = 0; (pos = block.find(kLine, pos)) != std::string::npos;) {
    pos += kLine.size();
    lengths += "|" + std::to_string(block.find("\r\n", pos) - pos);
  }
  return lengths;
}

TEST(Base64BlockTest, BreaksLinesAfter54Bytes) {
  struct Case {
    size_t length;
    const char* lines;
  };
  // 53 bytes still fill 72 characters (18 groups). 54 and 108 end with an empty line, shown as
  // "|0".
  for (const Case& c : {Case{0, "|0"}, Case{1, "|4"}, Case{53, "|72"}, Case{54, "|72|0"}, Case{55, "|72|4"},
                        Case{108, "|72|72|0"}, Case{110, "|72|72|4"}}) {
    std::string block = EncodeBase64Block(std::string(c.length, 'a'));
    EXPECT_EQ(LineLengths(block), c.lines) << c.length;
    // Every length, empty included, must end with the block end.
    EXPECT_EQ(block.substr(block.size() - kEnd.size()), kEnd) << c.length;
  }
}

TEST(Base64BlockTest, ContinuesTheDataOnTheNextLine) {
  std::string fullLine;
  // 18 groups of "YWFh" are 72 characters, one full line of 54 'a' bytes.
  for (int i = 0; i < 18; ++i) fullLine += "YWFh";  // "aaa"
  EXPECT_EQ(EncodeBase64Block(std::string(55, 'a')), kLine + fullLine + kLine + "YQ==" + kEnd);
  // Empty input gives one empty line between the line start and the end.
  EXPECT_EQ(EncodeBase64Block(""), kLine + kEnd);
}

}  // namespace
}  // namespace transrep::report
