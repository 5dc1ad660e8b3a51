// The fake provider's operations: trivial but real work, so that what a client
// gets back through the dispatcher can be checked.
//   sign      the data followed by an 8-byte keyed digest
//   check     the digest verified; the signer is "CN=Fake Signer"
//   encrypt   the data XORed with the key (decrypt is the same)
//   handshake client: -> HELLO, <- WELCOME, -> FINISHED; the server answers in turn
// Contexts are kept in a set of live contexts, never trusted blindly.
// Context usage: 1 sign, 2 check, 3 handshake server, 4 handshake client.
// initMode kRefuseInit makes CPAPI_InitializeLib fail.
// With FAKE_PROVIDER_FAIL set to "<function>" or "<function>=<text>", key
// creation and certificate installation of that name fail, with the text as
// the error (none when empty). A certificate file that does not exist fails too.
// With FAKE_PROVIDER_RECORD naming a file, each CPAPI_UninitializeLib appends a
// line to it: whether the module's static objects were still alive, and what
// they held.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "cipherhub/interface/provider_api.h"
#include "fake_provider.h"

namespace {

using fake::WriteError;

// The initMode that CPAPI_InitializeLib refuses; it succeeds with any other mode.
constexpr std::int32_t kRefuseInit = 99;
// Mixed into each digest ahead of the data and cycled over the data by Xor; with its 17
// characters, data byte 17 meets the first key character again.
constexpr std::string_view kKey = "fake provider key";
// The width of the 64-bit hash that Digest copies out, so a signed message is its data plus 8
// bytes.
constexpr std::size_t kDigestSize = 8;

// The contextUsage values CPAPI_NewCryptoContext accepts; the handshake takes anything from
// kServer up as a channel context.
enum ContextUsage : std::uint32_t { kSign = 1, kCheck = 2, kServer = 3, kClient = 4 };
// A client passes through kWaitWelcome, a server through kWaitFinished, and both end at kDone.
enum class Step { kStart, kWaitWelcome, kWaitFinished, kDone };

// Allocated by CPAPI_NewCryptoContext and handed out as the opaque context; each use first looks
// its address up in liveContexts.
struct Context {
  // CPAPI_HandShake refuses the context when it is called with any other provider handle.
  CpdProviderHandle provider;
  std::uint32_t usage;
  Step step = Step::kStart;
  std::map<std::uint32_t, std::int32_t> params;
};

// Guards liveContexts, callCounts and the last* records; verifyMode and lastError are atomics and
// are used without it.
std::mutex stateMutex;
std::set<Context*> liveContexts;
std::map<std::string, int> callCounts;
std::string lastSettingsFile;
void* lastParentWindow = nullptr;
std::int32_t lastKeyStorageKind = 0;
std::string lastCertificateFile;
std::atomic<std::int32_t> verifyMode{0};
// Set only by Fail and reported by CPAPI_GetErrorCode; successful calls leave it as it was.
std::atomic<std::int32_t> lastError{0};

// True from when the static objects above are made until the first of them
// is destroyed: the witness, made after them, is destroyed before them. A
// plain flag, so that it can still be read then.
bool staticsAlive = false;
struct StaticsWitness {
  StaticsWitness() { staticsAlive = true; }
  ~StaticsWitness() { staticsAlive = false; }
} staticsWitness;

// Checks staticsAlive before locking, because stateMutex and the records may already be destroyed
// when the module is uninitialized late.
void RecordUninitialize() {
  const char* path = std::getenv("FAKE_PROVIDER_RECORD");
  if (path == nullptr) return;
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path, "a"), &std::fclose);
  if (!file) return;
  if (!staticsAlive) {
    std::fputs("uninitialized after the static objects were destroyed\n", file.get());
    return;
  }
  std::lock_guard lock(stateMutex);
  // operator[] inserts a zero count when initialization never ran, so the line then reads 0
  // time(s).
  std::fprintf(file.get(), "uninitialized with its state intact: initialized %d time(s), settings %s\n",
               callCounts["CPAPI_InitializeLib"], lastSettingsFile.c_str());
}

