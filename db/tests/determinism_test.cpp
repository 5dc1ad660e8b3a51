// The same options give the same journal, signatures included, and the same certificates
// and revocation list, byte for byte, although GOST keys and signatures take random numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "journal.h"
#include "temp_dir.h"

namespace demo {
namespace {

struct Output {
  std::string sql;
  std::string caCertificate;
  std::string crl;
};

Output Generate(std::uint64_t seed, const testsupport::TempDir& dir) {
  JournalOptions options;
  options.transactions = 60;
  options.seed = seed;
  options.sessions = 2;
  options.certificatesDir = dir.path();
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  WriteJournal(options, out);
  std::fclose(out);
  Output output{std::string(text, size), testsupport::ReadBytes(dir.File("demo-ca.pem")),
                testsupport::ReadBytes(dir.File("demo-ca-crl.pem"))};
  std::free(text);
  return output;
}

TEST(Determinism, TheSameSeedGivesTheSameJournal) {
  testsupport::TempDir first, second, other;
  const Output a = Generate(42, first);
  const Output b = Generate(42, second);
  const Output c = Generate(43, other);
  ASSERT_FALSE(a.caCertificate.empty());
  ASSERT_FALSE(a.crl.empty());
  EXPECT_TRUE(a.sql == b.sql);
  EXPECT_EQ(a.caCertificate, b.caCertificate);
  EXPECT_EQ(a.crl, b.crl);
  EXPECT_FALSE(a.sql == c.sql);
  EXPECT_NE(a.caCertificate, c.caCertificate);
  EXPECT_NE(a.crl, c.crl);
  EXPECT_NE(a.sql.find("COPY dbo.trans ("), std::string::npos);
}

}  // namespace
}  // namespace demo
