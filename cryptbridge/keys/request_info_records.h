// The request information records the provider hands out: a pointer is such
// a record only while it is kept here, so a stray or released pointer is
// refused without being read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cryptbridge {

// A new zeroed record of size bytes whose first field, the tag, is set; null without memory.
void* NewKeptRecord(std::size_t size, std::int32_t tag);

// True when record is kept with that tag; it is no longer kept then, and the caller releases it.
bool TakeBackRecord(const void* record, std::int32_t tag);

}  // namespace cryptbridge
