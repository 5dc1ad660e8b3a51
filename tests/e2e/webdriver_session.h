// Headless Chromium driven through chromedriver's WebDriver interface on 127.0.0.1:
// a fresh profile, no network services of the browser's own, and every wait bounded.
// chromedriver and the browser run in a process group of their own that timeout(1)
// ends after a few minutes even when the test process dies first.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace e2e {

class BrowserSession {
 public:
  // Throws std::runtime_error when chromedriver or the browser does not come up in time.
  BrowserSession(int windowWidth, int windowHeight);
  ~BrowserSession();
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  void Open(const std::string& url);
  // Elements are WebDriver element references. An empty `within` searches the whole page.
  std::vector<std::string> FindAll(const std::string& css, const std::string& within = "");
  // Throws when nothing matches.
  std::string Find(const std::string& css, const std::string& within = "");
  std::string Text(const std::string& element);
  bool Displayed(const std::string& element);
  void Click(const std::string& element);
  // The visible part of the page as PNG bytes.
  std::string ScreenshotPng();

 private:
  // One WebDriver command; its "value", or std::runtime_error with the driver's error.
  nlohmann::json Command(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr);
  std::string SessionPath(const std::string& rest) const { return "/session/" + session_ + rest; }
  void StartDriver();
  void WaitForDriver();
  void StopDriver();

  testsupport::TempDir dir_;  // the browser profile and chromedriver's log
  int port_ = 0;
  pid_t driver_ = -1;
  std::string session_;
};

}  // namespace e2e
