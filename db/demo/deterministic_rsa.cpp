/*
 * Builds an RSA key pair only from numbers drawn from the given Random, so a given Random state
 * leads to the same key. Derive draws p and then q with DerivePrime, and computes n, d modulo
 * lcm(p-1, q-1) and the three CRT values. DeterministicRsaKey passes all eight numbers to OpenSSL
 * as parameters, which assemble them into an EVP_PKEY.
 */
#include "deterministic_rsa.h"

#include <openssl/core_names.h>

namespace demo {
namespace {

// DerivePrime relies on e being prime: if p mod e is not 1, then e does not divide p - 1.
constexpr unsigned long kPublicExponent = 65537;

BignumPtr NewBignum() {
  BignumPtr number(BN_new());
  Check(number != nullptr, "BN_new");
  return number;
}

// The first prime at or above a random odd number with its two top bits set, so that the
// product of two such primes has exactly twice their bits; p - 1 must be coprime to e.
BignumPtr DerivePrime(Random& random, int bits, BN_CTX* ctx) {
  // The caller passes half of a multiple of 16, so bits is a multiple of 8; for example, 1024 bits
  // come from 128 bytes.
  std::string bytes = random.Bytes(static_cast<std::size_t>(bits / 8));
  // BN_bin2bn reads big-endian, so front() holds the top two bits and back() holds the low bit
  // that makes the number odd.
  bytes.front() = static_cast<char>(bytes.front() | 0xC0);
  bytes.back() = static_cast<char>(bytes.back() | 0x01);
  BignumPtr candidate(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                nullptr));
  Check(candidate != nullptr, "BN_bin2bn");
  // Stepping by 2 keeps the candidate odd. A candidate equal to 1 mod e is skipped, because then e
  // divides p - 1 and d would have no inverse.
  while (BN_mod_word(candidate.get(), kPublicExponent) == 1 || BN_check_prime(candidate.get(), ctx, nullptr) != 1) {
    Check(BN_add_word(candidate.get(), 2) == 1, "BN_add_word");
  }
  return candidate;
}

struct RsaNumbers {
  BignumPtr n, e, d, p, q, dp, dq, qinv;
};

// A braced initializer evaluates left to right, so p is drawn before q; swapping the two draws
// would change every key for a seed.
RsaNumbers Derive(Random& random, int bits, BN_CTX* ctx) {
  RsaNumbers k{NewBignum(), NewBignum(), NewBignum(), DerivePrime(random, bits / 2, ctx), nullptr,
               NewBignum(), NewBignum(), NewBignum()};
  do {
    k.q = DerivePrime(random, bits / 2, ctx);
  } while (BN_cmp(k.p.get(), k.q.get()) == 0);
  Check(BN_set_word(k.e.get(), kPublicExponent) == 1, "BN_set_word");
  Check(BN_mul(k.n.get(), k.p.get(), k.q.get(), ctx) == 1, "BN_mul");

  BignumPtr p1 = NewBignum(), q1 = NewBignum(), gcd = NewBignum(), lambda = NewBignum(), product = NewBignum();
  Check(BN_sub(p1.get(), k.p.get(), BN_value_one()) == 1 && BN_sub(q1.get(), k.q.get(), BN_value_one()) == 1,
        "BN_sub");
  // lambda = (p-1)(q-1) / gcd(p-1, q-1), which is the least common multiple; d is the inverse of e
  // modulo lambda.
  Check(BN_mul(product.get(), p1.get(), q1.get(), ctx) == 1 && BN_gcd(gcd.get(), p1.get(), q1.get(), ctx) == 1 &&
            BN_div(lambda.get(), nullptr, product.get(), gcd.get(), ctx) == 1,
        "lcm(p-1, q-1)");
  Check(BN_mod_inverse(k.d.get(), k.e.get(), lambda.get(), ctx) != nullptr, "BN_mod_inverse(e)");
  // dp = d mod (p-1) and dq = d mod (q-1); with qinv = q^-1 mod p they match FACTOR1 = p and
  // FACTOR2 = q below.
  Check(BN_mod(k.dp.get(), k.d.get(), p1.get(), ctx) == 1 && BN_mod(k.dq.get(), k.d.get(), q1.get(), ctx) == 1,
        "CRT exponents");
  Check(BN_mod_inverse(k.qinv.get(), k.q.get(), k.p.get(), ctx) != nullptr, "BN_mod_inverse(q)");
  return k;
}

}  // namespace

EvpPkeyPtr DeterministicRsaKey(Random& random, int bits) {
  BnCtxPtr ctx(BN_CTX_new());
  Check(ctx != nullptr, "BN_CTX_new");
  const RsaNumbers k = Derive(random, bits, ctx.get());

  ParamBldPtr builder(OSSL_PARAM_BLD_new());
  Check(builder != nullptr, "OSSL_PARAM_BLD_new");
  const std::pair<const char*, const BIGNUM*> numbers[] = {
      {OSSL_PKEY_PARAM_RSA_N, k.n.get()},          {OSSL_PKEY_PARAM_RSA_E, k.e.get()},
      {OSSL_PKEY_PARAM_RSA_D, k.d.get()},          {OSSL_PKEY_PARAM_RSA_FACTOR1, k.p.get()},
      {OSSL_PKEY_PARAM_RSA_FACTOR2, k.q.get()},    {OSSL_PKEY_PARAM_RSA_EXPONENT1, k.dp.get()},
      {OSSL_PKEY_PARAM_RSA_EXPONENT2, k.dq.get()}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, k.qinv.get()}};
  for (const auto& [name, value] : numbers) {
    Check(OSSL_PARAM_BLD_push_BN(builder.get(), name, value) == 1, "OSSL_PARAM_BLD_push_BN");
  }
  ParamsPtr params(OSSL_PARAM_BLD_to_param(builder.get()));
  Check(params != nullptr, "OSSL_PARAM_BLD_to_param");

  EvpPkeyCtxPtr keyCtx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  Check(keyCtx != nullptr && EVP_PKEY_fromdata_init(keyCtx.get()) == 1, "EVP_PKEY_fromdata_init");
  EVP_PKEY* key = nullptr;
  // EVP_PKEY_KEYPAIR loads both the public and private halves; the returned handle owns the key.
  Check(EVP_PKEY_fromdata(keyCtx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) == 1, "EVP_PKEY_fromdata");
  return EvpPkeyPtr(key);
}

}  // namespace demo
