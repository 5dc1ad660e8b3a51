/*
 * Turns a request record into Message-PRO's request template and flags. SetRequestTemplate drives
 * a TemplateSetter in a fixed order: first the extensions, then a reset of the distinguished name,
 * then either the named attributes or the record's listed attributes. Every setter status goes
 * through Passed into the error buffer, and the first nonzero status ends the chain with false.
 */
#include "cryptbridge/keys/request_template.h"

#include <initializer_list>
#include <utility>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/key_api.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

constexpr char kClientAuthentication[] = "1.3.6.1.5.5.7.3.2";
// Digital signature, non-repudiation, key and data encipherment.
constexpr int kRequestKeyUsage = 15;

// Record flag bits and the SetCertificateRequestFlags bits they become.
constexpr std::int32_t kDerRequest = 1;
constexpr std::int32_t kOwnBitsMask = 7;            // DER, subject key identifier, e-mail in the alternative name
constexpr std::int32_t kBasicConstraintsBit = 16;   // becomes MP_REQUEST_BASIC_CONSTRAINTS
constexpr std::int32_t kNoKeyUsageBit = 8;          // becomes MP_REQUEST_NO_KEY_USAGE
constexpr std::int32_t kNoExtendedKeyUsageBit = 32;  // stays MP_REQUEST_NO_EXTENDED_KEY_USAGE

// Holds the language and a reference to the caller's error buffer, so every step reports in the
// same way; the setter must not outlive that buffer.
class TemplateSetter {
 public:
  TemplateSetter(winsupport::Language language, const winsupport::ErrorBuffer& err) : language_(language), err_(err) {}

  // Every status, zero included, is handed to WriteMessageProStatusIn before success is judged as
  // status zero.
  bool Passed(int status) const {
    WriteMessageProStatusIn(err_, language_, status);
    return status == 0;
  }

  bool SetExtensions(const CertRequestOrder& request) const {
    const MessageProEntries& mp = MessagePro();
    // Client authentication always goes in first, ahead of the record's own usages. The key usage
    // is set only after every extended usage was added.
    if (!Passed(mp.ResetExtensions()) || !Passed(mp.AddExtendedKeyUsage(kClientAuthentication, 0))) return false;
    for (const std::string& oid : request.extendedKeyUsages) {
      if (!Passed(mp.AddExtendedKeyUsage(oid.c_str(), 0))) return false;
    }
    return Passed(mp.SetKeyUsage(kRequestKeyUsage, 1));
  }

  bool SetNamedAttributes(const CertRequestOrder& request) const {
    const MessageProEntries& mp = MessagePro();
    // Blank optional attributes are skipped; the first failing setter stops the loop, so later
    // attributes stay unset.
    for (auto [value, set] : {std::pair{&request.country, mp.SetCountry},
                              std::pair{&request.stateOrProvince, mp.SetStateOrProvince},
                              std::pair{&request.locality, mp.SetLocality},
                              std::pair{&request.organization, mp.SetOrganization},
                              std::pair{&request.organizationalUnit, mp.SetOrganizationalUnit},
                              std::pair{&request.title, mp.SetTitle}}) {
      if (!winsupport::IsBlank(*value) && !Passed(set(value->c_str()))) return false;
    }
    // A blank required value writes its own message rather than a status. The e-mail address is
    // checked only after the common name succeeded.
    return SetRequired(request.commonName, mp.SetCommonName, kMsgUserNameNotSet) &&
           SetRequired(request.emailAddress, mp.SetEmailAddress, kMsgUserEmailNotSet);
  }

  bool SetListedAttributes(const CertRequestOrder& request) const {
    for (const NameAttribute& attribute : request.nameAttributes) {
      // A failure here appends the OID to the status text, so the rejected attribute can be
      // identified.
      const int status = MessagePro().SetDistinguishedNameAttribute(attribute.oid.c_str(), attribute.value.c_str());
      if (status != 0) {
        err_.Write(MessageProStatusText(language_, status) + ", OID:" + attribute.oid);
        return false;
      }
    }
    return true;
  }

 private:
  bool SetRequired(const std::string& value, int (*set)(const char*), std::uint32_t missing) const {
    if (winsupport::IsBlank(value)) {
      WriteMessageIn(err_, language_, missing);
      return false;
    }
    return Passed(set(value.c_str()));
  }

  winsupport::Language language_;
  const winsupport::ErrorBuffer& err_;
};

}  // namespace

// Bits 8 and 16 trade places. For a request that is not signed, flags 16 give 8, and flags 24 give
// 8 | 16 = 24. A signed request drops bits 8 and 32 and always sets 1, so flags 0 give 1 and flags
// 16 give 9.
std::int32_t RequestFlagsValue(std::int32_t flags, std::int32_t kind) {
  std::int32_t value = ((flags & kBasicConstraintsBit) >> 1) | (flags & kOwnBitsMask);
  if (kind == kSignedRequest) return value | kDerRequest;
  return value | ((flags & kNoKeyUsageBit) * 2) | (flags & kNoExtendedKeyUsageBit);
}

bool SetRequestTemplate(const CertRequestOrder& request, winsupport::Language language,
                        const winsupport::ErrorBuffer& err) {
  const TemplateSetter setter(language, err);
  if (!setter.SetExtensions(request) || !setter.Passed(MessagePro().ResetDistinguishedName())) return false;
  // A nonempty nameAttributes list replaces the named fields entirely, and those fields are then
  // not read at all.
  return request.nameAttributes.empty() ? setter.SetNamedAttributes(request) : setter.SetListedAttributes(request);
}

}  // namespace cryptbridge
