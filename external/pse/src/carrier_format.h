// Byte layouts of the carrier's objects (see key_carrier.h for what each holds).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sealing.h"

namespace pse {

using CarrierIdentity = std::array<unsigned char, 16>;

// kek.opq: "TRKEK002", kdf 1 (scrypt), log2 N, r, p. The salt, which a new password
// changes, is mk.db3's, so that a password change replaces that one file.
std::string EncodeKekFile(const ScryptCost& cost);
// The cost without its salt.
ScryptCost DecodeKekFile(std::string_view bytes);

// mk.db3: "TRMK0002", identity, salt of the password derivation, sealed master key. The
// sealed part is bound to every byte before it and to the whole of kek.opq.
struct MasterKeyRecord {
  CarrierIdentity identity{};
  std::array<unsigned char, kSaltSize> salt{};
  std::string sealed_key;
};
std::string EncodeMasterKeyFile(const MasterKeyRecord& record);
MasterKeyRecord DecodeMasterKeyFile(std::string_view bytes);
std::string MasterKeyAssociatedData(const MasterKeyRecord& record, std::string_view kek_file);

// masks.db3: "TRIDX001", sealed index. The index lists key object paths (relative to
// the carrier directory when inside it), their algorithms and public key digests.
struct IndexEntry {
  std::string file;
  std::string algorithm;
  std::string public_key_digest;
};
std::string EncodeIndex(const std::vector<IndexEntry>& entries);
std::vector<IndexEntry> DecodeIndex(std::string_view plaintext);
inline constexpr std::string_view kIndexMagic = "TRIDX001";

// keys/*: "TRKEY002", flags (bit 0: sealed with an own password too), the scrypt cost
// of that password when present, the SHA-256 digest of the public key, then the sealed
// PKCS#8 key. The header is sealed with the key, so the digest names the key the
// object holds, to be compared with the index under the object's file name.
struct KeyObject {
  std::string header;                 // every byte before the sealed part
  bool has_own_password = false;
  ScryptCost own_password_cost;       // meaningful with has_own_password
  std::string public_key_digest;
  std::string sealed_key;
};
std::string EncodeKeyObjectHeader(const ScryptCost* own_password_cost, std::string_view public_key_digest);
KeyObject DecodeKeyObject(std::string_view bytes, const std::string& what);

// Associated data of sealed objects other than the master key: a header bound to the carrier.
std::string BoundToCarrier(std::string_view header, const CarrierIdentity& identity);

}  // namespace pse
