// Certificates for the tests: a CA and certificates it issued through the
// openssl command line (GOST R 34.10-2012 with 512 and 256 bit keys, RSA), and
// certificates of chosen validity periods from the test PKI. Each is made on
// first use, once per test program, in a folder that lives as long as it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bridgetest {

// The texts Message-PRO gives for a certificate (Windows-1251).
struct CliCertificate {
  std::string file;
  std::string key;
  std::string subject;
  std::string serial;  // hexadecimal
  std::string keyAlgorithm;
};

// The CA of every certificate here, and its name as Message-PRO renders it.
const CliCertificate& CliCa();

// Its subject has every attribute that certificate information copies out, a
// Cyrillic common name and a locality longer than the field it is copied to;
// its extended key usage lists kClientAuthentication and kEmailProtection.
const CliCertificate& Gost512Certificate();
const CliCertificate& Gost256Certificate();
const CliCertificate& RsaCertificate();

// The attributes of Gost512Certificate()'s subject (UTF-8).
inline constexpr char kCommonName[] = "Иванов Иван";
inline constexpr char kEmailAddress[] = "ivanov@example.ru";
inline constexpr char kOrganization[] = "Test Organization";
inline constexpr char kOrganizationalUnit[] = "Settlement department";
inline constexpr char kTitle[] = "Chief engineer";
inline constexpr char kStateOrProvince[] = "Moscow region";
inline constexpr char kCountry[] = "RU";
std::string Locality();

inline constexpr char kClientAuthentication[] = "1.3.6.1.5.5.7.3.2";
inline constexpr char kEmailProtection[] = "1.3.6.1.5.5.7.3.4";

// A GOST certificate of the CA for a new key, valid from fromDays to toDays
// (relative to now); a new one, with a serial number of its own, for every call.
struct IssuedCertificate {
  std::string file;
  std::string serial;  // hexadecimal, as Message-PRO renders it
};
IssuedCertificate CertificateValidBetween(long fromDays, long toDays);

// A FILETIME value: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTimeValue = std::uint64_t;

struct CertificateValidity {
  FileTimeValue from;
  FileTimeValue to;
  std::string fromText;  // "Dec 13 04:32:39 2026 GMT"
  std::string toText;
};

// The validity of a certificate file as the openssl command line reads it.
CertificateValidity ValidityOf(const std::string& certificate);

// The folder of the test material.
const std::filesystem::path& MaterialDirectory();

}  // namespace bridgetest
