/* mespro.dll: signed and encrypted messages (CMS/PKCS#7), certificates, certificate
 * requests, key generation and the key carrier (PSE), on OpenSSL 3 with the GOST engine.
 *
 * Conventions
 * - Functions returning int give a status: 0 is success, any other value a numbered
 *   error (list below); GetMessageProLastError() repeats the status of the last call.
 *   Functions returning char* or a handle give NULL on failure and set that status.
 * - Every char* text and void* block the library returns is released with FreeBuffer.
 *   Texts are NUL-terminated Windows-1251; names coming in are read as Windows-1251 too.
 * - Work is bracketed by PKCS7Init and PKCS7Final. Contexts, private keys, carriers and
 *   key generation need a start (else 161); certificate and request information,
 *   formats, algorithms and trust lists do not. The last PKCS7Final forgets every key,
 *   carrier, trust list and setting.
 * - The library keeps process-wide state and takes no lock: calls come from one thread
 *   at a time.
 * - Carrier paths may use '/' or '\' and end in either. Token paths ("etoken:\",
 *   "rutoken:\", "pkcs11:\", "ibutton:\") give 202: no token exists on this system.
 * - Formats: 0 reads DER or PEM and writes DER, 1 (ASN.1) DER, 3 PEM. Certificate, CRL
 *   and request files are read in either encoding whatever the format.
 *
 * Statuses: 2-24 certificate chain results (OpenSSL's X509_V_ERR numbers: 2 no issuer
 * certificate, 3 no CRL, 7 bad certificate signature, 9 not yet valid, 10 expired, 18/19
 * self-signed, 20 issuer not found locally, 21 cannot verify the first certificate,
 * 23 revoked; any other chain failure, such as a certificate that is not meant for
 * signing, gives 24); 103 no memory; 104 signer certificate unreadable; 105 recipient
 * certificate unreadable; 107 private key object unreadable; 108 unknown digest;
 * 109 unknown cipher; 112 input unreadable or invalid length; 114 output not written;
 * 115 no usable signer; 117 no usable recipient; 122 encoding failed; 123 not DER/PEM of
 * the expected kind; 125 decryption failed (whatever the reason, no fitting key
 * included); 127 no signatures; 128 some signature not verified; 129 signer certificate
 * not found; 138 not encrypted data; 143 key not stored;
 * 144 key generation failed; 145 bad name attribute; 148 request file not given;
 * 149 request not written; 153 CRL unreadable; 159 NULL argument; 161 not started;
 * 162 not signed data; 163 signature does not match; 164 CA certificate unreadable;
 * 166 certificate unreadable; 167 unknown key algorithm; 168 carrier damaged or missing;
 * 169 wrong carrier password (or none given); 177 carrier not copied; 179 carrier not
 * created; 180 the directory already holds key objects; 184 password prompt cancelled;
 * 185 request unreadable; 191 private key undecodable; 193 carrier not erased;
 * 197 request file unreadable; 202 tokens not supported; 205 extension not present;
 * 206 index past the end of a list; 207 parameter not known; 212 internal failure;
 * 215 no private key fits (a signer, a request); 216 carrier not written.
 */
#ifndef MESPRO_H
#define MESPRO_H

