// Request names and extensions, key generation, requests and their information.
#include "boundary.h"
#include "certificate_info.h"
#include "handed_out.h"
#include "handle_registry.h"
#include "key_generation.h"
#include "mespro.h"
#include "openssl_io.h"
#include "request_info.h"
#include "request_template.h"

namespace mespro {
namespace {

// Holds one decoded request per handle, owned by the registry below until MP_FreeRequestContext.
struct RequestContext {
  pse::RequestPtr request;
};

// This is a function-local static, built on the first call and shared by every request handle.
HandleRegistry<RequestContext>& RequestContexts() {
  static HandleRegistry<RequestContext> registry;
  return registry;
}

// Adds one name attribute by NID to the request template, after Required has checked the value.
int SetNamed(int nid, const char* value) {
  return Guarded([&] { AddRequestNameAttribute(nid, Required(value)); });
}

}  // namespace
}  // namespace mespro

using namespace mespro;

extern "C" {

// Name attributes accumulate in the request template until this reset, or until the last
// PKCS7Final calls ResetRequestTemplate.
int ResetDistinguishedName(void) {
  return Guarded([] { ResetRequestName(); });
}

int SetCommonName(const char* value) { return SetNamed(NID_commonName, value); }
int SetCountry(const char* value) { return SetNamed(NID_countryName, value); }
int SetStateOrProvince(const char* value) { return SetNamed(NID_stateOrProvinceName, value); }
int SetLocality(const char* value) { return SetNamed(NID_localityName, value); }
int SetOrganization(const char* value) { return SetNamed(NID_organizationName, value); }
int SetOrganizationalUnit(const char* value) { return SetNamed(NID_organizationalUnitName, value); }
int SetTitle(const char* value) { return SetNamed(NID_title, value); }
int SetEmailAddress(const char* value) { return SetNamed(NID_pkcs9_emailAddress, value); }

// The OID is passed as text through the string_view overload, unlike the NID setters above.
int SetDistinguishedNameAttribute(const char* oid, const char* value) {
  return Guarded([&] { AddRequestNameAttribute(std::string_view(Required(oid)), Required(value)); });
}

// Extensions accumulate in the request template until this reset, or until the last PKCS7Final.
int ResetExtensions(void) {
  return Guarded([] { ResetRequestExtensions(); });
}

// Any nonzero critical marks the extension critical.
int SetKeyUsage(int usage, int critical) {
  return Guarded([&] { SetRequestKeyUsage(usage, critical != 0); });
}

int AddExtendedKeyUsage(const char* oid, int critical) {
  return Guarded([&] { AddRequestExtendedKeyUsage(Required(oid), critical != 0); });
}

int SetCertificateRequestFlags(int flags) {
  return Guarded([&] { SetRequestFlags(flags); });
}

// All five arguments are passed to GenerateKeyPair unchanged.
int NewKeysGenerationEx(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password,
                        const char* request_file) {
  return Guarded([&] { GenerateKeyPair(pse_path, pse_password, key_file, key_password, request_file); });
}

// The final pointer argument is ignored.
int MakePSECertificateRequestEx(const char* request_file, const char* pse_path, const char* key_file,
                                const char* signing_pse_path, const char* signing_key_file, int option,
                                const char* signer_certificate, const void*) {
  return Guarded([&] {
    MakeRequestForKey(request_file, pse_path, key_file, signing_pse_path, signing_key_file, option, signer_certificate);
  });
}

// The decoded request is a temporary that lives until NewRequestInfo has built the record. A null
// info fails through Required. The record is released with FreeRequestInfo.
int GetRequestInfo(const char* file, MP_REQUEST_INFO** info) {
  return Guarded([&] { *Required(info) = NewRequestInfo(RequestFromFile(CallerPath(file)).get()); });
}

int GetRequestInfoBuffer(const void* request, int length, MP_REQUEST_INFO** info) {
  return Guarded([&] { *Required(info) = NewRequestInfo(RequestFromBytes(CallerBytes(request, length)).get()); });
}

void FreeRequestInfo(MP_REQUEST_INFO* info) { FreeRequestInfoRecord(info); }

// Returns the fingerprint as a malloc'd string for FreeBuffer, or nullptr on failure.
char* GetRequestFingerprint(const char* file) {
  return GuardedValue<char*>(nullptr, [&] { return HandOutText(RequestFingerprint(RequestFromFile(CallerPath(file)).get())); });
}

char* GetRequestFingerprintBuffer(const void* request, int length) {
  return GuardedValue<char*>(nullptr, [&] {
    return HandOutText(RequestFingerprint(RequestFromBytes(CallerBytes(request, length)).get()));
  });
}

// source chooses between a path and caller bytes, and length is read only for memory. Any other
// source fails with kParameterUnknown before a context is made.
void* MP_GetRequestContext(int source, const char* request, int length) {
  return GuardedValue<void*>(nullptr, [&] {
    pse::RequestPtr decoded;
    if (source == MP_SOURCE_FILE) {
      decoded = RequestFromFile(CallerPath(request));
    } else if (source == MP_SOURCE_MEMORY) {
      decoded = RequestFromBytes(CallerBytes(request, length));
    } else {
      Fail(status::kParameterUnknown);
    }
    return static_cast<void*>(RequestContexts().Add(std::make_unique<RequestContext>(RequestContext{std::move(decoded)})));
  });
}

// An unknown handle fails inside Guarded. index goes unchanged to RequestParameter, and the chosen
// value is copied out by HandOutBlock.
int MP_GetRequestContextParam(void* context, int parameter, int* index, void** value, int* length) {
  return Guarded([&] {
    X509_REQ* request = RequestContexts().Get(context).request.get();
    HandOutBlock(RequestParameter(request, parameter, index), value, length);
  });
}

void MP_FreeRequestContext(void* context) { RequestContexts().Remove(context); }

}  // extern "C"
