// `openssl s_server` or `s_client` running beside a test: bounded by timeout(1),
// and ended when the object goes, whatever happened in the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace sslpro_test {

class BackgroundOpenSsl {
 public:
  explicit BackgroundOpenSsl(const std::vector<std::string>& arguments);
  ~BackgroundOpenSsl();
  BackgroundOpenSsl(const BackgroundOpenSsl&) = delete;
  BackgroundOpenSsl& operator=(const BackgroundOpenSsl&) = delete;

  // Reads its output until the text has appeared; false when it ended (or went
  // silent for half a minute) first.
  bool WaitForOutput(std::string_view text);
  void WriteInput(std::string_view text);
  void CloseInput();
  // Waits for its end and returns everything it wrote.
  std::string FinishOutput();

  const std::string& output() const { return output_; }

 private:
  bool ReadMore();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  std::string output_;
};

}  // namespace sslpro_test
