// Big-endian fields of the carrier's binary files. Reading past the end, or a
// field that exceeds its bound, is damage, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pse {

class ByteWriter {
 public:
  void Bytes(std::span<const unsigned char> bytes) { out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
  void Text(std::string_view text) { out_.append(text); }
  void U8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  // A length-prefixed text of at most 65535 bytes.
  void ShortText(std::string_view text);
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

class ByteReader {
 public:
  // what names the file in the messages of the damage errors thrown.
  ByteReader(std::string_view bytes, std::string what) : rest_(bytes), what_(std::move(what)) {}

  // Throws kDamaged unless the next bytes are exactly magic.
  void Expect(std::string_view magic);
  std::span<const unsigned char> Bytes(std::size_t n);
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::string ShortText();
  std::size_t remaining() const { return rest_.size(); }
  // The bytes read so far form the header that later bytes are bound to.
  std::string_view Consumed(std::string_view whole) const { return whole.substr(0, whole.size() - rest_.size()); }
  // Throws kDamaged when bytes are left over.
  void ExpectEnd() const;

 private:
  std::string_view Take(std::size_t n);

  std::string_view rest_;
  std::string what_;
};

}  // namespace pse
