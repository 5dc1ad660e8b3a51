/*
 * Sets a row's sign status. A row whose certificate hash names no certificate gets status 2 when
 * it has pure data. Otherwise the certificate is looked up in CRYPTO_PRO_KEY by user and hash and,
 * when there is both a signature and a checker, the signature is checked. A passing check gives
 * status 0. A failing one gives 1 and takes the signer fields from the looked-up key, or
 * "Unavailable" when there is none.
 */
#include "driver/signature_status.h"

#include <map>
#include <optional>
#include <utility>

#include "evtrace.h"

namespace {

using transrep::db::CDbStatement;

constexpr char kUnavailable[] = "Unavailable";
constexpr char kKeySql[] =
    "SELECT CRYPTO_TYPE, CERTIFICATE_NUMBER, CERTIFICATE_ISSUER, CERTIFICATE_SUBJECT FROM dbo.CRYPTO_PRO_KEY "
    "WHERE USER_ID = ? AND HASH_SUM = ?";

struct SignerKey {
  std::string cryptoType;
  std::string number;
  std::string issuer;
  std::string subject;
};

// The registered certificate of the user with that hash; nothing when there
// is none or the lookup fails (logged; the row goes on). A user signs with few
// certificates: each pair is asked for once, a failed lookup again.
std::optional<SignerKey> LookUpSignerKey(std::int32_t userId, const std::string& hash) {
  // The cache lives for the whole process and also holds answers that found no key, so a user and
  // hash without a key is asked only once.
  static std::map<std::pair<std::int32_t, std::string>, std::optional<SignerKey>> cache;
  auto found = cache.find({userId, hash});
  if (found != cache.end()) return found->second;
  CDbStatement statement(transrep::db::TheDbConnection(), transrep::db::kQueryTimeoutSeconds);
  std::string errorText;
  if (!statement.ExecDirect(kKeySql, errorText, {userId, hash})) {
    devent(0, "Error %s [%d]\n%s", kKeySql, 1442, errorText.c_str());
    return std::nullopt;
  }
  std::optional<SignerKey> key;
  if (!statement.IsEof()) {
    key.emplace();
    key->cryptoType = statement.GetString("");
    key->number = statement.GetString("");
    key->issuer = statement.GetString("");
    key->subject = statement.GetString("");
  }
  return cache.emplace(std::make_pair(userId, hash), std::move(key)).first->second;
}

// A hash names a certificate when some character in it is not '0'; an empty hash or one made only
// of '0' names none.
bool NamesCertificate(const std::string& hash) { return hash.find_first_not_of('0') != std::string::npos; }

}  // namespace

void SetSignStatus(ExportRow& r, const std::string& pureData, bool hasSignature, transrep::signcheck::CCrypto* checker) {
  auto& row = r.row;
  if (!NamesCertificate(r.certificateHash)) {
    if (!pureData.empty()) row.signStatus = "2";
    return;
  }
  std::optional<SignerKey> key = LookUpSignerKey(row.userId, r.certificateHash);
  // "Unavailable" when no key was found or its crypto type is empty.
  row.signerCertCryptoType = key && !key->cryptoType.empty() ? key->cryptoType : kUnavailable;
  if (!hasSignature || !checker) return;
  // The checker fills the error message and the signer fields itself; when the check fails, the
  // signer fields are overwritten below.
  if (checker->Check(static_cast<std::uint32_t>(row.transNum), pureData.data(), static_cast<std::int32_t>(pureData.size()),
                     row.signErrorMsg, row.signerCertSerialNumber, row.signerCertSubject,
                     row.signerCertIssuer)) {
    row.signStatus = "0";
    return;
  }
  row.signStatus = "1";
  row.signerCertSerialNumber = key ? key->number : kUnavailable;
  row.signerCertIssuer = key ? key->issuer : kUnavailable;
  row.signerCertSubject = key ? key->subject : kUnavailable;
}
