#include "verification.h"

namespace sslpro {

void ApplyVerifyFlags(X509_VERIFY_PARAM* parameters, const SslContext& context) {
  unsigned long set = 0;
  unsigned long clear = 0;
  ((context.verify_flags & SPRO_VERIFY_TIME) != 0 ? clear : set) |= X509_V_FLAG_NO_CHECK_TIME;
  // A revoked CA is as bad as a revoked peer, so the check covers the whole chain.
  bool crls = (context.verify_flags & SPRO_VERIFY_CRL) != 0;
  (crls ? set : clear) |= X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;
  X509_VERIFY_PARAM_clear_flags(parameters, clear);
  X509_VERIFY_PARAM_set_flags(parameters, set);
}

}  // namespace sslpro
