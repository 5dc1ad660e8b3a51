#include "cryptbridge/frame/vendor_libraries.h"

#include <mutex>
#include <utility>

#include "compat/module.h"
#include "compat/paths.h"
#include "cryptbridge/frame/kept_objects.h"

namespace cryptbridge {
namespace {

template <typename Entry>
struct Substitute;

// The substitutes keep the exact type of the entry they stand for, so that a
// call through the table is the same call whether or not the library is there.
template <typename Result, typename... Arguments>
struct Substitute<Result (*)(Arguments...)> {
  template <bool libraryMissing, const char* library>
  static Result Throw(Arguments...) {
    throw VendorMissing{libraryMissing, library};
  }
};

template <const char* library, typename Entry>
void BindEntry(Entry& entry, const compat::Module& module, const char* name) {
  if (!module) {
    entry = &Substitute<Entry>::template Throw<true, library>;
    return;
  }
  void* address = module.Symbol(name);
  entry = address != nullptr ? reinterpret_cast<Entry>(address) : &Substitute<Entry>::template Throw<false, library>;
}

template <const char* library, typename Entries>
void BindAll(Entries& entries, const compat::Module& module);

#define CRYPTBRIDGE_BIND_ENTRY(name) BindEntry<library>(entries.name, module, #name);
template <>
void BindAll<kMessageProFile>(MessageProEntries& entries, const compat::Module& module) {
  constexpr const char* library = kMessageProFile;
  CRYPTBRIDGE_MESSAGE_PRO_ENTRIES(CRYPTBRIDGE_BIND_ENTRY)
}
template <>
void BindAll<kSslProFile>(SslProEntries& entries, const compat::Module& module) {
  constexpr const char* library = kSslProFile;
  CRYPTBRIDGE_SSL_PRO_ENTRIES(CRYPTBRIDGE_BIND_ENTRY)
}
#undef CRYPTBRIDGE_BIND_ENTRY

// A library is loaded once and kept as long as the module: the tables point
// into it, and callers may still hold its objects.
template <const char* library>
const compat::Module& LoadedOnce() {
  static const compat::Module& module = KeptUntilUnload<compat::Module>(
      compat::Module::Load(compat::CombinePath(compat::GetProgramDir(), library), nullptr));
  return module;
}

template <const char* library, typename Entries>
Entries& Table() {
  static Entries& entries = []() -> Entries& {
    auto& table = KeptUntilUnload<Entries>();
    BindAll<library>(table, compat::Module{});
    return table;
  }();
  return entries;
}

std::mutex bindingMutex;

// Message-PRO started and ended once, as soon as it is first bound: the
// library, and OpenSSL under it, set up their process-wide state now and so
// register their clean-up at exit now, during the provider's initialization.
// A dispatcher registers the provider's uninitialization for exit only after
// that, so that at exit the provider ends its starts before the library's
// state and OpenSSL are torn down, not after.
void SetUpMessageProOnce(const MessageProEntries& mp) {
  static bool setUp = false;
  if (std::exchange(setUp, true)) return;
  try {
    if (mp.PKCS7Init(nullptr, 0) == 0) mp.PKCS7Final();
  } catch (const VendorMissing&) {
    // Reported by the operations that need the library.
  }
}

}  // namespace

std::string VendorMissing::Message() const {
  return winsupport::FormatText(libraryMissing ? "Library %s is not found." : "Function from library %s is not found.",
                                library);
}

const MessageProEntries& MessagePro() { return Table<kMessageProFile, MessageProEntries>(); }
const SslProEntries& SslPro() { return Table<kSslProFile, SslProEntries>(); }

void BindVendorLibraries() {
  std::lock_guard lock(bindingMutex);
  BindAll<kMessageProFile>(Table<kMessageProFile, MessageProEntries>(), LoadedOnce<kMessageProFile>());
  SetUpMessageProOnce(MessagePro());
  BindAll<kSslProFile>(Table<kSslProFile, SslProEntries>(), LoadedOnce<kSslProFile>());
}

}  // namespace cryptbridge
