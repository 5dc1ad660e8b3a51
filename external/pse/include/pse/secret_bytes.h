// Memory for passwords and keys: overwritten with zeros before it is given back,
// including the old block each time the vector grows.
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace pse {

template <class T>
struct CleansingAllocator {
  using value_type = T;

  CleansingAllocator() = default;
  template <class U>
  CleansingAllocator(const CleansingAllocator<U>&) {}

  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    OPENSSL_cleanse(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }

  template <class U>
  bool operator==(const CleansingAllocator<U>&) const {
    return true;
  }
};

// A vector has no small-buffer storage, so every byte passes through the allocator
// (a std::string would keep short passwords inside itself, out of reach).
using SecretBytes = std::vector<unsigned char, CleansingAllocator<unsigned char>>;

inline SecretBytes SecretFromText(std::string_view text) { return SecretBytes(text.begin(), text.end()); }

}  // namespace pse
