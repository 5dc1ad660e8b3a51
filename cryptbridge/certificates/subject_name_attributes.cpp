/*
 * Reads a context's subject name through the given reader, asks Message-PRO for the number of its
 * attributes, then copies each attribute's OID and value into the fixed-size fields of a list
 * grown with realloc. The name buffer the reader returned is released with FreeBuffer on each path
 * out.
 */
#include "cryptbridge/certificates/subject_name_attributes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {
namespace {

void CopyField(char* field, std::size_t size, const std::string& text) {
  winsupport::CopyText(field, static_cast<std::int32_t>(size), text);
}

}  // namespace

bool ListSubjectNameAttributes(ContextParameterReader read, void* context, CertificateNameAttribute** attributes,
                               std::int32_t* count, const winsupport::ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  int index = 0;
  void* name = nullptr;
  int length = 0;
  const int status = read(context, MP_PARAM_SUBJECT_NAME, &index, &name, &length);
  // A missing or empty name fails with the reader's status text, even when that status is 0.
  if (name == nullptr || length == 0) {
    mp.FreeBuffer(name);
    WriteMessageProStatus(err, status);
    return false;
  }
  // A negative count from Message-PRO is taken as no attributes.
  const int listed = std::max(mp.GetX509NameAttributeNumber(name, length), 0);
  // At least one record is allocated so realloc never gets size zero; with no attributes the list
  // keeps one unused record and *count becomes 0. When realloc fails, *attributes and *count stay
  // as they were.
  auto* list = static_cast<CertificateNameAttribute*>(
      std::realloc(*attributes, std::max<std::size_t>(listed, 1) * sizeof(CertificateNameAttribute)));
  if (list == nullptr) {
    mp.FreeBuffer(name);
    return false;
  }
  *attributes = list;
  *count = listed;
  for (int i = 0; i < listed; ++i) {
    const std::string oid = TakeText(mp.GetX509NameAttributeOID(name, length, i));
    const std::string value = TakeText(mp.GetX509NameAttributeValue(name, length, i));
    // Both fields are emptied when either text is missing, so a record never has an OID without
    // its value.
    const bool complete = !oid.empty() && !value.empty();
    CopyField(list[i].oid, sizeof list[i].oid, complete ? oid : "");
    CopyField(list[i].value, sizeof list[i].value, complete ? value : "");
  }
  mp.FreeBuffer(name);
  // A nonzero reader status still fills the list but returns false.
  return status == 0;
}

}  // namespace cryptbridge
