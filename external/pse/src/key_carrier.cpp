/*
 * Keeps private keys in a carrier directory. A password, stretched by scrypt with the cost from
 * kek.opq and the salt from mk.db3, opens the master key sealed in mk.db3; HKDF over that master
 * key, salted with the carrier identity, then gives one key for the sealed index in masks.db3 and
 * another for key objects. A KeyCarrier comes only from Create or Open and holds the directory,
 * identity and master key for StoreKey, LoadKey, KeyFiles and ChangePassword. The index is read
 * afresh on each use, and writing methods restrict the carrier to its owner before replacing whole
 * files.
 */
#include "pse/key_carrier.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <system_error>

#include "carrier_files.h"
#include "carrier_format.h"
#include "sealing.h"

namespace pse {
namespace {

namespace fs = std::filesystem;

// Length of rand.opq; ExchangeRandomSeed rejects a seed of any other size as damage.
constexpr std::size_t kSeedSize = 64;
constexpr std::string_view kKeyObjectPurpose = "key object";
constexpr std::string_view kIndexPurpose = "key index";
// The four fixed files of a carrier, used alike to detect, restrict, copy and erase one; key
// objects live under keys/.
constexpr std::array<const char*, 4> kCarrierFiles = {kKekFile, kMasterKeyFile, kMasksFile, kRandomSeedFile};

std::span<const unsigned char> AsBytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool DirectoryHasEntries(const fs::path& directory) {
  std::error_code ec;
  // Any error, such as a missing or unreadable directory, counts as no entries, because the
  // error_code overload then yields the end iterator.
  return fs::is_directory(directory, ec) && fs::directory_iterator(directory, ec) != fs::directory_iterator();
}

// Every write restricts the carrier to its owner, also one made or copied with looser
// modes: its sealed objects are what a password guesser needs.
void RestrictCarrier(const fs::path& directory) {
  EnsurePrivateDirectory(directory);
  EnsurePrivateDirectory(directory / kKeysDirectory);
  for (const char* name : kCarrierFiles) RestrictToOwner(directory / name);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory / kKeysDirectory, ec)) {
    RestrictToOwner(entry.path());
  }
  // Only listing errors are reported here; ec is set by the iterator's construction or increment.
  if (ec) throw CarrierError(CarrierFailure::kWriteFailed, "cannot list " + (directory / kKeysDirectory).string());
}

// The contents of mk.db3 for a password, with a fresh salt; kek.opq stays as it is.
std::string SealMasterKey(const SecretBytes& master_key, const CarrierIdentity& identity, const SecretBytes& password,
                          std::string_view kek_file) {
  ScryptCost cost = DecodeKekFile(kek_file);
  // The record's salt is set before MasterKeyAssociatedData, so the associated data covers the
  // salt actually written; sealed_key is still empty then, and the header does not include it.
  MasterKeyRecord record{identity, NewScryptCost().salt, {}};
  cost.salt = record.salt;
  record.sealed_key = Seal(DeriveFromPassword(password, cost), master_key, MasterKeyAssociatedData(record, kek_file));
  return EncodeMasterKeyFile(record);
}

// The public key digest names a key object and lets the index tell keys apart
// without opening them.
std::string PublicKeyDigest(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  int size = i2d_PUBKEY(key, &der);
  // i2d_PUBKEY allocates der; owned frees it on every path, including when size is not positive
  // and der stays null.
  OpenSslBytesPtr owned(der);
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int digest_size = 0;
  if (size <= 0 || EVP_Digest(der, static_cast<std::size_t>(size), reinterpret_cast<unsigned char*>(digest.data()),
                              &digest_size, EVP_sha256(), nullptr) != 1) {
    ERR_clear_error();
    throw CarrierError(CarrierFailure::kKeyFailure, "cannot encode the public key");
  }
  // EVP_MAX_MD_SIZE is only the buffer bound; the digest is cut to the 32 bytes SHA-256 writes,
  // which DecodeIndex and DecodeKeyObject read back as a fixed size.
  digest.resize(digest_size);
  return digest;
}

