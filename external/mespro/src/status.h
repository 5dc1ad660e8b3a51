// The numbered statuses of the library (the list in mespro.h says what each means).
#pragma once

namespace mespro {

namespace status {
inline constexpr int kOk = 0;
// ChainStatus passes OpenSSL verify results 2 to 23 through unchanged and maps every other verify
// failure to this value, so CheckCertificate returns 0 or 2 to 24.
inline constexpr int kChainOther = 24;
inline constexpr int kNoMemory = 103;
inline constexpr int kSignerCertificateUnreadable = 104;
inline constexpr int kRecipientCertificateUnreadable = 105;
inline constexpr int kKeyObjectUnreadable = 107;
inline constexpr int kUnknownDigest = 108;
inline constexpr int kUnknownCipher = 109;
// Also used for data too long for an int length, and in the tests for a negative length, null data
// or an unknown input format.
inline constexpr int kInputUnreadable = 112;
inline constexpr int kOutputNotWritten = 114;
inline constexpr int kNoSigner = 115;
inline constexpr int kNoRecipient = 117;
inline constexpr int kEncodingFailed = 122;
// Raised when iconv cannot convert UTF-8 to Windows-1251 at all, because unmappable characters
// alone become '?'.
inline constexpr int kDecodingFailed = 123;
inline constexpr int kDecryptionFailed = 125;
inline constexpr int kNoSignatures = 127;
inline constexpr int kUnverifiedSignatures = 128;
inline constexpr int kSignerCertificateNotFound = 129;
inline constexpr int kNotEncrypted = 138;
inline constexpr int kKeyNotStored = 143;
inline constexpr int kKeyGenerationFailed = 144;
// Windows1251ToUtf8 throws this too, so a bad byte in a name value gives the same status as a bad
// attribute.
inline constexpr int kBadNameAttribute = 145;
inline constexpr int kRequestFileNotGiven = 148;
inline constexpr int kRequestNotWritten = 149;
inline constexpr int kCrlUnreadable = 153;
inline constexpr int kNullArgument = 159;
// RequireStarted throws this while StartCount is zero.
inline constexpr int kNotStarted = 161;
inline constexpr int kNotSigned = 162;
inline constexpr int kSignatureMismatch = 163;
inline constexpr int kCaCertificateUnreadable = 164;
inline constexpr int kCertificateUnreadable = 166;
inline constexpr int kUnknownKeyAlgorithm = 167;
inline constexpr int kCarrierDamaged = 168;
inline constexpr int kWrongCarrierPassword = 169;
inline constexpr int kCarrierNotCopied = 177;
inline constexpr int kCarrierNotCreated = 179;
inline constexpr int kCarrierHoldsKeys = 180;
inline constexpr int kPromptCancelled = 184;
inline constexpr int kRequestUnreadable = 185;
inline constexpr int kCertificateUndecodable = 186;
inline constexpr int kPrivateKeyUndecodable = 191;
inline constexpr int kCarrierNotErased = 193;
inline constexpr int kRequestFileUnreadable = 197;
inline constexpr int kTokensNotSupported = 202;
inline constexpr int kExtensionNotPresent = 205;
// Shown in the tests for a signature index when the context holds no signatures.
inline constexpr int kIndexPastEnd = 206;
inline constexpr int kParameterUnknown = 207;
inline constexpr int kInternal = 212;
inline constexpr int kNoFittingKey = 215;
inline constexpr int kCarrierNotWritten = 216;
}  // namespace status

// Thrown inside the library and turned into the status at the exported boundary.
struct Failure {
  // The status code the exported function returns or records, such as one of the constants above
  // or a chain status.
  int status;
};

// Never returns, so callers write a bare if (...) Fail(...) and the code after it can rely on the
// condition having failed.
[[noreturn]] inline void Fail(int code) { throw Failure{code}; }

}  // namespace mespro