#ifdef __cplusplus
extern "C" {
#endif

#define MP_EXPORT __attribute__((visibility("default")))

enum {
  MP_FORMAT_UNKNOWN = 0,
  MP_FORMAT_ASN1 = 1,
  MP_FORMAT_PEM = 3
};

/* Message types reported by GetPKCS7TypeBufferEx. */
enum {
  MP_PKCS7_OTHER = 0,
  MP_PKCS7_SIGNED = 1,
  MP_PKCS7_ENVELOPED = 2,
  MP_PKCS7_DATA = 3
};

/* Certificate verify flags; the default is MP_VERIFY_ALL, which needs a current CRL of
 * every CA of the chain: a caller without CRLs turns MP_VERIFY_CRL off. A signer's
 * certificate is looked up among those given with AddCertificate*, then AddCA*, then,
 * with MP_VERIFY_CHAIN on, among those the message carries (the chain then vouches for
 * them). With MP_VERIFY_CHAIN off (0 included) the message's own certificates are not
 * used, so a signer whose certificate was not registered gives 129; the time and
 * purpose checks apply to the signer's certificate alone and CRLs are not used. */
enum {
  MP_VERIFY_CHAIN = 1,   /* the chain must end at a CA given with AddCA/AddCAs */
  MP_VERIFY_TIME = 2,    /* every certificate must be within its validity period now */
  MP_VERIFY_CRL = 4,     /* with MP_VERIFY_CHAIN, every certificate of the chain is checked against the loaded CRLs; one whose issuer has none gives 3 (so does loading none) */
  MP_VERIFY_PURPOSE = 8, /* key usage and extended key usage must allow S/MIME signing */
  MP_VERIFY_ALL = 15
};

/* SetKeyUsage bits: bit n is the X.509 KeyUsage named bit n. */
enum {
  MP_KU_DIGITAL_SIGNATURE = 1,
  MP_KU_NON_REPUDIATION = 2,
  MP_KU_KEY_ENCIPHERMENT = 4,
  MP_KU_DATA_ENCIPHERMENT = 8,
  MP_KU_KEY_AGREEMENT = 16,
  MP_KU_KEY_CERT_SIGN = 32,
  MP_KU_CRL_SIGN = 64
};

/* SetCertificateRequestFlags bits. */
enum {
  MP_REQUEST_DER = 1,                      /* request files are DER, else PEM */
  MP_REQUEST_SUBJECT_KEY_ID = 2,           /* add a subjectKeyIdentifier extension */
  MP_REQUEST_EMAIL_IN_ALT_NAME = 4,        /* the e-mail address goes to subjectAltName, not the name */
  MP_REQUEST_BASIC_CONSTRAINTS = 8,        /* add basicConstraints CA:FALSE, critical */
  MP_REQUEST_NO_KEY_USAGE = 16,            /* leave out the key usage of SetKeyUsage */
  MP_REQUEST_NO_EXTENDED_KEY_USAGE = 32    /* leave out the AddExtendedKeyUsage list */
};

/* Parameters of MP_GetCertificateContextParam and MP_GetRequestContextParam. */
enum {
  MP_PARAM_EXTENDED_KEY_USAGE = 6, /* one OID text per call at *index, which then advances; 206 after the last */
  MP_PARAM_SUBJECT_NAME = 7        /* the subject name, DER; *index is not used */
};

/* Sources of MP_GetRequestContext. */
enum {
  MP_SOURCE_FILE = 0,
  MP_SOURCE_MEMORY = 4
};

/* Password prompts write a NUL-terminated password into buffer (size bytes) and return
 * its length, or -1 when the user cancels. */
typedef int (*MP_PASSWORD_CALLBACK)(char* buffer, int size);
/* ask_again is nonzero when a remembered password must not be used: a retry after a
 * wrong key password, or a new password being chosen. */
typedef int (*MP_KEY_PASSWORD_CALLBACK)(char* buffer, int size, int ask_again);
/* Told of a private key object (or certificate file) that could not be read; for private
 * keys a result of 1 asks the library to prompt for the key password again. */
typedef int (*MP_ERROR_CALLBACK)(int status, const char* file_name);

/* Certificate information; every field may be NULL when absent. The first eight are the
 * subject's attributes (several values of one attribute joined by ", "). */
typedef struct MP_CERTIFICATE_INFO {
  char* common_name;
  char* email_address;
  char* organization;
  char* organizational_unit;
  char* title;
  char* locality;
  char* state_or_province;
  char* country;
  char* subject;
  char* issuer;
  char* serial;
  char* not_before;
  char* not_after;
  char* public_key_algorithm;
} MP_CERTIFICATE_INFO;

/* Certificate request information: twelve texts, each NULL when absent.
 * public_key reads "Public Key Algorithm: <name>\nPublic Key: raw <hex>\nParameters: <text>\n",
 * the hex being the key value (for GOST keys the bytes inside the OCTET STRING of
 * subjectPublicKey); signature reads "Signature Algorithm: <name>\n<hex of the signature>". */
typedef struct MP_REQUEST_INFO {
  char* subject;
  char* common_name;
  char* email_address;
  char* organization;
  char* organizational_unit;
  char* title;
  char* locality;
  char* state_or_province;
  char* country;
  char* extensions;
  char* public_key;
  char* signature;
} MP_REQUEST_INFO;

/* --- Start, errors, memory --------------------------------------------------------- */
/* Starts (counted); with a carrier path, opens it (password from the PSE prompt) and stirs its random seed into the generator. */
MP_EXPORT int PKCS7Init(const char* pse_path, int reserved);
/* Ends one start; the last one forgets every key, carrier, trust list, context setting and request template. */
MP_EXPORT int PKCS7Final(void);
/* The status of the last call. */
MP_EXPORT int GetMessageProLastError(void);
/* Releases a text or block that the library returned; NULL is ignored. */
MP_EXPORT void FreeBuffer(void* buffer);

/* --- Settings -------------------------------------------------------------------- */
/* Format of messages read: 0 DER or PEM, 1 DER, 3 PEM; other values give 112. */
MP_EXPORT int SetInputFormat(int format);
/* Format of messages and signed files written: 0 or 1 DER, 3 PEM; other values give 114. */
MP_EXPORT int SetOutputFormat(int format);
/* Content cipher of EncryptBuffer: "RUS-GAMMAR" (GOST 28147-89 CFB), "AES128"/"AES-128-CBC", "AES192"/"AES-192-CBC", "AES256"/"AES-256-CBC"; else 109. */
MP_EXPORT int SetCipherAlgorithm(const char* name);
/* Digest of signatures: "SHA1", "SHA224", "SHA256", "SHA384", "SHA512", "GOST3411-2012-256", "GOST3411-2012-512" (dashes in SHA names optional), "" for the key's own; else 108. A digest the key cannot sign with yields to the key's own. */
MP_EXPORT int SetDigestAlgorithm(const char* name);
/* Algorithm of new keys: "GOST3410-2012-512-{A,B,C}-ParamSet", "GOST3410-2012-256-{A,B,C,D,XA,XB}-ParamSet", "RSA-{1024,2048,3072,4096}", "ECDSA-P{256,384,521}"; else 167. */
MP_EXPORT int SetNewKeysAlgorithm(const char* name);
/* Nonzero puts the signer's certificate into signatures made afterwards (the default); 0 leaves it out. */
MP_EXPORT int InsertCertificateToSign(int insert);

/* --- Callbacks ------------------------------------------------------------------- */
/* Prompt for a carrier password; GetKeyFileNameForPassword() names the carrier meanwhile. */
MP_EXPORT void SetPSEPasswordCallbackFun(MP_PASSWORD_CALLBACK callback);
/* Token prompts: accepted and kept for compatibility, never called (no token exists here). */
MP_EXPORT void Set_eTokenPasswordCallbackFun(MP_PASSWORD_CALLBACK callback);
MP_EXPORT void Set_ruTokenPasswordCallbackFun(MP_PASSWORD_CALLBACK callback);
MP_EXPORT void Set_PKCS11TokenPasswordCallbackFun(MP_PASSWORD_CALLBACK callback);
/* Prompt for a key object's own password (name: the key file) and for new carrier passwords (name: the carrier, ask_again 1). */
MP_EXPORT void SetKeysPasswordCallbackFun(MP_KEY_PASSWORD_CALLBACK callback);
/* Told when a private key object cannot be read; returning 1 retries with a new key password prompt (up to three tries). */
MP_EXPORT void SetPrivateKeyErrorCallbackFun(MP_ERROR_CALLBACK callback);
/* Told when a certificate or CRL file given to AddCA, AddCRL, AddCertificate, AddSigner or AddRecipient cannot be read; the result is not used. */
MP_EXPORT void SetCertificateErrorCallbackFun(MP_ERROR_CALLBACK callback);
/* During a prompt: the carrier path or key file, as the caller wrote it, that the password is for; "" otherwise. Owned by the library. */
MP_EXPORT const char* GetKeyFileNameForPassword(void);

/* --- Trust: CAs, CRLs, known certificates --------------------------------------------- */
/* Adds a trusted CA certificate from a file (164 when unreadable). */
MP_EXPORT int AddCA(const char* file);
/* Adds every certificate file of a directory as trusted CA; unreadable files are skipped, an unreadable directory gives 164. */
MP_EXPORT int AddCAs(const char* directory);
MP_EXPORT int ClearCAs(void);
/* Adds a CRL from a file (153 when unreadable). */
MP_EXPORT int AddCRL(const char* file);
/* Adds every file of a directory as a CRL. A file that is not one gives 153 (told to the certificate error handler) and none of the directory is added: it may be a damaged CRL. An unreadable directory gives 153. */
MP_EXPORT int AddCRLs(const char* directory);
MP_EXPORT int ClearCRLs(void);
/* Adds a certificate in which signers and recipients are looked up (166 when unreadable). */
MP_EXPORT int AddCertificate(const char* file);
/* Adds every certificate file of a directory; others are skipped, an unreadable directory gives 166. */
MP_EXPORT int AddCertificates(const char* directory);
/* Adds a certificate from memory, DER or PEM (186 when undecodable). */
MP_EXPORT int AddCertificateFromBuffer(const void* certificate, int length);
MP_EXPORT int ClearCertificates(void);
MP_EXPORT int GetCertificateVerifyFlags(int* flags);
/* MP_VERIFY_* bits; 0 checks the signatures' mathematics only. */
MP_EXPORT int SetCertificateVerifyFlags(int flags);

/* --- Private keys (need a start) --------------------------------------------------- */
/* Loads the carrier's keys (keys_directory NULL), or every key object in keys_directory, for signing and decryption. */
MP_EXPORT int AddPSEPrivateKeys(const char* pse_path, const char* keys_directory);
/* Loads one key object (key_file NULL: all of the carrier's); NULL passwords are asked for through the prompts. */
MP_EXPORT int AddPSEPrivateKeyEx(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password);
/* 1 when the key object (NULL: any key of the carrier) belongs to the certificate, else 0; last error 0 for a plain mismatch, positive for a failure. */
MP_EXPORT int CertAndPSEPrivateKeyMatch(const char* certificate_file, const char* pse_path, const char* key_file);
/* 1 when a key of the carrier (keys_directory NULL) or of keys_directory belongs to the certificate, else 0. */
MP_EXPORT int CertAndPSEPrivateKeysMatch(const char* certificate_file, const char* pse_path, const char* keys_directory);
/* CertAndPSEPrivateKeyMatch with the certificate and the key object in memory. */
MP_EXPORT int CertAndPSEPrivateKeyMatchBufferEx(const void* certificate, int certificate_length, const char* pse_path, const char* pse_password, const void* key_object, int key_object_length, const char* key_password);

/* --- Signing (need a start) --------------------------------------------------------- */
/* A new signing and checking context, or NULL (161 when not started). reserved: NULL. */
MP_EXPORT void* GetSignCTX(void* reserved);
MP_EXPORT void FreeSignCTX(void* context);
/* Adds a signer: source 0, certificate names its file; the private key is the loaded key that fits (215 when none). reserved is not used. */
MP_EXPORT int AddSigner(void* context, int source, const char* certificate, const void* reserved);
/* Content type OID (dotted text) of what is signed; NULL means id-data. */
MP_EXPORT int SetSignEncapsulatedContentType(void* context, const char* oid);
/* CMS SignedData over data by every signer of the context, detached when detached is nonzero, in the output format. */
MP_EXPORT int SignBufferEx(void* context, const void* data, int length, void** signature, int* signature_length, int detached);
/* Signs the file's contents (attached) into out_file, in the output format. */
MP_EXPORT int SignFile(void* context, const char* in_file, const char* out_file);

/* --- Checking ------------------------------------------------------------------------ */
/* Recognises a message in the input format: *type receives MP_PKCS7_*, *message a context for FreePKCS7CTX. 123 when not CMS. */
MP_EXPORT int GetPKCS7TypeBufferEx(const void* message, int length, int* type, void** message_context);
MP_EXPORT void FreePKCS7CTX(void* message_context);
/* Number of SignerInfos of a recognised signed message (-1 on failure). */
MP_EXPORT int GetPKCS7SignatureNumber(void* message_context);
/* Issuer of SignerInfo index as the message names it (NULL, 129, for a key identifier). reserved: 0. */
MP_EXPORT char* GetPKCS7SignatureIssuer(void* message_context, int index, int reserved);
/* Serial number (hexadecimal) of SignerInfo index as the message names it. */
MP_EXPORT char* GetPKCS7SignatureSerial(void* message_context, int index);
/* Checks every signature of a SignedData in the input format against the content (attached nonzero: the message's own, returned in *content; else data). 0 when all verified, 128 when some did not, 127 when there are none; 112 when the message carries no content and no data is given (data with length 0 is empty content). Results stay in the context. */
MP_EXPORT int CheckBufferSignEx(void* context, const void* message, int length, void** content, int* content_length, int attached, const void* data, int data_length);
/* CheckBufferSignEx without detached data. */
MP_EXPORT int CheckBufferSign(void* context, const void* message, int length, void** content, int* content_length, int attached);
/* Number of signatures the last check examined; 0 when it failed before examining any (an unreadable message). */
MP_EXPORT int GetSignatureCount(void* context);
/* Issuer of the certificate of signature index (as the message names it when the certificate was not found). */
MP_EXPORT char* GetSignatureIssuer(void* context, int index);
/* Subject of the certificate of signature index; NULL (129) when the certificate was not found. */
MP_EXPORT char* GetSignatureSubject(void* context, int index);
/* Status of signature index: 0 verified, else a chain result, 129 or 163; 206 for an index past the end. */
MP_EXPORT int GetSignatureStatus(void* context, int index);

/* --- Encryption (need a start) ------------------------------------------------------ */
/* A new encryption context, or NULL. reserved: NULL. */
MP_EXPORT void* GetCipherCTX(void* reserved);
MP_EXPORT void FreeCipherCTX(void* context);
/* Adds a recipient: source 0, certificate names its file. reserved is not used. */
MP_EXPORT int AddRecipient(void* context, int source, const char* certificate, const void* reserved);
/* CMS EnvelopedData of data for every recipient, with the cipher of SetCipherAlgorithm, in the output format. */
MP_EXPORT int EncryptBuffer(void* context, const void* data, int length, void** encrypted, int* encrypted_length);
/* Decrypts an EnvelopedData in the input format with a loaded private key. Every failure
 * to open it gives 125, whether no loaded key fits or the message is damaged, so that a
 * forged RSA encrypted key tells nothing about its padding. For the same reason a failed
 * RSA key transport goes on with a random content key: such a message may instead give 0
 * and noise (about 1 in 256 with the CBC ciphers, always with RUS-GAMMAR), so data is
 * to be authenticated after decryption, e.g. by a signature inside. GOST and ECDH
 * recipients fail plainly with 125. */
MP_EXPORT int DecryptBuffer(const void* message, int length, void** data, int* data_length);

/* --- Certificate information (no start needed) --------------------------------------- */
/* Texts of a certificate file (DER or PEM): names on one line "C=RU, O=..., CN=...", serial in hexadecimal, dates as "Mon D HH:MM:SS YYYY GMT" (read back with "%3s %d %d:%d:%d %d"). NULL with 166 when unreadable.
 * Name values are escaped as RFC 2253 does, so that different names never print alike: ',', '+', '"', '\', '<', '>', ';', a leading '#' or space and a trailing space get a backslash ("O=Bank\, CN=Petrov" is one attribute), control bytes and a zero byte become \XX, a value that is no string prints as '#' and its DER in hexadecimal. The same holds for every issuer and subject text of this library. */
MP_EXPORT char* GetCertificateIssuer(const char* file);
MP_EXPORT char* GetCertificateSubject(const char* file);
MP_EXPORT char* GetCertificateSerial(const char* file);
MP_EXPORT char* GetCertificateNotBefore(const char* file);
MP_EXPORT char* GetCertificateNotAfter(const char* file);
/* Long name of the public key algorithm, e.g. "GOST R 34.10-2012 with 512 bit modulus", "rsaEncryption". */
MP_EXPORT char* GetCertPublicKeyAlgorithm(const char* file);
/* The same texts of a certificate in memory (DER or PEM); NULL with 186 when undecodable. */
MP_EXPORT char* GetCertificateIssuerBuffer(const void* certificate, int length);
MP_EXPORT char* GetCertificateSubjectBuffer(const void* certificate, int length);
MP_EXPORT char* GetCertificateSerialBuffer(const void* certificate, int length);
MP_EXPORT char* GetCertificateNotBeforeBuffer(const void* certificate, int length);
MP_EXPORT char* GetCertificateNotAfterBuffer(const void* certificate, int length);
MP_EXPORT char* GetCertPublicKeyAlgorithmBuffer(const void* certificate, int length);
/* All texts of a certificate file in one record, released with FreeCertificateInfo. */
MP_EXPORT int GetCertificateInfoEx(const char* file, MP_CERTIFICATE_INFO** info);
MP_EXPORT void FreeCertificateInfo(MP_CERTIFICATE_INFO* info);
/* A certificate context: length 0 reads certificate as a file path; length > 0 reads those bytes as a DER or PEM certificate, or else as a file path of that length. reserved: NULL. */
MP_EXPORT void* MP_GetCertificateContext(void* reserved, const char* certificate, int length);
/* One MP_PARAM_* value of the certificate into *value (released with FreeBuffer) and *length; 205 when the certificate has no such extension. */
MP_EXPORT int MP_GetCertificateContextParam(void* context, int parameter, int* index, void** value, int* length);
MP_EXPORT void MP_FreeCertificateContext(void* context);
/* Number of attributes of a DER name (-1 with 145 when undecodable). */
MP_EXPORT int GetX509NameAttributeNumber(const void* name, int length);
/* OID (dotted text) of attribute index of a DER name. */
MP_EXPORT char* GetX509NameAttributeOID(const void* name, int length, int index);
/* Value of attribute index of a DER name; control bytes and a zero byte come as \XX, a backslash doubled. */
MP_EXPORT char* GetX509NameAttributeValue(const void* name, int length, int index);

/* --- Key carrier -------------------------------------------------------------------- */
/* Each function that writes a carrier gives its directory and keys/ mode 0700 and its files 0600 (a sticky directory such as /tmp keeps its mode). */
/* Makes a new carrier in the directory (made when missing); 180 when it holds key objects. NULL password: asked with the PSE prompt, and with flags bit 0 confirmed through the key prompt. reserved: NULL. */
MP_EXPORT int PSE_Generation(const char* pse_path, const void* reserved, const char* password, int flags);
/* Replaces the carrier objects of to_path (missing, a directory, or an empty file reserved with mkstemp) with copies of from_path's; the objects stay sealed, no password is needed. reserved: NULL. */
MP_EXPORT int PSE_Copy(const char* from_path, const void* reserved_from, const char* to_path, const void* reserved_to);
/* Overwrites every carrier object with zeros and removes it, and the directory when empty. */
MP_EXPORT int PSE_Erase(const char* pse_path);
/* Seals the master key under a new password, replacing one file by a rename, so that an interrupted change leaves a carrier the old or the new password opens; NULL old: PSE prompt; NULL new: key prompt with ask_again 1. */
MP_EXPORT int PSE_ChangePassword(const char* pse_path, const char* old_password, const char* new_password);

/* --- Keys and certificate requests ------------------------------------------------------ */
/* The name of requests: cleared, then set attribute by attribute (Windows-1251 values; 145 for a bad one). */
MP_EXPORT int ResetDistinguishedName(void);
MP_EXPORT int SetCommonName(const char* value);
MP_EXPORT int SetCountry(const char* value);
MP_EXPORT int SetStateOrProvince(const char* value);
MP_EXPORT int SetLocality(const char* value);
MP_EXPORT int SetOrganization(const char* value);
MP_EXPORT int SetOrganizationalUnit(const char* value);
MP_EXPORT int SetTitle(const char* value);
MP_EXPORT int SetEmailAddress(const char* value);
/* Any attribute by its OID (dotted text). */
MP_EXPORT int SetDistinguishedNameAttribute(const char* oid, const char* value);
/* Extensions of requests: cleared, then key usage (MP_KU_* bits) and extended key usages (OID texts). */
MP_EXPORT int ResetExtensions(void);
MP_EXPORT int SetKeyUsage(int usage, int critical);
MP_EXPORT int AddExtendedKeyUsage(const char* oid, int critical);
/* MP_REQUEST_* bits. */
MP_EXPORT int SetCertificateRequestFlags(int flags);
/* Generates a key pair with the SetNewKeysAlgorithm algorithm, seals the private key into the carrier (into key_file when given, protected also by key_password when given) and, with request_file, writes a PKCS#10 request for it. */
MP_EXPORT int NewKeysGenerationEx(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password, const char* request_file);
/* Writes a PKCS#10 request for an existing key (key_file NULL: the carrier's newest); with signer_certificate the request is enclosed in a SignedData by that certificate's key (loaded, or signing_key_file of signing_pse_path), with the certificate included when option bit 0 is set. signer_argument is not used. */
MP_EXPORT int MakePSECertificateRequestEx(const char* request_file, const char* pse_path, const char* key_file, const char* signing_pse_path, const char* signing_key_file, int option, const char* signer_certificate, const void* signer_argument);
/* Information of a request file or block (DER, PEM); 185 when it is not a request. */
MP_EXPORT int GetRequestInfo(const char* file, MP_REQUEST_INFO** info);
MP_EXPORT int GetRequestInfoBuffer(const void* request, int length, MP_REQUEST_INFO** info);
MP_EXPORT void FreeRequestInfo(MP_REQUEST_INFO* info);
/* SHA-256 of the request's DER in upper-case hexadecimal. */
MP_EXPORT char* GetRequestFingerprint(const char* file);
MP_EXPORT char* GetRequestFingerprintBuffer(const void* request, int length);
/* A request context from a file (MP_SOURCE_FILE) or memory (MP_SOURCE_MEMORY, length bytes). */
MP_EXPORT void* MP_GetRequestContext(int source, const char* request, int length);
MP_EXPORT int MP_GetRequestContextParam(void* context, int parameter, int* index, void** value, int* length);
MP_EXPORT void MP_FreeRequestContext(void* context);

#undef MP_EXPORT

#ifdef __cplusplus
}
#endif

#endif /* MESPRO_H */
