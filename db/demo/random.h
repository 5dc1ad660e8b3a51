// Pseudo-random numbers of our own (splitmix64): the standard library's
// distributions may differ between library versions, and the same seed must
// give the same journal everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n); the modulo bias is far below anything a demo can show.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

  // Uniform in [low, high].
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 1));
  }

  // True in `perMille` cases of a thousand.
  bool Chance(int perMille) { return Below(1000) < static_cast<std::uint64_t>(perMille); }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

  std::string Bytes(std::size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(Next() & 0xFF);
    return out;
  }

 private:
  std::uint64_t state_;
};

}  // namespace demo
