// Ids of the provider's message table (error texts, prompts, captions and
// file filters) and of its string table (Message-PRO statuses).
//
// The English and the Russian text of a code take the same arguments in the
// same order: %ld takes a long, %d an int, %u an unsigned int, %s a
// Windows-1251 text.
#pragma once

#include <cstdint>

namespace cryptbridge {

// Caption of the provider's error boxes.
inline constexpr std::uint32_t kMsgError = 0xC00003E8;

// Provider frame: initialization, callbacks, key handlers, parameters.
inline constexpr std::uint32_t kMsgWrongInitParameters = 0xC00003EC;
inline constexpr std::uint32_t kMsgWrongCallbackAddress = 0xC00003ED;
inline constexpr std::uint32_t kMsgWrongCallbackOutputParameters = 0xC00003EE;
inline constexpr std::uint32_t kMsgWrongCryptoContextInfo = 0xC00003EF;
inline constexpr std::uint32_t kMsgKeyValidatorAbsent = 0xC00003F1;
inline constexpr std::uint32_t kMsgWrongKeyValidatorAddress = 0xC00003F2;
inline constexpr std::uint32_t kMsgWrongKeyHandlerAddress = 0xC00003F5;
inline constexpr std::uint32_t kMsgKeyHandlerTypeNotSupported = 0xC00003F6;    // %ld type
inline constexpr std::uint32_t kMsgContextInitModeNotSupported = 0xC00003F7;   // %ld mode
inline constexpr std::uint32_t kMsgContextUsageModeNotSupported = 0xC00003F8;  // %ld mode
inline constexpr std::uint32_t kMsgParameterNotSupported = 0xC00003F9;         // %ld parameter id
inline constexpr std::uint32_t kMsgWrongCipherContextParameters = 0xC0000402;
inline constexpr std::uint32_t kMsgParameterNotReadable = 0xC0000403;  // %u parameter id

// Settings, files and contexts.
inline constexpr std::uint32_t kMsgKeyCarrierPathUndefined = 0xC0000404;
inline constexpr std::uint32_t kMsgCipherCertificateFileUndefined = 0xC0000405;
inline constexpr std::uint32_t kMsgFileContentNotReadable = 0xC0000407;  // %s file
inline constexpr std::uint32_t kMsgCryptoContextNotInitialized = 0xC0000408;
inline constexpr std::uint32_t kMsgMemoryAllocation = 0xC0000409;
inline constexpr std::uint32_t kMsgKeyCarrierDirectoryNotSet = 0xC000040F;
inline constexpr std::uint32_t kMsgCipherCertificateFileNotSet = 0xC0000411;
inline constexpr std::uint32_t kMsgCrlFileNotSet = 0xC0000412;
inline constexpr std::uint32_t kMsgSignContextNotCreated = 0xC0000414;
inline constexpr std::uint32_t kMsgCertificateNotMatchingKeyFile = 0xC0000415;        // %s certificate, %s key file
inline constexpr std::uint32_t kMsgCertificateNotMatchingKeysDirectory = 0xC0000416;  // %s certificate, %s directory
inline constexpr std::uint32_t kMsgCertificateNotMatchingKeyCarrier = 0xC0000417;     // %s certificate, %s carrier

// Signatures and their checks.
inline constexpr std::uint32_t kMsgWrongSenderInformation = 0xC0000418;
inline constexpr std::uint32_t kMsgWrongInputFormat = 0xC0000419;
inline constexpr std::uint32_t kMsgInputNotSigned = 0xC000041A;
inline constexpr std::uint32_t kMsgSignedMessageContextNotMade = 0xC000041B;
inline constexpr std::uint32_t kMsgSignatureVerificationError = 0xC000041C;  // %s diagnostics
inline constexpr std::uint32_t kMsgNoSignatureVerified = 0xC000041D;         // %ld found, %s diagnostics
inline constexpr std::uint32_t kMsgUserSignatureNotFound = 0xC000041E;
inline constexpr std::uint32_t kMsgVerificationContextNotCreated = 0xC0000420;
inline constexpr std::uint32_t kMsgContextNotForSigning = 0xC0000421;
inline constexpr std::uint32_t kMsgOutputFormatNotSet = 0xC0000422;
inline constexpr std::uint32_t kMsgSignatureVerificationContextNotCreated = 0xC0000423;
inline constexpr std::uint32_t kMsgFileSizeUnknown = 0xC0000424;           // %s file
inline constexpr std::uint32_t kMsgFileNotOpened = 0xC0000425;             // %s file
inline constexpr std::uint32_t kMsgFileMemoryNotAllocated = 0xC0000426;    // %s file
inline constexpr std::uint32_t kMsgFileNotRead = 0xC0000427;               // %s file
inline constexpr std::uint32_t kMsgSignedFileContextNotMade = 0xC0000428;  // %s file
// The sender's signature, by certificate serial number or by subject name and
// the issuer: %s serial or name, %s issuer, and as the codes say a count and diagnostics.
inline constexpr std::uint32_t kMsgSignatureBySerialFound = 0xC0000429;            // %s, %s, %s diagnostics
inline constexpr std::uint32_t kMsgSignaturesBySerialNotVerified = 0xC000042A;     // %d found, %s, %s, %s
inline constexpr std::uint32_t kMsgSignatureBySerialNotFound = 0xC000042B;         // %s, %s
inline constexpr std::uint32_t kMsgSignatureByNameFound = 0xC000042C;              // %s, %s, %s diagnostics
inline constexpr std::uint32_t kMsgSignaturesByNameNotVerified = 0xC000042D;       // %d found, %s, %s, %s
inline constexpr std::uint32_t kMsgSignatureByNameNotFound = 0xC000042E;           // %s, %s
inline constexpr std::uint32_t kMsgSignatureByDirectoryFound = 0xC000042F;         // %s directory, %s diagnostics
inline constexpr std::uint32_t kMsgSignaturesByDirectoryNotVerified = 0xC0000430;  // %d found, %s directory, %s

// Trust material and keys.
inline constexpr std::uint32_t kMsgTrustedCaDirectoryUndefined = 0xC0000438;
inline constexpr std::uint32_t kMsgSubordinateCaDirectoryUndefined = 0xC0000439;
inline constexpr std::uint32_t kMsgKeyCarrierContextNotCreated = 0xC000043A;
inline constexpr std::uint32_t kMsgSecretKeyContextNotCreated = 0xC000043C;
inline constexpr std::uint32_t kMsgCaCertificateContextNotCreated = 0xC000043D;
inline constexpr std::uint32_t kMsgCaCertificatesNotAdded = 0xC000043E;  // %s directory
inline constexpr std::uint32_t kMsgCrlContextNotCreated = 0xC000043F;
inline constexpr std::uint32_t kMsgCrlsNotAdded = 0xC000044D;                      // %s directory
inline constexpr std::uint32_t kMsgKeyGenerationModeNotSupported = 0xC000044E;     // %ld mode
inline constexpr std::uint32_t kMsgParameterRequestModeNotSupported = 0xC0000450;  // %ld mode
inline constexpr std::uint32_t kMsgUserNameNotSet = 0xC0000451;
inline constexpr std::uint32_t kMsgUserEmailNotSet = 0xC0000452;
inline constexpr std::uint32_t kMsgRequestFileNameNotSet = 0xC0000453;
inline constexpr std::uint32_t kMsgRequestInMemoryNotSupported = 0xC0000454;
inline constexpr std::uint32_t kMsgKeyCarrierCorrupted = 0xC000046D;  // %s carrier; only the Russian text shows it

// Settings dialogs: folder and file choices, validation, writing.
inline constexpr std::uint32_t kMsgSelectKeyCarrierDirectory = 0xC000040A;
inline constexpr std::uint32_t kMsgSelectCipherCertificateFile = 0xC000040D;
inline constexpr std::uint32_t kMsgSelectTrustedCaDirectory = 0xC0000440;
inline constexpr std::uint32_t kMsgSelectSubordinateCaDirectory = 0xC0000441;
inline constexpr std::uint32_t kMsgSelectCrlDirectory = 0xC0000442;
inline constexpr std::uint32_t kMsgSelectSecretKeyFile = 0xC0000443;
inline constexpr std::uint32_t kMsgCertificateFileFilter = 0xC0000455;
inline constexpr std::uint32_t kMsgDirectoryNotExist = 0xC0000456;  // %s directory
inline constexpr std::uint32_t kMsgFileNotExist = 0xC0000457;       // %s file
inline constexpr std::uint32_t kMsgKeyFileFilter = 0xC0000458;
inline constexpr std::uint32_t kMsgCipherKeyFileNotSet = 0xC0000459;
inline constexpr std::uint32_t kMsgDataNotWritten = 0xC000045A;  // %s file
inline constexpr std::uint32_t kMsgFileReadOnlyOrInUse = 0xC000045B;
inline constexpr std::uint32_t kMsgCrlDirectoryNotSet = 0xC000046F;

// Password prompts and the error boxes of Message-PRO.
inline constexpr std::uint32_t kMsgEnterKeyFilePassword = 0xC000045C;  // %s key file
inline constexpr std::uint32_t kMsgEnterKeyCarrierPassword = 0xC000045D;
inline constexpr std::uint32_t kMsgSecretKeyReadingCaption = 0xC000045E;  // %s key file
inline constexpr std::uint32_t kMsgErrorTryAgain = 0xC000045F;            // %ld status, %s status text
inline constexpr std::uint32_t kMsgLoadingFileCaption = 0xC0000460;       // %s file
inline constexpr std::uint32_t kMsgEnterSecretKeyPassword = 0xC0000461;
inline constexpr std::uint32_t kMsgEnterETokenPassword = 0xC0000463;
inline constexpr std::uint32_t kMsgEnterRuTokenPassword = 0xC0000480;
inline constexpr std::uint32_t kMsgEnterPkcs11TokenPassword = 0xC0000481;
inline constexpr std::uint32_t kMsgEnterTokenPassword = 0xC0000482;
inline constexpr std::uint32_t kMsgPasswordChangeInProgress = 0xC0000483;
inline constexpr std::uint32_t kMsgPossiblyWrongPassword = 0xC0000484;

// Certificates: the key search, validity and the configured files.
inline constexpr std::uint32_t kMsgSecretKeyNotFoundForCertificate = 0xC0000462;  // %s carrier, %s certificate
inline constexpr std::uint32_t kMsgCertificateExpiresSoon = 0xC0000464;           // %ld days
inline constexpr std::uint32_t kMsgCertificateNotYetValid = 0xC0000465;
inline constexpr std::uint32_t kMsgCertificateExpired = 0xC000046E;
inline constexpr std::uint32_t kMsgSignCertificateNotFound = 0xC0000467;          // %s file, %s directory
inline constexpr std::uint32_t kMsgSignCertificateDirectoryMissing = 0xC0000468;  // %s file, %s directory
inline constexpr std::uint32_t kMsgSignCertificateNameNotSet = 0xC0000469;
inline constexpr std::uint32_t kMsgCipherCertificateNotFound = 0xC000046A;          // %s file, %s directory
inline constexpr std::uint32_t kMsgCipherCertificateDirectoryMissing = 0xC000046B;  // %s file, %s directory
inline constexpr std::uint32_t kMsgCipherCertificateNameNotSet = 0xC000046C;

// A Message-PRO status n has its text in the string table under id n.
// After this one the text gains kMsgPossiblyWrongPassword.
inline constexpr std::uint32_t kStatusKeyCarrierInitFailed = 169;

}  // namespace cryptbridge