void Count(const char* function) {
  std::lock_guard lock(stateMutex);
  ++callCounts[function];
}

void RecordSettings(const char* settingsFile, void* parentWindow) {
  std::lock_guard lock(stateMutex);
  // A null settings file is stored as the text (null), so FakeProvider_LastSettingsFile has a
  // string to return.
  lastSettingsFile = settingsFile != nullptr ? settingsFile : "(null)";
  lastParentWindow = parentWindow;
}

// Each failure path goes through here: it sets the code CPAPI_GetErrorCode reports, fills the
// caller's error text and returns result, 0 unless a status value is wanted.
std::int32_t Fail(char* err, std::int32_t errLen, const char* text, std::int32_t result = 0) {
  lastError = 17;
  WriteError(err, errLen, text);
  return result;
}

// The error text FAKE_PROVIDER_FAIL asks the function to fail with, if it asks.
std::optional<std::string> RequestedFailure(std::string_view function) {
  const char* request = std::getenv("FAKE_PROVIDER_FAIL");
  if (request == nullptr) return std::nullopt;
  const std::string_view wanted(request);
  // With function CPAPI_GenerateNewKey: exactly that name gives "CPAPI_GenerateNewKey refused",
  // CPAPI_GenerateNewKey=disk full gives "disk full", a bare = gives an empty text, and
  // CPAPI_GenerateNewKeyX matches nothing because the next character is not =.
  if (!wanted.starts_with(function)) return std::nullopt;
  if (wanted.size() == function.size()) return std::string(function) + " refused";
  if (wanted[function.size()] != '=') return std::nullopt;
  return std::string(wanted.substr(function.size() + 1));
}

// The context, while it is live; the lock is held for the caller's use of it.
class LiveContext {
 public:
  // The lock is taken before the lookup and held until destruction, so the context cannot be freed
  // while in use; a pointer not in the set yields an empty LiveContext and is never dereferenced.
  explicit LiveContext(CpdCryptoContext context) : lock_(stateMutex) {
    auto found = liveContexts.find(static_cast<Context*>(context));
    context_ = found == liveContexts.end() ? nullptr : *found;
  }
  // Only meaningful when the object tests true.
  Context* operator->() const { return context_; }
  Context& operator*() const { return *context_; }
  explicit operator bool() const { return context_ != nullptr; }

 private:
  // Declared before context_ so it is constructed first; stateMutex is not recursive, so Count and
  // RecordSettings cannot be called while one of these lives.
  std::lock_guard<std::mutex> lock_;
  Context* context_;
};

// A 64-bit FNV-1a hash over the key and then the data; the 8 bytes are copied out of the integer
// in host byte order.
std::string Digest(std::string_view data) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::string_view part : {kKey, data}) {
    for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
  }
  return std::string(reinterpret_cast<const char*>(&hash), kDigestSize);
}

// A null pointer gives an empty view whatever the length.
std::string_view Bytes(const void* data, std::uint32_t length) {
  return data != nullptr ? std::string_view(static_cast<const char*>(data), length) : std::string_view();
}

// The result goes into the caller's block when it is big enough, or into a
// block of this provider's heap when the caller gave none.
bool PutResult(std::string_view bytes, void** result, std::int32_t* resultLength, char* err, std::int32_t errLen) {
  // Example: 3 bytes to sign give 11 result bytes; with a 10-byte caller block *resultLength
  // becomes 11 and the call fails, and with a null *result the 11 bytes go into a new 12-byte
  // block.
  if (result == nullptr || resultLength == nullptr) return Fail(err, errLen, "No result buffer");
  const auto needed = static_cast<std::int32_t>(bytes.size());
  // The block comes from malloc, matching the std::free in CPAPI_FreeMemory; the extra byte keeps
  // an empty result from asking for zero bytes.
  if (*result == nullptr) {
    *result = std::malloc(bytes.size() + 1);
  } else if (*resultLength < needed) {
    *resultLength = needed;
    return Fail(err, errLen, "Result buffer too small");
  }
  std::memcpy(*result, bytes.data(), bytes.size());
  *resultLength = needed;
  return true;
}

