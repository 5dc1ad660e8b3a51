// cms_verify_loop: the baseline of signature checking. Verifies the journal's detached
// CMS signatures with OpenSSL alone, in one process, and prints one line of key=value
// results for bench/run.
//
// Input: one signed form per line as the journal stores it, in hexadecimal: the signed
// text, its zero byte, then the DER signature. The text and its zero byte are the
// signed content. Lines without a zero byte are unsigned and are skipped.
//
// GOST R 34.10-2012 signatures need the "gost" engine: the ENGINE interface is deprecated
// in OpenSSL 3.0, but on Debian 12 it is the only way to GOST signatures in CMS.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/cms.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: cms_verify_loop --ca FILE [--crl FILE] [--no-chain] [--min-seconds S] SIGNED_FORMS\n"
    "       cms_verify_loop --dump DIR --count N SIGNED_FORMS\n"
    "Verifies every signed form of SIGNED_FORMS (hexadecimal, one a line) against the CA\n"
    "certificates of FILE, repeating the whole set until S seconds (default 1) have passed.\n"
    "--crl checks every certificate of a signer's chain against the CRLs of FILE as well.\n"
    "--no-chain checks the signatures only, not the signers' certificates.\n"
    "--dump writes the first N signatures and contents as DIR/K.sig (DER) and DIR/K.txt.\n";

struct Options {
  std::string caFile;
  std::string crlFile;
  std::string dumpDir;
  std::size_t dumpCount = 0;
  bool chain = true;
  double minSeconds = 1.0;
  std::string input;
};

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument("missing value of " + std::string(arg));
      return argv[++i];
    };
    if (arg == "--ca") {
      options.caFile = value();
    } else if (arg == "--crl") {
      options.crlFile = value();
    } else if (arg == "--no-chain") {
      options.chain = false;
    } else if (arg == "--min-seconds") {
      options.minSeconds = std::stod(value());
    } else if (arg == "--dump") {
      options.dumpDir = value();
    } else if (arg == "--count") {
      options.dumpCount = std::stoul(value());
    } else if (!arg.starts_with("-") && options.input.empty()) {
      options.input = arg;
    } else {
      throw std::invalid_argument("unexpected argument " + std::string(arg));
    }
  }
  if (options.input.empty() || (options.caFile.empty() && options.dumpDir.empty())) {
    throw std::invalid_argument("SIGNED_FORMS and --ca or --dump are required");
  }
  return options;
}

void LoadGostEngine() {
  ENGINE_load_builtin_engines();
  ENGINE* engine = ENGINE_by_id("gost");
  if (engine == nullptr) throw std::runtime_error("the gost engine (libengine-gost-openssl) is not installed");
  const bool ready = ENGINE_init(engine) == 1 && ENGINE_set_default(engine, ENGINE_METHOD_ALL) == 1;
  ENGINE_free(engine);
  if (!ready) throw std::runtime_error("the gost engine does not start");
}

StorePtr LoadStore(const Options& options) {
  StorePtr store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), options.caFile.c_str()) != 1) {
    throw std::runtime_error("cannot load CA certificates from " + options.caFile);
  }
  if (!options.crlFile.empty()) {
    if (X509_STORE_load_file(store.get(), options.crlFile.c_str()) != 1) {
      throw std::runtime_error("cannot load CRLs from " + options.crlFile);
    }
    X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
  }
  return store;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Decoding belongs to the measured work: a checker gets the stored hexadecimal text.
std::string DecodeHex(std::string_view hex) {
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  }
  return bytes;
}

std::vector<std::string> ReadSignedForms(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> forms;
  for (std::string line; std::getline(in, line);) {
    if (DecodeHex(line).find('\0') != std::string::npos) forms.push_back(std::move(line));
  }
  return forms;
}

struct SignedForm {
  std::string content;  // the text and its zero byte
  std::string signature;
};

SignedForm Split(const std::string& hex) {
  std::string bytes = DecodeHex(hex);
  const std::size_t zero = bytes.find('\0');
  return {bytes.substr(0, zero + 1), bytes.substr(zero + 1)};
}

bool Verify(const std::string& hex, X509_STORE* store, unsigned int flags) {
  const SignedForm form = Split(hex);
  const auto* der = reinterpret_cast<const unsigned char*>(form.signature.data());
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &der, static_cast<long>(form.signature.size())));
  BioPtr content(BIO_new_mem_buf(form.content.data(), static_cast<int>(form.content.size())));
  const bool ok = cms && content && CMS_verify(cms.get(), nullptr, store, content.get(), nullptr, flags) == 1;
  // A failed check leaves its reasons queued; they must not pile up over the loop.
  ERR_clear_error();
  return ok;
}

void Dump(const Options& options, const std::vector<std::string>& forms) {
  for (std::size_t i = 0; i < forms.size() && i < options.dumpCount; ++i) {
    const SignedForm form = Split(forms[i]);
    const std::string stem = options.dumpDir + "/" + std::to_string(i);
    std::ofstream(stem + ".sig", std::ios::binary) << form.signature;
    std::ofstream(stem + ".txt", std::ios::binary) << form.content;
  }
}

int Run(const Options& options) {
  const std::vector<std::string> forms = ReadSignedForms(options.input);
  if (!options.dumpDir.empty()) {
    Dump(options, forms);
    return 0;
  }
  LoadGostEngine();
  StorePtr store = LoadStore(options);
  // The signers' certificates travel inside the signatures; CMS_BINARY keeps the
  // content byte for byte, zero byte included.
  unsigned int flags = CMS_BINARY | CMS_DETACHED;
  if (!options.chain) flags |= CMS_NO_SIGNER_CERT_VERIFY;

  std::size_t verified = 0, failed = 0, passes = 0;
  // CPU time beside wall time: on a shared machine the wall time also counts waiting.
  const std::clock_t cpuStart = std::clock();
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  do {
    verified = failed = 0;
    for (const std::string& form : forms) (Verify(form, store.get(), flags) ? verified : failed)++;
    ++passes;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (seconds < options.minSeconds && !forms.empty());

  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double checks = static_cast<double>(forms.size() * passes);
  std::printf(
      "signed=%zu verified=%zu failed=%zu passes=%zu seconds=%.3f cpu_seconds=%.3f per_second=%.0f "
      "per_cpu_second=%.0f us_each=%.1f\n",
      forms.size(), verified, failed, passes, seconds, cpuSeconds, checks > 0 ? checks / seconds : 0.0,
      checks > 0 && cpuSeconds > 0 ? checks / cpuSeconds : 0.0, checks > 0 ? seconds * 1e6 / checks : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "cms_verify_loop: %s\n%s", error.what(), kUsage);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cms_verify_loop: %s\n", error.what());
    return 1;
  }
}
