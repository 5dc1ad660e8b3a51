/*
 * Tells code from other addresses by walking every loaded object's program headers through
 * dl_iterate_phdr, looking for an executable PT_LOAD segment that contains the address.
 */
#include "cryptbridge/frame/code_address.h"

#include <link.h>

#include <cstdint>

namespace cryptbridge {
namespace {

int InExecutableSegment(dl_phdr_info* object, std::size_t, void* address) {
  const auto wanted = *static_cast<const std::uintptr_t*>(address);
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
    // Testing wanted - start < p_memsz after wanted >= start avoids computing start + p_memsz,
    // which could overflow.
    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 && wanted >= start &&
        wanted - start < segment.p_memsz) {
      // A nonzero return stops dl_iterate_phdr, which returns that value to IsCodeAddress.
      return 1;
    }
  }
  return 0;
}

}  // namespace

bool IsCodeAddress(const void* address) {
  auto wanted = reinterpret_cast<std::uintptr_t>(address);
  return address != nullptr && dl_iterate_phdr(&InExecutableSegment, &wanted) != 0;
}

}  // namespace cryptbridge