SecretBytes EncodePrivateKey(EVP_PKEY* key) {
  PrivateKeyInfoPtr info(EVP_PKEY2PKCS8(key));
  unsigned char* der = nullptr;
  int size = info ? i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der) : -1;
  if (size <= 0) {
    ERR_clear_error();
    throw CarrierError(CarrierFailure::kKeyFailure, "cannot encode the private key");
  }
  SecretBytes encoded(der, der + size);
  // The key is copied into SecretBytes and OpenSSL's DER buffer is wiped as it is freed, so no
  // plain copy stays behind in it.
  OPENSSL_clear_free(der, static_cast<std::size_t>(size));
  return encoded;
}

KeyPtr DecodePrivateKey(const SecretBytes& encoded, const std::string& what) {
  const unsigned char* cursor = encoded.data();
  PrivateKeyInfoPtr info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, static_cast<long>(encoded.size())));
  KeyPtr key(info ? EVP_PKCS82PKEY(info.get()) : nullptr);
  // Cleared before the check so a failed decode leaves no OpenSSL errors queued for later callers.
  ERR_clear_error();
  if (!key) throw CarrierError(CarrierFailure::kKeyFailure, "cannot decode the private key of " + what);
  return key;
}

std::string HexPrefix(std::string_view bytes, std::size_t count) {
  std::ostringstream out;
  // int{byte} prints the number rather than a character. Example: bytes 0x0a and 0xff give "0aff";
  // StoreKey asks for 8 bytes, so a default file name has 16 hex digits.
  for (unsigned char byte : bytes.substr(0, count)) out << std::hex << std::setw(2) << std::setfill('0') << int{byte};
  return out.str();
}

fs::path ResolvedDirectory(const fs::path& directory) {
  std::error_code ec;
  fs::path absolute = fs::absolute(directory, ec).lexically_normal();
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  // If weakly_canonical fails, the lexically normal absolute path is used instead, so a name can
  // still be formed.
  return ec ? absolute : resolved;
}

// Key objects inside the carrier are listed relative to it, so a copied carrier still
// finds them. However a caller writes the path, one file has one name: directories are
// resolved, but not the file's own name, so a link named like a listed object is not
// taken for the object it points to.
std::string IndexName(const fs::path& directory, const fs::path& file) {
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  fs::path resolved = ResolvedDirectory(absolute.parent_path()) / absolute.filename();
  fs::path relative = resolved.lexically_relative(ResolvedDirectory(directory));
  // Example: directory /c and file /c/keys/a.key give "keys/a.key"; file /d/a.key gives
  // "../d/a.key", which starts with "..", so the resolved absolute path is stored instead.
  bool inside = !relative.empty() && *relative.begin() != "..";
  return inside ? relative.generic_string() : resolved.string();
}

}  // namespace

bool HoldsKeyObjects(const fs::path& directory) {
  std::error_code ec;
  for (const char* name : kCarrierFiles) {
    // Any one of the four files is enough to treat the directory as holding a carrier, so Create
    // refuses a partial one too.
    if (fs::exists(directory / name, ec)) return true;
  }
  return DirectoryHasEntries(directory / kKeysDirectory);
}

