/* sslpro.dll: a TLS 1.2/1.3 secure channel over memory buffers, with certificates,
 * CRLs, private keys and key carriers (PSE), on OpenSSL 3 with the GOST engine.
 *
 * Conventions
 * - Functions return nonzero (or a non-NULL object) on success and 0 (or NULL) on
 *   failure; then SPRO_HaveError() is nonzero and SPRO_GetErrorString() tells why.
 *   The pending error is kept per thread and stays until SPRO_ClearError() or the next
 *   failure. SPRO_Ssl{Handshake,Read,Write} return the SPRO_RESULT_* values instead.
 * - Objects made by a ...New function are released by the matching ...Free function;
 *   NULL and objects already released are ignored there and refused elsewhere.
 * - Every ...New function needs SPRO_Init first.
 * - Texts returned by the library are released with SPRO_FreeString; they are in the
 *   SPRO_SetOutputEncoding encoding.
 * - Paths may use '/' or '\'. Token carrier paths ("etoken:\" and the like) are refused:
 *   no token exists on this system.
 * - A connection may be driven from several threads when the caller serialises the calls
 *   on it; different connections are independent.
 * - Peers are held to what their role needs: a client takes only a server certificate fit
 *   for a TLS server, whatever SPRO_SslCtxSetCertExtensionsUsage says; with SPRO_VERIFY_CRL
 *   (on by default) every certificate of the chain needs a current CRL of its issuer among
 *   the added ones, so a context without CRLs refuses every peer; renegotiation is refused.
 */
#ifndef SSLPRO_H
#define SSLPRO_H

