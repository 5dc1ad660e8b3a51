/*
 * Encodes and decodes the big-endian fields of the carrier files. ByteWriter appends to a string,
 * and ByteReader consumes a view from its front. Every read goes through Take, so a read past the
 * end throws kDamaged naming the file instead of touching memory beyond the bytes.
 */
#include "byte_codec.h"

#include "pse/carrier_error.h"

namespace pse {

// The most significant byte goes first: 0x1234 is written as 0x12, then 0x34.
void ByteWriter::U16(std::uint16_t value) {
  U8(static_cast<std::uint8_t>(value >> 8));
  U8(static_cast<std::uint8_t>(value));
}

void ByteWriter::U32(std::uint32_t value) {
  U16(static_cast<std::uint16_t>(value >> 16));
  U16(static_cast<std::uint16_t>(value));
}

void ByteWriter::ShortText(std::string_view text) {
  // A 16-bit length prefix holds at most 65535, so a longer text is refused before anything is
  // appended.
  if (text.size() > 0xFFFF) throw CarrierError(CarrierFailure::kWriteFailed, "a name is too long for the key carrier");
  U16(static_cast<std::uint16_t>(text.size()));
  Text(text);
}

std::string_view ByteReader::Take(std::size_t n) {
  if (n > rest_.size()) throw CarrierError(CarrierFailure::kDamaged, what_ + " is truncated");
  std::string_view taken = rest_.substr(0, n);
  rest_.remove_prefix(n);
  return taken;
}

void ByteReader::Expect(std::string_view magic) {
  // substr clamps to what is left, so a shorter rest compares unequal and throws kDamaged rather
  // than out_of_range.
  if (rest_.substr(0, magic.size()) != magic) {
    throw CarrierError(CarrierFailure::kDamaged, what_ + " is not an object of this key carrier format");
  }
  rest_.remove_prefix(magic.size());
}

std::span<const unsigned char> ByteReader::Bytes(std::size_t n) {
  std::string_view taken = Take(n);
  return {reinterpret_cast<const unsigned char*>(taken.data()), taken.size()};
}

std::uint8_t ByteReader::U8() { return static_cast<std::uint8_t>(Take(1)[0]); }

std::uint16_t ByteReader::U16() {
  // The high byte is read into its own variable first, because within one expression the order of
  // two U8 calls would be unspecified; bytes 0x01 0x02 give 0x0102.
  std::uint16_t high = U8();
  return static_cast<std::uint16_t>((high << 8) | U8());
}

std::uint32_t ByteReader::U32() {
  std::uint32_t high = U16();
  return (high << 16) | U16();
}

std::string ByteReader::ShortText() {
  // A garbled length up to 65535 is checked by Take against the bytes left, so it reads as
  // truncation.
  std::uint16_t size = U16();
  return std::string(Take(size));
}

void ByteReader::ExpectEnd() const {
  if (!rest_.empty()) throw CarrierError(CarrierFailure::kDamaged, what_ + " has trailing bytes");
}

}  // namespace pse