KeyCarrier KeyCarrier::Create(const fs::path& directory, const SecretBytes& password) {
  if (HoldsKeyObjects(directory)) {
    throw CarrierError(CarrierFailure::kAlreadyHoldsKeys, directory.string() + " already holds key objects");
  }
  // Restricted before the first file is written, so no file is created under looser directory
  // modes.
  RestrictCarrier(directory);
  CarrierIdentity identity;
  SecretBytes identity_bytes = RandomSecret(identity.size());
  std::copy(identity_bytes.begin(), identity_bytes.end(), identity.begin());
  SecretBytes master_key = RandomSecret(kSymmetricKeySize);
  // ScryptCost{} supplies the default cost; SealMasterKey draws the salt that is kept in mk.db3.
  std::string kek_file = EncodeKekFile(ScryptCost{});
  std::string master_key_file = SealMasterKey(master_key, identity, password, kek_file);
  SecretBytes seed = RandomSecret(kSeedSize);
  ReplaceFilePrivately(directory / kRandomSeedFile, std::string_view(reinterpret_cast<const char*>(seed.data()), seed.size()));
  ReplaceFilePrivately(directory / kKekFile, kek_file);
  ReplaceFilePrivately(directory / kMasterKeyFile, master_key_file);
  // WriteIndex needs the master key and identity, so the empty index is sealed through the new
  // carrier, after the other three files.
  KeyCarrier carrier(directory, identity, std::move(master_key));
  carrier.WriteIndex(EncodeIndex({}));
  return carrier;
}

void CopyCarrier(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // A copy onto itself returns here; otherwise EraseCarrier(to) below would destroy the source.
  if (fs::equivalent(from, to, ec)) return;
  std::vector<std::pair<fs::path, std::string>> objects;
  // All objects are read into memory before anything at the target is touched.
  for (const char* name : kCarrierFiles) objects.emplace_back(name, ReadCarrierFile(from / name));
  fs::path keys = from / kKeysDirectory;
  if (!fs::is_directory(keys, ec)) throw CarrierError(CarrierFailure::kNotACarrier, keys.string() + " is missing");
  for (const fs::directory_entry& entry : fs::directory_iterator(keys, ec)) {
    // Only regular files are copied, under their bare file names in the target's keys directory.
    if (entry.is_regular_file(ec)) {
      objects.emplace_back(fs::path(kKeysDirectory) / entry.path().filename(), ReadCarrierFile(entry.path()));
    }
  }
  if (ec) throw CarrierError(CarrierFailure::kReadFailed, "cannot list " + keys.string());
  // A temporary name reserved with mkstemp is an empty file: the carrier takes its place.
  if (fs::is_regular_file(to, ec) && fs::file_size(to, ec) == 0) fs::remove(to, ec);
  EraseCarrier(to);
  RestrictCarrier(to);
  for (const auto& [name, bytes] : objects) ReplaceFilePrivately(to / name, bytes);
}

void EraseCarrier(const fs::path& directory) {
  std::error_code ec;
  fs::path keys = directory / kKeysDirectory;
  if (fs::is_directory(keys, ec)) {
    std::vector<fs::path> files;
    // Paths are collected first so that shredding does not change the directory while it is being
    // iterated.
    for (const fs::directory_entry& entry : fs::directory_iterator(keys, ec)) files.push_back(entry.path());
    for (const fs::path& file : files) ShredFile(file);
    fs::remove(keys, ec);
  }
  for (const char* name : kCarrierFiles) ShredFile(directory / name);
  // The directory itself is removed only when nothing else is left in it.
  if (fs::is_directory(directory, ec) && !DirectoryHasEntries(directory)) fs::remove(directory, ec);
}

SecretBytes ExchangeRandomSeed(const fs::path& directory) {
  std::string seed = ReadCarrierFile(directory / kRandomSeedFile);
  if (seed.size() != kSeedSize) throw CarrierError(CarrierFailure::kDamaged, "rand.opq has the wrong size");
  SecretBytes used(seed.begin(), seed.end());
  // The string copy is wiped; the caller gets the old seed and the file gets a fresh one.
  OPENSSL_cleanse(seed.data(), seed.size());
  SecretBytes fresh = RandomSecret(kSeedSize);
  try {
    RestrictCarrier(directory);
    ReplaceFilePrivately(directory / kRandomSeedFile,
                         std::string_view(reinterpret_cast<const char*>(fresh.data()), fresh.size()));
  } catch (const CarrierError&) {
    // A carrier on read-only media keeps its seed: the seed only adds to a generator
    // that the operating system seeds already, so reading it again does no harm.
  }
  return used;
}

