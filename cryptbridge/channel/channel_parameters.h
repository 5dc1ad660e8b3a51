// Where a channel context takes its key carrier, trust material, certificate
// and passwords from: the settings file, a ChannelParams record, or the record
// a callback hands back.
#pragma once

#include <string>

#include "cryptbridge/contexts/context_parameters.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

struct ChannelParameters {
  std::string psePath;
  std::string trustedCaDirectory;
  std::string untrustedCaDirectory;
  std::string crlDirectory;
  std::string certificateFile;
  std::string keyFile;
  std::string trustedCaFile;
  std::string untrustedCaFile;
  std::string crlFile;
  std::string psePassword;

  ChannelParameters() = default;
  ChannelParameters(const ChannelParameters&) = delete;
  ChannelParameters& operator=(const ChannelParameters&) = delete;
  // Passwords leave memory with the parameters.
  ~ChannelParameters();
};

// Reads the parameters by the initialization kind; false with the message (in
// the context's language) in err.
bool ReadChannelParameters(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, ChannelParameters& parameters);

// Paths as SSL-PRO is given them: absolute unless they name a token, the key
// carrier's with its closing separator.
void MakeChannelPathsAbsolute(ChannelParameters& parameters, std::string_view baseDirectory);

}  // namespace cryptbridge
