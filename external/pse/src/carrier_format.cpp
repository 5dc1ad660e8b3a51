/*
 * Encodes and decodes the byte layouts of the carrier's files: the password derivation cost in
 * kek.opq, the master key record in mk.db3, the plaintext of the key index, and the headers of key
 * objects. Writing goes through ByteWriter and reading through ByteReader, each reader named after
 * the object it parses so that its errors name that object. The master key header and the key
 * object header are produced by the same code that builds the associated data, so the bytes a
 * record is sealed with are the bytes written before its sealed part.
 */
#include "carrier_format.h"

#include <algorithm>

#include "byte_codec.h"
#include "pse/carrier_error.h"

namespace pse {
namespace {

constexpr std::string_view kKekMagic = "TRKEK002";
constexpr std::string_view kMasterKeyMagic = "TRMK0002";
constexpr std::string_view kKeyObjectMagic = "TRKEY002";
// The only derivation DecodeKekFile accepts; any other value is reported as damage.
constexpr std::uint8_t kScryptKdf = 1;
// Bit 0 of a key object's flags. DecodeKeyObject rejects a byte with any other bit set, so flags 0
// and 1 pass and flags 3 fails.
constexpr std::uint8_t kOwnPasswordFlag = 1;
// Length of a SHA-256 digest, read back as a fixed-size field in the index and in key objects.
constexpr std::size_t kDigestSize = 32;

// No salt: kek.opq stores only log2 N, r and p, and the salt lives in mk.db3.
void WriteParameters(ByteWriter& out, const ScryptCost& cost) {
  out.U8(cost.log2_n);
  out.U32(cost.r);
  out.U32(cost.p);
}

// With the salt, for a key object's own password, whose salt is kept in that object's header.
void WriteCost(ByteWriter& out, const ScryptCost& cost) {
  WriteParameters(out, cost);
  out.Bytes(cost.salt);
}

// Leaves the salt at its default; callers that need one set it afterwards, as ReadCost does here
// and key_carrier does from mk.db3.
ScryptCost ReadParameters(ByteReader& in) {
  ScryptCost cost;
  cost.log2_n = in.U8();
  cost.r = in.U32();
  cost.p = in.U32();
  return cost;
}

template <std::size_t N>
void ReadArray(ByteReader& in, std::array<unsigned char, N>& array) {
  auto bytes = in.Bytes(N);
  std::copy(bytes.begin(), bytes.end(), array.begin());
}

ScryptCost ReadCost(ByteReader& in) {
  ScryptCost cost = ReadParameters(in);
  ReadArray(in, cost.salt);
  return cost;
}

// Shared by EncodeMasterKeyFile and MasterKeyAssociatedData, so the associated data starts with
// exactly the bytes written before the sealed key.
void WriteMasterKeyHeader(ByteWriter& out, const MasterKeyRecord& record) {
  out.Text(kMasterKeyMagic);
  out.Bytes(record.identity);
  out.Bytes(record.salt);
}

std::string ReadDigest(ByteReader& in) {
  auto digest = in.Bytes(kDigestSize);
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace

std::string EncodeKekFile(const ScryptCost& cost) {
  ByteWriter out;
  out.Text(kKekMagic);
  out.U8(kScryptKdf);
  WriteParameters(out, cost);
  return out.bytes();
}

ScryptCost DecodeKekFile(std::string_view bytes) {
  ByteReader in(bytes, "kek.opq");
  in.Expect(kKekMagic);
  if (in.U8() != kScryptKdf) throw CarrierError(CarrierFailure::kDamaged, "kek.opq names an unknown derivation");
  ScryptCost cost = ReadParameters(in);
  in.ExpectEnd();
  return cost;
}

std::string EncodeMasterKeyFile(const MasterKeyRecord& record) {
  ByteWriter out;
  WriteMasterKeyHeader(out, record);
  out.Text(record.sealed_key);
  return out.bytes();
}

MasterKeyRecord DecodeMasterKeyFile(std::string_view bytes) {
  ByteReader in(bytes, "mk.db3");
  in.Expect(kMasterKeyMagic);
  MasterKeyRecord record;
  ReadArray(in, record.identity);
  ReadArray(in, record.salt);
  // The sealed master key has a fixed length: a nonce, a key of kSymmetricKeySize and a tag, which
  // is what Seal produces for that key.
  auto sealed = in.Bytes(kNonceSize + kSymmetricKeySize + kTagSize);
  record.sealed_key.assign(reinterpret_cast<const char*>(sealed.data()), sealed.size());
  in.ExpectEnd();
  return record;
}

// Appending all of kek.opq means any change to the stored cost makes the master key fail to open.
std::string MasterKeyAssociatedData(const MasterKeyRecord& record, std::string_view kek_file) {
  ByteWriter out;
  WriteMasterKeyHeader(out, record);
  out.Text(kek_file);
  return out.bytes();
}

std::string EncodeIndex(const std::vector<IndexEntry>& entries) {
  ByteWriter out;
  out.U32(static_cast<std::uint32_t>(entries.size()));
  for (const IndexEntry& entry : entries) {
    out.ShortText(entry.file);
    out.ShortText(entry.algorithm);
    out.Text(entry.public_key_digest);
  }
  return out.bytes();
}

std::vector<IndexEntry> DecodeIndex(std::string_view plaintext) {
  ByteReader in(plaintext, "masks.db3");
  // The count comes first; an empty index is just a zero count followed by nothing.
  std::uint32_t count = in.U32();
  std::vector<IndexEntry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    IndexEntry entry;
    entry.file = in.ShortText();
    entry.algorithm = in.ShortText();
    entry.public_key_digest = ReadDigest(in);
    entries.push_back(std::move(entry));
  }
  in.ExpectEnd();
  return entries;
}

std::string EncodeKeyObjectHeader(const ScryptCost* own_password_cost, std::string_view public_key_digest) {
  ByteWriter out;
  out.Text(kKeyObjectMagic);
  // The flag byte precedes the cost, so DecodeKeyObject knows whether a cost follows.
  out.U8(own_password_cost != nullptr ? kOwnPasswordFlag : 0);
  if (own_password_cost != nullptr) WriteCost(out, *own_password_cost);
  out.Text(public_key_digest);
  return out.bytes();
}

KeyObject DecodeKeyObject(std::string_view bytes, const std::string& what) {
  ByteReader in(bytes, what);
  in.Expect(kKeyObjectMagic);
  KeyObject object;
  std::uint8_t flags = in.U8();
  if ((flags & ~kOwnPasswordFlag) != 0) throw CarrierError(CarrierFailure::kDamaged, what + " has unknown flags");
  object.has_own_password = (flags & kOwnPasswordFlag) != 0;
  if (object.has_own_password) object.own_password_cost = ReadCost(in);
  object.public_key_digest = ReadDigest(in);
  // Consumed gives the prefix read so far. The header is that exact slice, the same bytes
  // EncodeKeyObjectHeader wrote and sealing bound, so nothing is re-encoded to rebuild the
  // associated data.
  object.header = std::string(in.Consumed(bytes));
  object.sealed_key = std::string(bytes.substr(object.header.size()));
  // Everything after the header is the sealed key; fewer bytes than a nonce and a tag cannot be a
  // sealed object.
  if (object.sealed_key.size() < kNonceSize + kTagSize) {
    throw CarrierError(CarrierFailure::kDamaged, what + " is truncated");
  }
  return object;
}

// Appends the 16-byte identity, so an object copied into another carrier fails to open there.
std::string BoundToCarrier(std::string_view header, const CarrierIdentity& identity) {
  std::string associated(header);
  associated.append(reinterpret_cast<const char*>(identity.data()), identity.size());
  return associated;
}

}  // namespace pse