bool KeyObjectHasOwnPassword(std::string_view object) {
  return DecodeKeyObject(object, "the key object").has_own_password;
}

KeyCarrier KeyCarrier::Open(const fs::path& directory, const SecretBytes& password) {
  std::error_code ec;
  if (!fs::is_directory(directory / kKeysDirectory, ec)) {
    throw CarrierError(CarrierFailure::kNotACarrier, (directory / kKeysDirectory).string() + " is missing");
  }
  std::string kek_file = ReadCarrierFile(directory / kKekFile);
  ScryptCost cost = DecodeKekFile(kek_file);
  MasterKeyRecord record = DecodeMasterKeyFile(ReadCarrierFile(directory / kMasterKeyFile));
  cost.salt = record.salt;
  SecretBytes kek = DeriveFromPassword(password, cost);
  SecretBytes master_key;
  // A failed open is reported as a wrong password, yet the associated data covers the whole of
  // kek.opq and the mk.db3 header, so an altered cost, salt or identity is reported the same way.
  if (!pse::Open(kek, record.sealed_key, MasterKeyAssociatedData(record, kek_file), master_key)) {
    throw CarrierError(CarrierFailure::kWrongPassword, "the password does not open the key carrier " + directory.string());
  }
  return KeyCarrier(directory, record.identity, std::move(master_key));
}

void KeyCarrier::ChangePassword(const SecretBytes& new_password) {
  // The master key and identity stay the same, so the index and every key object keep opening;
  // only mk.db3 gets a new salt and sealing, and kek.opq is only read.
  std::string master_key_file =
      SealMasterKey(master_key_, identity_, new_password, ReadCarrierFile(directory_ / kKekFile));
  RestrictCarrier(directory_);
  // One rename: a crash leaves the old mk.db3, which the old password opens, or the new one.
  ReplaceFilePrivately(directory_ / kMasterKeyFile, master_key_file);
}

SecretBytes KeyCarrier::ObjectKey(const ScryptCost* own_cost, const SecretBytes* own_password) const {
  SecretBytes input = master_key_;
  // With an own password, its scrypt output is appended to the master key before HKDF, so opening
  // needs both. Without one, every such object in a carrier shares a single key and differs only
  // by nonce.
  if (own_cost != nullptr && own_password != nullptr) {
    SecretBytes own = DeriveFromPassword(*own_password, *own_cost);
    input.insert(input.end(), own.begin(), own.end());
  }
  return DeriveForPurpose(input, identity_, kKeyObjectPurpose);
}

fs::path KeyCarrier::StoreKey(EVP_PKEY* key, const SecretBytes* own_password, const fs::path& file) {
  std::string digest = PublicKeyDigest(key);
  // Without a file, the object goes into keys/, named after the first 8 bytes of its public key
  // digest in hex.
  fs::path target = file.empty() ? directory_ / kKeysDirectory / (HexPrefix(digest, 8) + ".key") : file;
  // Drawn on each call, so every own-password object gets its own salt; unused when own_password
  // is null.
  ScryptCost own_cost = NewScryptCost();
  const ScryptCost* cost = own_password != nullptr ? &own_cost : nullptr;
  std::string header = EncodeKeyObjectHeader(cost, digest);
  SecretBytes encoded = EncodePrivateKey(key);
  std::string sealed = Seal(ObjectKey(cost, own_password), encoded, BoundToCarrier(header, identity_));
  // The index is read before any write, so a carrier whose index fails to open receives no new
  // object.
  std::vector<IndexEntry> entries = DecodeIndex(ReadIndex());
  std::string name = IndexName(directory_, target);
  // Storing under a name already listed replaces that entry, so each name appears once.
  std::erase_if(entries, [&](const IndexEntry& entry) { return entry.file == name; });
  entries.push_back({name, OBJ_nid2ln(EVP_PKEY_get_base_id(key)), digest});
  RestrictCarrier(directory_);
  // The object is written before the index that lists it.
  ReplaceFilePrivately(target, header + sealed);
  WriteIndex(EncodeIndex(entries));
  return target;
}