// Input shorter than 8 bytes is invalid; otherwise the last 8 bytes must equal the digest of all
// before them, so a changed byte or a cut tail fails.
bool SignatureValid(std::string_view signedData) {
  return signedData.size() >= kDigestSize &&
         Digest(signedData.substr(0, signedData.size() - kDigestSize)) == signedData.substr(signedData.size() - kDigestSize);
}

// Applying it twice gives the data back, and the output is as long as the input.
std::string Xor(std::string_view data) {
  std::string out(data);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ kKey[i % kKey.size()]);
  return out;
}

// snprintf cuts the text at 1023 characters and always ends the field with a NUL.
void CopyField(char (&field)[1024], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

// One step of the scripted handshake: what the context answers to what came in.
std::int32_t HandShakeStep(Context& context, std::string_view incoming, std::string& reply) {
  // An empty input asks for more and a wrong one fails, both leaving the step where it was; a
  // right one advances and answers, with done when there is nothing to send.
  auto expect = [&](std::string_view wanted, std::string_view answer, Step next) {
    if (incoming.empty()) return static_cast<std::int32_t>(kCpdStatusNeedInput);
    if (incoming != wanted) return static_cast<std::int32_t>(kCpdStatusFailed);
    context.step = next;
    reply = answer;
    return static_cast<std::int32_t>(answer.empty() ? kCpdStatusDone : kCpdStatusReplyReady);
  };
  switch (context.step) {
    case Step::kStart:
      // Client trace: start sends HELLO without reading the input, then WELCOME gets FINISHED and
      // kDone. Server trace: HELLO gets WELCOME, then FINISHED gets no reply and done.
      if (context.usage == kServer) return expect("HELLO", "WELCOME", Step::kWaitFinished);
      context.step = Step::kWaitWelcome;
      reply = "HELLO";
      return kCpdStatusReplyReady;
    case Step::kWaitWelcome:
      return expect("WELCOME", "FINISHED", Step::kDone);
    case Step::kWaitFinished:
      return expect("FINISHED", "", Step::kDone);
    // Calls after the end keep reporting done.
    case Step::kDone:
      return kCpdStatusDone;
  }
  // Reached only for a step value outside the enumeration.
  return kCpdStatusFailed;
}

}  // namespace

