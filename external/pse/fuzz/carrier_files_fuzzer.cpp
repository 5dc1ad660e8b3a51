// Key carriers with damaged, truncated, removed and swapped files: opening the
// carrier and its key objects either gives the keys that were stored or fails
// with a CarrierError; copying and drawing the seed take any carrier too. The
// byte layouts are also read on their own, the index among them, which on a
// carrier is only ever read after it was unsealed.
//
// Input: two control bytes, then the bytes.
//   0 bits 0-2: the object: kek.opq, mk.db3, masks.db3, rand.opq, the key
//     object; 5 the two objects that byte 1 names (bits 0-2 and 3-5, modulo 5)
//     swapped; 6 and 7 no carrier, the bytes read as each of the layouts
//     bits 3-4: the object replaced by the bytes, cut to as many bytes as they
//     have, the bytes laid over it from their first byte's offset, or removed
//   1 the second object of a swap
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "carrier_format.h"
#include "pse/key_carrier.h"
#include "sealing.h"

namespace {

namespace fs = std::filesystem;

const pse::SecretBytes kPassword = pse::SecretFromText("carrier password");

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "carrier fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A carrier with one key, made once. Its password derivation is made as cheap
// as a carrier may ask for: its kek.opq is replaced before the master key is
// sealed again under it.
struct Pristine {
  fs::path directory;
  fs::path work;
  std::array<fs::path, 5> objects;  // relative to the carrier
  pse::KeyPtr key;
};

const Pristine& Carrier() {
  static const Pristine pristine = [] {
    std::string pattern = (fs::temp_directory_path() / "carrier-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder");
    Pristine p;
    p.directory = fs::path(pattern) / "pristine";
    p.work = fs::path(pattern) / "work";
    pse::KeyCarrier carrier = pse::KeyCarrier::Create(p.directory, kPassword);
    WriteAll(p.directory / pse::kKekFile, pse::EncodeKekFile(pse::ScryptCost{10, 1, 1, {}}));
    carrier.ChangePassword(kPassword);
    p.key.reset(EVP_EC_gen("P-256"));
    const fs::path keyFile = carrier.StoreKey(p.key.get(), nullptr, {});
    p.objects = {pse::kKekFile, pse::kMasterKeyFile, pse::kMasksFile, pse::kRandomSeedFile,
                 keyFile.lexically_relative(p.directory)};
    return p;
  }();
  return pristine;
}

std::string Damaged(std::string original, std::string_view bytes, int how) {
  switch (how) {
    case 0: return std::string(bytes);
    case 1: return original.substr(0, bytes.size());
    default: {
      const std::size_t offset = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
      for (std::size_t i = 0; i < bytes.size() && offset + i < original.size(); ++i) original[offset + i] ^= bytes[i];
      return original;
    }
  }
}

void Damage(const Pristine& p, std::uint8_t what, std::uint8_t other, std::string_view bytes) {
  fs::remove_all(p.work);
  fs::copy(p.directory, p.work, fs::copy_options::recursive);
  const int object = what & 7;
  if (object == 5) {
    const fs::path first = p.work / p.objects[(other & 7) % 5];
    const fs::path second = p.work / p.objects[((other >> 3) & 7) % 5];
    const std::string kept = ReadAll(first);
    WriteAll(first, ReadAll(second));
    WriteAll(second, kept);
    return;
  }
  const fs::path file = p.work / p.objects[static_cast<std::size_t>(object)];
  const int how = (what >> 3) & 3;
  if (how == 3) {
    fs::remove(file);
  } else {
    WriteAll(file, Damaged(ReadAll(file), bytes, how));
  }
}

// Each step may fail as a carrier fails; a key that opens is the key stored.
void UseCarrier(const Pristine& p) {
  try {
    const pse::KeyCarrier carrier = pse::KeyCarrier::Open(p.work, kPassword);
    for (const fs::path& file : carrier.KeyFiles()) {
      try {
        const pse::KeyPtr key = carrier.LoadKey(file, nullptr);
        if (EVP_PKEY_eq(key.get(), p.key.get()) != 1) Fail("a key opened that was never stored", file.string());
      } catch (const pse::CarrierError&) {
      }
    }
  } catch (const pse::CarrierError&) {
  }
  try {
    pse::ExchangeRandomSeed(p.work);
  } catch (const pse::CarrierError&) {
  }
  try {
    pse::CopyCarrier(p.work, p.work.string() + "-copy");
  } catch (const pse::CarrierError&) {
  }
  fs::remove_all(p.work.string() + "-copy");
}

template <typename Read>
void ReadLayout(Read read) {
  try {
    read();
  } catch (const pse::CarrierError&) {
  }
}

void ReadLayouts(std::string_view bytes) {
  ReadLayout([&] { pse::DecodeKekFile(bytes); });
  ReadLayout([&] { pse::DecodeMasterKeyFile(bytes); });
  ReadLayout([&] { pse::DecodeIndex(bytes); });
  ReadLayout([&] { pse::DecodeKeyObject(bytes, "the key object"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  if ((data[0] & 7) >= 6) {
    ReadLayouts(bytes);
    return 0;
  }
  const Pristine& p = Carrier();
  Damage(p, data[0], data[1], bytes);
  UseCarrier(p);
  return 0;
}
