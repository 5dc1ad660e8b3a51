// An `openssl s_server` presenting certificates made with the openssl command line,
// as someone holding a key that our CA certified would present them, and our client,
// made as the provider makes it, connecting to it on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "background_openssl.h"
#include "endpoint.h"
#include "socket_io.h"
#include "temp_dir.h"

namespace sslpro_test {

class HostileServer : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new P-256 key and its certificate from `issuer`; `extensions` are lines of an
  // `openssl x509 -extfile` file ("" for none).
  testpki::Credentials IssueWithCommandLine(const testpki::Credentials& issuer, const std::string& name, long serial,
                                            const std::string& extensions);

  // s_server presenting the credentials, with more options; true once it listens.
  bool StartServer(const testpki::Credentials& credentials, const std::vector<std::string>& options = {});

  // Connects a client of the setup to the server and runs the handshake; true when it
  // completed, else error() tells why.
  bool Handshake(const EndpointSetup& setup);

  // A client trusting our CA, with the CRL files, verify flags and extension usage given.
  EndpointSetup Client(std::vector<std::string> crls, int verify_flags = EndpointSetup{}.verify_flags,
                       std::optional<int> extensions_usage = {}) const;

  const std::string& error() const { return error_; }

  testsupport::TempDir temp_;
  testpki::Credentials ca_;
  std::string ca_crl_;  // current, revoking nothing
  std::unique_ptr<BackgroundOpenSsl> server_;
  Socket socket_;
  std::unique_ptr<Endpoint> client_;

 private:
  int port_ = 0;
  std::string error_;
};

}  // namespace sslpro_test