extern "C" {

// A name never called gives 0 without adding a map entry.
int FakeProvider_CallCount(const char* function) {
  std::lock_guard lock(stateMutex);
  auto found = callCounts.find(function);
  return found == callCounts.end() ? 0 : found->second;
}

const char* FakeProvider_LastSettingsFile() {
  std::lock_guard lock(stateMutex);
  // The pointer refers into lastSettingsFile and lasts only until the settings are recorded again.
  return lastSettingsFile.c_str();
}

void* FakeProvider_LastParentWindow() {
  std::lock_guard lock(stateMutex);
  return lastParentWindow;
}

std::int32_t FakeProvider_LastKeyStorageKind() {
  std::lock_guard lock(stateMutex);
  return lastKeyStorageKind;
}

const char* FakeProvider_LastCertificateFile() {
  std::lock_guard lock(stateMutex);
  return lastCertificateFile.c_str();
}

// The call is counted and recorded before deciding, so a refused initialization still shows in the
// count and the settings file.
std::int32_t CPAPI_InitializeLib(std::uint16_t, std::uint16_t, std::uint16_t, void* parentWindow,
                                 std::int32_t initMode, void*, void*, const char* settingsFile, void*, std::int32_t,
                                 void*, void*, char* err, std::int32_t errLen) {
  Count("CPAPI_InitializeLib");
  RecordSettings(settingsFile, parentWindow);
  if (initMode == kRefuseInit) return Fail(err, errLen, "Initialization refused");
  return 1;
}

// The record is written first, so that it is there even when touching state
// that is already gone brings the process down.
void CPAPI_UninitializeLib(void*, std::uint32_t, void*, void*) {
  RecordUninitialize();
  Count("CPAPI_UninitializeLib");
}

std::int32_t CPAPI_ConfigCryptoProvider(void* parentWindow, const char* settingsFile, void*, void*, void*, void*,
                                        char*, std::int32_t) {
  Count("CPAPI_ConfigCryptoProvider");
  RecordSettings(settingsFile, parentWindow);
  return 7;
}

std::int32_t CPAPI_GetProviderParam(std::uint32_t paramId, void* value, std::int32_t* size, char* err,
                                    std::int32_t errLen) {
  // Only the language parameter is answered, and only when both the value and size pointers are
  // given.
  if (paramId != kCpdParamLanguage || value == nullptr || size == nullptr) {
    return Fail(err, errLen, "Provider parameter not supported");
  }
  // Taken through GivenLanguage under the identity half's mutex; it holds what
  // CPAPI_SetProviderParam last stored.
  const LanguageInfo language = fake::GivenLanguage();
  std::memcpy(value, &language, sizeof language);
  *size = sizeof language;
  return 1;
}

void* CPAPI_AllocMemory(std::uint32_t size, void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  Count("CPAPI_AllocMemory");
  return std::malloc(size);
}

void* CPAPI_ReallocMemory(void* block, std::uint32_t size, void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return std::realloc(block, size);
}

void CPAPI_FreeMemory(void* block, void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  // A null block is counted under its own name, so a test can tell freeing nothing from freeing a
  // block.
  Count(block == nullptr ? "CPAPI_FreeMemory(null)" : "CPAPI_FreeMemory");
  std::free(block);
}

CpdCryptoContext CPAPI_NewCryptoContext(CpdProviderHandle provider, std::uint32_t contextUsage, std::uint16_t,
                                        std::uint16_t, std::uint16_t, void*, std::int32_t, void*, void*,
                                        const char* settingsFile, void*, std::int32_t, void*, void*, char* err,
                                        std::int32_t errLen) {
  // Stores a null parent window, overwriting what an earlier call recorded.
  RecordSettings(settingsFile, nullptr);
  // Usage 0 or 5 and above is refused before anything is allocated.
  if (contextUsage < kSign || contextUsage > kClient) {
    Fail(err, errLen, "Unknown context usage");
    return nullptr;
  }
  // Allocated before taking the lock; only the insertion is done under it.
  auto* context = new Context{provider, contextUsage, Step::kStart, {}};
  std::lock_guard lock(stateMutex);
  liveContexts.insert(context);
  return context;
}

std::int32_t CPAPI_FreeCryptoContext(CpdCryptoContext context, void*, std::uint32_t, void*, void*, char* err,
                                     std::int32_t errLen) {
  Count(context == nullptr ? "CPAPI_FreeCryptoContext(null)" : "CPAPI_FreeCryptoContext");
  std::lock_guard lock(stateMutex);
  auto* known = static_cast<Context*>(context);
  // erase gives 0 for a pointer not in the set, so a second free of one context, or a foreign
  // pointer, fails instead of deleting again.
  if (liveContexts.erase(known) == 0) return Fail(err, errLen, "Unknown crypto context");
  delete known;
  return 1;
}

std::int32_t CPAPI_SetContextParam(CpdCryptoContext context, std::uint32_t paramId, void* value, void*, void*,
                                   char* err, std::int32_t errLen) {
  LiveContext live(context);
  if (!live) return Fail(err, errLen, "Unknown crypto context");
  // Stores the pointer value itself, cut to 32 bits, not what it points to.
  live->params[paramId] = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(value));
  return 1;
}

std::int32_t CPAPI_GetContextParam(CpdCryptoContext context, std::uint32_t paramId, void*, void*, char* err,
                                   std::int32_t errLen) {
  LiveContext live(context);
  // An unknown context gives -1; a parameter never set reads 0, and operator[] adds it to the map.
  if (!live) return Fail(err, errLen, "Unknown crypto context", -1);
  return live->params[paramId];
}

std::int32_t CPAPI_SetCertificateVerifyMode(std::int32_t mode, char*, std::int32_t) {
  // One mode shared by all contexts, kept in an atomic so no lock is needed.
  verifyMode = mode;
  return 1;
}

