// Memory for keys and values: overwritten with zeros before it is given back,
// including the old block each time the vector grows.
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace pwvault {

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
  bool operator==(const CleansingAllocator<U>&) const { return true; }
};

// A vector has no small-buffer storage, so every byte passes through the allocator.
using SecretBytes = std::vector<unsigned char, CleansingAllocator<unsigned char>>;

}  // namespace pwvault
