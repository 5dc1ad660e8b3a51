// The ENGINE interface is deprecated in OpenSSL 3.0 but is the only one that gives
// GOST signatures to CMS and TLS there; this file alone uses it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "pse/gost_engine.h"

#include <openssl/engine.h>
#include <openssl/err.h>

#include <mutex>

namespace pse {
namespace {

bool LoadGostEngine() {
  ENGINE_load_builtin_engines();
  ENGINE* engine = ENGINE_by_id("gost");
  if (engine == nullptr) {
    ERR_clear_error();
    return false;
  }
  // The engine stays initialised and registered until the process ends: keys and
  // contexts made with it may live as long as the process.
  bool ready = ENGINE_init(engine) == 1 && ENGINE_set_default(engine, ENGINE_METHOD_ALL) == 1;
  ENGINE_free(engine);
  ERR_clear_error();
  return ready;
}

}  // namespace

bool EnsureGostEngine() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = LoadGostEngine(); });
  return loaded;
}

}  // namespace pse
