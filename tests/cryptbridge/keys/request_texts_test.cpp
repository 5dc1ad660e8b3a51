// The key and signature texts of a request as the provider hands them out,
// from descriptive texts of the forms the vendor library writes: the key's
// OCTET STRING header at the lengths where its form changes, and the markers
// that end the key.
#include "cryptbridge/keys/request_texts.h"

#include <gtest/gtest.h>

namespace cryptbridge {
namespace {

TEST(OctetStringHeaderTest, LongFormsBeginOneBelowWhereDerHasThem) {
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "0400"},     {64, "0440"},     {126, "047e"},      {127, "04817f"},     {128, "048180"},
      {254, "0481fe"}, {255, "048200ff"}, {270, "0482010e"}, {65535, "0482ffff"},
  };
  for (const auto& [length, header] : cases) EXPECT_EQ(OctetStringHeaderHex(length), header) << length;
}

TEST(RequestKeyTextsTest, KeyEndsAtPrimeOrParametersAndLosesItsLead) {
  const RequestKeyTexts withPrime = ReadRequestKeyTexts(
      "Public Key Algorithm: GOST R 34.10-2001\nPublic Key: raw\n    0a:0b:\n    0c\n    prime: 03\n"
      "Parameters: id-GostR3410-2001-CryptoPro-A-ParamSet\n",
      "");
  EXPECT_EQ(withPrime.publicKeyAlgorithm, " GOST R 34.10-2001");
  EXPECT_EQ(withPrime.publicKey, "0403" "0a0b0c");

  const RequestKeyTexts withParameters =
      ReadRequestKeyTexts("Public Key Algorithm: rsaEncryption\nPublic Key: raw\n    30:06:02:01:05:02:01:03\n"
                          "Parameters: none\n",
                          "Signature Algorithm: sha256WithRSAEncryption\n    5a:a5:\n    01\n");
  EXPECT_EQ(withParameters.publicKeyAlgorithm, " rsaEncryption");
  EXPECT_EQ(withParameters.publicKey, "0408" "3006020105020103");
  EXPECT_EQ(withParameters.signatureAlgorithm, "sha256WithRSAEncryption");
  EXPECT_EQ(withParameters.signature, "5aa501");
}

TEST(RequestKeyTextsTest, TextsWithoutTheirMarkersGiveNothing) {
  const RequestKeyTexts texts = ReadRequestKeyTexts("Key: 01:02", "Signature: 03");
  EXPECT_EQ(texts.publicKeyAlgorithm, "");
  EXPECT_EQ(texts.publicKey, "");
  EXPECT_EQ(texts.signatureAlgorithm, "");
  EXPECT_EQ(texts.signature, "");
}

}  // namespace
}  // namespace cryptbridge