#ifdef __cplusplus
extern "C" {
#endif

#define SPRO_EXPORT __attribute__((visibility("default")))

typedef struct SPRO_CERT SPRO_CERT;
typedef struct SPRO_CRL SPRO_CRL;
typedef struct SPRO_PSE SPRO_PSE;
typedef struct SPRO_PRIVATE_KEY SPRO_PRIVATE_KEY;
typedef struct SPRO_SSL_CTX SPRO_SSL_CTX;
typedef struct SPRO_SSL SPRO_SSL;

/* Writes a NUL-terminated password into buffer (size bytes) and returns its length, or -1
 * (0 for a key carrier) to give up. rwflag is 0 for a password being asked to read;
 * user_data is what the registration passed. */
typedef int (*SPRO_PASSWORD_CALLBACK)(char* buffer, int size, int rwflag, void* user_data);

enum { SPRO_ENCODING_UTF8 = 0, SPRO_ENCODING_WINDOWS_1251 = 1 };

/* Text forms of the SPRO_CertGet... functions. Both escape name values as RFC 2253 does,
 * so that different names never print alike: ',', '+', '"', '\', '<', '>', ';', a leading
 * '#' or space and a trailing space get a backslash, control bytes and a zero byte become
 * \XX, a value that is no string prints as '#' and its DER in hexadecimal. */
enum {
  SPRO_TEXT_RFC2253 = 0, /* "CN=...,O=...,C=RU", decimal serial, "YYYYMMDDHHMMSSZ" */
  SPRO_TEXT_DISPLAY = 1  /* "C=RU, O=..., CN=...", hexadecimal serial, "Mon D HH:MM:SS YYYY GMT" */
};

enum { SPRO_SERVER = 0, SPRO_CLIENT = 1 };

/* SPRO_SslCtxSetAuthMode: what a server asks of its clients. */
enum { SPRO_AUTH_NONE = 0, SPRO_AUTH_REQUEST = 1, SPRO_AUTH_REQUIRE = 2 };

/* SPRO_SslCtxSetVerifyFlags bits; the default is all three. */
enum {
  /* Every certificate of the chain, the CAs' included, is checked against the added CRLs; one whose
   * issuer has no current CRL among them fails ("unable to get certificate CRL"), so a context with
   * this bit and no CRL verifies nothing. */
  SPRO_VERIFY_CRL = 0x0008,
  SPRO_VERIFY_TIME = 0x0800,     /* certificates must be within their validity periods */
  SPRO_VERIFY_CRL_CHAIN = 0x1000 /* accepted; SPRO_VERIFY_CRL alone checks the CA certificates too */
};

/* Results of SPRO_SslHandshake, SPRO_SslRead and SPRO_SslWrite. */
enum {
  SPRO_RESULT_DONE = 0,        /* handshake complete / data produced (or none pending) / record written */
  SPRO_RESULT_FAILED = 1,      /* see SPRO_GetErrorString; a fatal alert may be reported */
  SPRO_RESULT_NEED_INPUT = 2,  /* all input consumed, more is needed from the peer */
  SPRO_RESULT_OUTPUT = 3,      /* out holds bytes for the peer; call again (with no input) for the rest */
  SPRO_RESULT_CLOSED = 4       /* the peer closed the connection (close_notify) */
};

/* --- Library ------------------------------------------------------------------------ */
/* Makes the library ready (loads the GOST engine when present); 1 when ready. reserved: NULL. */
SPRO_EXPORT int SPRO_Init(void* reserved);
/* Ends what SPRO_Init began; objects still alive keep working until freed. */
SPRO_EXPORT int SPRO_Close(void* reserved);
/* Encoding of the texts returned afterwards: SPRO_ENCODING_UTF8 (the default) or SPRO_ENCODING_WINDOWS_1251. */
SPRO_EXPORT int SPRO_SetOutputEncoding(int encoding);
/* Nonzero when a failure of this thread is pending. */
SPRO_EXPORT int SPRO_HaveError(void);
/* The pending failure's text (release with SPRO_FreeString), or NULL when none is pending. */
SPRO_EXPORT char* SPRO_GetErrorString(void);
SPRO_EXPORT void SPRO_FreeString(char* text);
SPRO_EXPORT void SPRO_ClearError(void);
/* Token prompt: accepted and kept for compatibility, never called (no token exists here). reserved: NULL. */
SPRO_EXPORT int SPRO_SetTokenPasswordCallback(void* reserved, SPRO_PASSWORD_CALLBACK callback);
/* Nonzero when the random generator was seeded from a key carrier by SPRO_RandInit. reserved: NULL. */
SPRO_EXPORT int SPRO_RandInited(void* reserved);
/* Stirs the carrier's seed file (rand.opq) into the random generator and replaces it; needs the path, not the password. */
SPRO_EXPORT int SPRO_RandInit(SPRO_PSE* pse);

/* --- Certificates and CRLs -------------------------------------------------------- */
SPRO_EXPORT SPRO_CERT* SPRO_CertNew(void* reserved);
SPRO_EXPORT void SPRO_CertFree(SPRO_CERT* certificate);
/* The file SPRO_CertRead reads. */
SPRO_EXPORT int SPRO_CertSetPath(SPRO_CERT* certificate, const char* path);
/* Reads the certificate (DER or PEM) from its path; 0 for a file that is not a certificate. */
SPRO_EXPORT int SPRO_CertRead(SPRO_CERT* certificate);
/* Texts of a read certificate in the SPRO_TEXT_* form; NULL when the certificate is not read. */
SPRO_EXPORT char* SPRO_CertGetSerialNumber(SPRO_CERT* certificate, int form);
SPRO_EXPORT char* SPRO_CertGetSubject(SPRO_CERT* certificate, int form);
SPRO_EXPORT char* SPRO_CertGetIssuer(SPRO_CERT* certificate, int form);
SPRO_EXPORT char* SPRO_CertGetNotBefore(SPRO_CERT* certificate, int form);
SPRO_EXPORT char* SPRO_CertGetNotAfter(SPRO_CERT* certificate, int form);
/* Verifies the certificate's chain with the context's CAs, CRLs and verify flags; 1 when it holds. */
SPRO_EXPORT int SPRO_CertVerify(SPRO_SSL_CTX* context, SPRO_CERT* certificate);
/* What the last SPRO_CertVerify of the certificate found ("ok" when it held), or NULL before any. */
SPRO_EXPORT char* SPRO_CertVerifyResults(SPRO_CERT* certificate);
/* 1 when the read private key belongs to the read certificate. */
SPRO_EXPORT int SPRO_CertPrivateKeyPair(SPRO_CERT* certificate, SPRO_PRIVATE_KEY* key);
SPRO_EXPORT SPRO_CRL* SPRO_CRLNew(void* reserved);
SPRO_EXPORT void SPRO_CRLFree(SPRO_CRL* crl);
SPRO_EXPORT int SPRO_CRLSetPath(SPRO_CRL* crl, const char* path);
/* Reads the CRL (DER or PEM) from its path; 0 for a file that is not a CRL. */
SPRO_EXPORT int SPRO_CRLRead(SPRO_CRL* crl);

/* --- Key carriers and private keys ----------------------------------------------------- */
SPRO_EXPORT SPRO_PSE* SPRO_PSENew(void* reserved);
SPRO_EXPORT void SPRO_PSEFree(SPRO_PSE* pse);
SPRO_EXPORT int SPRO_PSESetPath(SPRO_PSE* pse, const char* path);
/* The carrier password (length bytes); kept zeroed-on-release until the carrier is read. */
SPRO_EXPORT int SPRO_PSESetPasswd(SPRO_PSE* pse, const char* password, int length);
/* Prompt for the carrier password when none was set; user_data is handed back to it. */
SPRO_EXPORT int SPRO_PSESetPasswdCallback(SPRO_PSE* pse, SPRO_PASSWORD_CALLBACK callback, void* user_data);
/* Opens the carrier with the password (set, or asked for); the password is then forgotten. */
SPRO_EXPORT int SPRO_PSERead(SPRO_PSE* pse);
SPRO_EXPORT SPRO_PRIVATE_KEY* SPRO_PrivateKeyNew(void* reserved);
SPRO_EXPORT void SPRO_PrivateKeyFree(SPRO_PRIVATE_KEY* key);
/* The read carrier whose master key opens the key object. */
SPRO_EXPORT int SPRO_PrivateKeySetPSE(SPRO_PRIVATE_KEY* key, SPRO_PSE* pse);
/* Prompt for a key object's own password, when it has one; user_data is handed back to it. */
SPRO_EXPORT int SPRO_PrivateKeySetPasswdCallback(SPRO_PRIVATE_KEY* key, SPRO_PASSWORD_CALLBACK callback, void* user_data);
SPRO_EXPORT int SPRO_PrivateKeySetPath(SPRO_PRIVATE_KEY* key, const char* path);
/* Opens the key object at the path with the carrier. */
SPRO_EXPORT int SPRO_PrivateKeyRead(SPRO_PRIVATE_KEY* key);

/* --- Contexts -------------------------------------------------------------------------- */
/* A new TLS context for a SPRO_SERVER or SPRO_CLIENT; TLS 1.2 and 1.3, peers verified. Neither side
 * renegotiates: a TLS 1.2 peer's request is answered with a no_renegotiation warning alert, which
 * SPRO_SslRead reports and the next SPRO_SslWrite (with no input, if need be) hands out for the peer. */
SPRO_EXPORT SPRO_SSL_CTX* SPRO_SslCtxNew(int side);
SPRO_EXPORT void SPRO_SslCtxFree(SPRO_SSL_CTX* context);
/* SPRO_AUTH_* for the client certificates a server asks for; a client ignores it. */
SPRO_EXPORT int SPRO_SslCtxSetAuthMode(SPRO_SSL_CTX* context, int mode);
/* Nonzero (-1: all) checks the peer certificate's key usage and extended key usage for its TLS role; 0 does not.
 * A client checks the server's certificate whatever the value: it must be fit for a TLS server (no extended
 * key usage, or serverAuth among them; no key usage, or one that allows a TLS key). */
SPRO_EXPORT int SPRO_SslCtxSetCertExtensionsUsage(SPRO_SSL_CTX* context, int usage);
/* Which cipher suites may be used: GOST ones (TLS 1.2), standard ones (TLS 1.2 and 1.3); at least one. */
SPRO_EXPORT int SPRO_SslCtxSetCipherSuites(SPRO_SSL_CTX* context, int gost, int standard);
/* SPRO_VERIFY_* bits for the peer's certificate chain; other bits are ignored. */
SPRO_EXPORT int SPRO_SslCtxSetVerifyFlags(SPRO_SSL_CTX* context, int flags);
/* A CA certificate that peers' chains may end at. */
SPRO_EXPORT int SPRO_SslCtxAddTrustedCA(SPRO_SSL_CTX* context, SPRO_CERT* certificate);
/* An intermediate CA certificate, sent with our own certificate to complete its chain. */
SPRO_EXPORT int SPRO_SslCtxAddUntrustedCA(SPRO_SSL_CTX* context, SPRO_CERT* certificate);
SPRO_EXPORT int SPRO_SslCtxAddCRL(SPRO_SSL_CTX* context, SPRO_CRL* crl);
/* Our certificate and its private key; a GOST key limits the context to TLS 1.2, where OpenSSL 3.0 has GOST suites. */
SPRO_EXPORT int SPRO_SslCtxAddCertPrivateKey(SPRO_SSL_CTX* context, SPRO_CERT* certificate, SPRO_PRIVATE_KEY* key);

/* --- Connections ---------------------------------------------------------------------- */
/* A connection of the context; it keeps what it needs of the context. */
SPRO_EXPORT SPRO_SSL* SPRO_SslNew(SPRO_SSL_CTX* context);
SPRO_EXPORT void SPRO_SslFree(SPRO_SSL* connection);
/* Feeds in (the peer's bytes) and runs the handshake; *out_len: in, out's size, out, bytes for the peer; *alert: the last alert seen in this call ((level << 8) | description), or 0. */
SPRO_EXPORT int SPRO_SslHandshake(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len, int* alert);
/* Feeds in (records from the peer) and puts the plaintext into out (*out_len as above); plaintext that does not fit waits for the next call. */
SPRO_EXPORT int SPRO_SslRead(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len, int* alert);
/* Turns in into records for the peer, put into out (*out_len as above); SPRO_RESULT_OUTPUT asks for another call with no input. */
SPRO_EXPORT int SPRO_SslWrite(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len);
/* Nonzero when an alert value of SPRO_SslHandshake/SPRO_SslRead is fatal. */
SPRO_EXPORT int SPRO_SslIsAlertFatal(int alert);
/* The peer's certificate after a handshake, as a new object for SPRO_CertFree; NULL when it sent none. */
SPRO_EXPORT SPRO_CERT* SPRO_SslGetPeerCertificate(SPRO_SSL* connection);
/* Removes the connection's session from its context's cache, so that it is not resumed. */
SPRO_EXPORT int SPRO_SslSessionRemove(SPRO_SSL* connection);

#undef SPRO_EXPORT

#ifdef __cplusplus
}
#endif

#endif /* SSLPRO_H */