KeyPtr KeyCarrier::LoadKey(const fs::path& file, const SecretBytes* own_password) const {
  return OpenKeyObject(ReadCarrierFile(file), file, own_password);
}

KeyPtr KeyCarrier::OpenKeyObject(std::string_view bytes, const fs::path& file, const SecretBytes* own_password) const {
  // With an empty file the index check is skipped and messages name "the key object".
  std::string what = file.empty() ? std::string("the key object") : file.string();
  KeyObject object = DecodeKeyObject(bytes, what);
  // Compared before opening, so that an object with an own password under another's
  // name is damage rather than a wrong password; a digest altered to pass makes the
  // object not open.
  if (!file.empty()) CheckAgainstIndex(file, object.public_key_digest);
  // Checked before deriving, so a missing own password is reported as such rather than as a failed
  // open.
  if (object.has_own_password && own_password == nullptr) {
    throw CarrierError(CarrierFailure::kWrongPassword, what + " needs its own password");
  }
  SecretBytes encoded;
  const ScryptCost* cost = object.has_own_password ? &object.own_password_cost : nullptr;
  if (!pse::Open(ObjectKey(cost, own_password), object.sealed_key,
                 BoundToCarrier(object.header, identity_), encoded)) {
    throw CarrierError(CarrierFailure::kWrongPassword,
                       what + " does not open: a wrong password, another carrier's object, or damage");
  }
  return DecodePrivateKey(encoded, what);
}

std::vector<fs::path> KeyCarrier::KeyFiles() const {
  std::vector<fs::path> files;
  for (const IndexEntry& entry : DecodeIndex(ReadIndex())) {
    fs::path file(entry.file);
    // Names stored relative to the carrier are joined to its current directory; absolute names are
    // used as stored.
    files.push_back(file.is_absolute() ? file : directory_ / file);
  }
  return files;
}

void KeyCarrier::CheckAgainstIndex(const fs::path& file, std::string_view public_key_digest) const {
  std::string name = IndexName(directory_, file);
  for (const IndexEntry& entry : DecodeIndex(ReadIndex())) {
    // A file the index does not list passes; only a listed name with another digest is rejected.
    if (entry.file == name && entry.public_key_digest != public_key_digest) {
      throw CarrierError(CarrierFailure::kDamaged,
                         file.string() + " holds another key than the one the carrier's index lists under its name");
    }
  }
}

std::string KeyCarrier::ReadIndex() const {
  std::string bytes = ReadCarrierFile(directory_ / kMasksFile);
  // The magic is checked in the clear before opening, so a file of another format is told apart
  // from an altered index.
  if (bytes.compare(0, kIndexMagic.size(), kIndexMagic) != 0) {
    throw CarrierError(CarrierFailure::kDamaged, "masks.db3 is not an object of this key carrier format");
  }
  SecretBytes plaintext;
  // The index key is HKDF of the master key with the identity as salt and its own purpose label,
  // distinct from the key-object label; the associated data binds the magic to this carrier.
  if (!pse::Open(DeriveForPurpose(master_key_, identity_, kIndexPurpose), std::string_view(bytes).substr(kIndexMagic.size()),
                 BoundToCarrier(kIndexMagic, identity_), plaintext)) {
    throw CarrierError(CarrierFailure::kDamaged, "masks.db3 was altered or belongs to another carrier");
  }
  return std::string(plaintext.begin(), plaintext.end());
}

void KeyCarrier::WriteIndex(const std::string& index) const {
  std::string sealed = Seal(DeriveForPurpose(master_key_, identity_, kIndexPurpose), AsBytes(index),
                            BoundToCarrier(kIndexMagic, identity_));
  // The magic is stored in the clear ahead of the sealed bytes, which is what ReadIndex strips and
  // checks.
  ReplaceFilePrivately(directory_ / kMasksFile, std::string(kIndexMagic) + sealed);
}

}  // namespace pse