std::int32_t CPAPI_GetCertificateVerifyMode(std::int32_t* mode, char*, std::int32_t) {
  if (mode != nullptr) *mode = verifyMode;
  return 1;
}

std::int32_t CPAPI_GenerateNewKey(CpdProviderHandle, std::uint16_t, std::uint16_t, std::uint16_t, void* parentWindow,
                                  std::int32_t, std::int32_t, void*, void*, void*, const char* settingsFile, void*,
                                  std::int32_t, void*, void*, char* err, std::int32_t errLen) {
  Count("CPAPI_GenerateNewKey");
  // Recorded before the failure check, so a test sees the settings of a refused call too.
  RecordSettings(settingsFile, parentWindow);
  if (auto failure = RequestedFailure("CPAPI_GenerateNewKey")) return Fail(err, errLen, failure->c_str());
  return 1;
}

std::int32_t CPAPI_InstallCertificate(CpdProviderHandle, std::uint16_t, std::uint16_t, std::uint16_t,
                                      void* parentWindow, void*, std::int32_t* keyStorageKind, std::uint16_t,
                                      char* certificateFile, std::int32_t certificateFileSize, void*, std::int32_t,
                                      void*, void*, char* err, std::int32_t errLen) {
  Count("CPAPI_InstallCertificate");
  // Stops at the first NUL or after certificateFileSize characters, whichever comes first.
  const std::string file =
      certificateFile != nullptr ? std::string(certificateFile, strnlen(certificateFile, certificateFileSize)) : "";
  {
    // Recorded before any failure is decided, so a test can check the arguments of a refused
    // installation.
    std::lock_guard lock(stateMutex);
    lastParentWindow = parentWindow;
    lastKeyStorageKind = keyStorageKind != nullptr ? *keyStorageKind : 0;
    lastCertificateFile = file;
  }
  if (auto failure = RequestedFailure("CPAPI_InstallCertificate")) return Fail(err, errLen, failure->c_str());
  std::error_code error;
  // The error_code form does not throw, and an error while checking counts as not found; an empty
  // name skips the check.
  if (!file.empty() && !std::filesystem::exists(file, error)) return Fail(err, errLen, "Certificate file not found");
  return 1;
}

std::int32_t CPAPI_ReloadCertificates(void*, void*, void**, std::int32_t*, char*, std::int32_t) {
  Count("CPAPI_ReloadCertificates");
  return 1;
}

std::int32_t CPAPI_GetErrorCode(void) { return lastError; }

// The error information functions answer with what they were given, so that
// a test sees its arguments arrive.
std::intptr_t CPAPI_GetErrorDescription(void*, std::uint32_t code) { return 1000 + code; }
std::intptr_t CPAPI_GetErrorInfo(void*, std::uint32_t code) { return 2000 + code; }
std::intptr_t CPAPI_GetErrorParam(void*, void*, std::uint32_t code) { return 3000 + code; }

std::int32_t CPAPI_SignData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                            std::int32_t* resultLength, void*, std::int32_t, void*, void*, char* err,
                            std::int32_t errLen) {
  {
    LiveContext live(context);
    // The scope releases the lock before the result is built and copied.
    if (!live || live->usage != kSign) return Fail(err, errLen, "Not a signing context");
  }
  const std::string_view bytes = Bytes(data, length);
  return PutResult(std::string(bytes) + Digest(bytes), result, resultLength, err, errLen) ? 1 : 0;
}

std::int32_t CPAPI_IsDataSigned(CpdCryptoContext, const void* data, std::uint32_t length, void*, std::int32_t,
                                void*, void*, char*, std::int32_t) {
  // The context is not looked at; the answer depends only on the bytes.
  return SignatureValid(Bytes(data, length)) ? 1 : 0;
}

