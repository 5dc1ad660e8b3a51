// Certificate texts as this library hands them out: Windows-1251, display style.
#pragma once

#include "pse/certificate_texts.h"

namespace mespro {

inline std::string NameText(const X509_NAME* name) { return pse::NameText(name, pse::TextEncoding::kWindows1251); }

inline std::string EntryValueText(const X509_NAME_ENTRY* entry) {
  return pse::EntryValueText(entry, pse::TextEncoding::kWindows1251);
}

inline std::string AttributeText(const X509_NAME* name, int nid) {
  return pse::AttributeText(name, nid, pse::TextEncoding::kWindows1251);
}

using pse::PublicKeyAlgorithmText;
using pse::SerialText;
using pse::TimeText;

}  // namespace mespro
