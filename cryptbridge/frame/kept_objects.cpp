#include "cryptbridge/frame/kept_objects.h"

#include <mutex>
#include <vector>

namespace cryptbridge {
namespace {

// std::mutex has no destructor work to do, so it is safe at any time of exit.
std::mutex releasesMutex;
std::vector<std::function<void()>>* releases = nullptr;

}  // namespace

void ReleaseAtUnload(std::function<void()> release) {
  std::lock_guard lock(releasesMutex);
  if (releases == nullptr) releases = new std::vector<std::function<void()>>;
  releases->push_back(std::move(release));
}

void ReleaseKeptObjects() {
  std::lock_guard lock(releasesMutex);
  if (releases == nullptr) return;
  for (auto release = releases->rbegin(); release != releases->rend(); ++release) (*release)();
  delete std::exchange(releases, nullptr);
}

}  // namespace cryptbridge