std::int32_t CPAPI_CheckData(CpdCryptoContext context, const void* signedData, std::uint32_t length, void** content,
                             std::int32_t* contentLength, SignerInfo* signer, std::int32_t signerSize, void*, void*,
                             char* err, std::int32_t errLen) {
  {
    LiveContext live(context);
    if (!live || live->usage != kCheck) return Fail(err, errLen, "Not a checking context");
  }
  const std::string_view bytes = Bytes(signedData, length);
  if (!SignatureValid(bytes)) return Fail(err, errLen, "Signature is invalid");
  // The signer is filled only when the caller's record is large enough and carries the expected
  // tag; otherwise it is left as given.
  if (signer != nullptr && signerSize >= static_cast<std::int32_t>(sizeof(SignerInfo)) &&
      signer->tag == kSignerInfoTag) {
    CopyField(signer->issuer, "CN=Fake CA");
    CopyField(signer->subject, "CN=Fake Signer");
    CopyField(signer->serial, "0B");
  }
  if (content != nullptr && contentLength != nullptr) {
    *content = nullptr;
    // Clearing *content makes PutResult allocate a new block; the content is the signed data
    // without its trailing 8 bytes.
    PutResult(bytes.substr(0, bytes.size() - kDigestSize), content, contentLength, err, errLen);
  }
  return 1;
}

std::int32_t CPAPI_Random(void* buffer, std::uint32_t size, void*, std::uint32_t, void*, void*, char* err,
                          std::int32_t errLen) {
  if (buffer == nullptr) return Fail(err, errLen, "No buffer");
  // Each byte takes the low 8 bits of one draw; a size of 0 writes nothing and still succeeds.
  std::random_device device;
  for (std::uint32_t i = 0; i < size; ++i) static_cast<unsigned char*>(buffer)[i] = static_cast<unsigned char>(device());
  return 1;
}

std::int32_t CPAPI_EnCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void*, std::int32_t, void*, void*, char* err,
                               std::int32_t errLen) {
  // The temporary LiveContext holds the lock only for this check, and the usage is not checked, so
  // any live context can encrypt.
  if (!LiveContext(context)) return Fail(err, errLen, "Unknown crypto context", kCpdStatusFailed);
  return PutResult(Xor(Bytes(data, length)), result, resultLength, err, errLen) ? kCpdStatusDone : kCpdStatusFailed;
}

std::int32_t CPAPI_DeCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void* opaque1, std::int32_t opaque2, void* opaque3,
                               void* opaque4, char* err, std::int32_t errLen) {
  // Decryption is the same XOR, so it passes every argument on to encryption.
  return CPAPI_EnCryptData(context, data, length, result, resultLength, opaque1, opaque2, opaque3, opaque4, err,
                           errLen);
}

std::int32_t CPAPI_HandShake(CpdProviderHandle provider, CpdCryptoContext context, void*, const void* incoming,
                             std::int32_t incomingLength, void** reply, std::int32_t* replyLength, void*, std::int32_t,
                             void*, void*, char* err, std::int32_t errLen) {
  std::string answer;
  std::int32_t status;
  {
    LiveContext live(context);
    // kSign and kCheck contexts are not channel contexts.
    if (!live || live->usage < kServer) return Fail(err, errLen, "Not a channel context", kCpdStatusFailed);
    if (live->provider != provider) return Fail(err, errLen, "Context of another registration", kCpdStatusFailed);
    // The step runs under the lock, so two calls on one context cannot advance it at once.
    status = HandShakeStep(*live, Bytes(incoming, static_cast<std::uint32_t>(incomingLength)), answer);
  }
  // A failed step always gets this text; need-input and done return without a reply.
  if (status == kCpdStatusFailed) return Fail(err, errLen, "Unexpected handshake message", kCpdStatusFailed);
  // *reply is cleared first so the reply always goes into a new block from this provider's heap.
  if (status == kCpdStatusReplyReady) {
    *reply = nullptr;
    PutResult(answer, reply, replyLength, err, errLen);
  }
  return status;
}

std::int32_t CPAPI_SetKeyHandler(std::uint32_t, CpdHandlerFunction handler, void*, std::uint32_t, void*, void*,
                                 char* err, std::int32_t errLen) {
  // Only a null handler is refused; the handler is neither stored nor called.
  if (handler == nullptr) return Fail(err, errLen, "Wrong key handler function address was set");
  return 1;
}

}  // extern "C"
