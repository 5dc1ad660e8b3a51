/*
 * Writes the reference data, the transaction descriptions and the registered keys as psql COPY
 * blocks to one stream. WriteReferenceTables calls the writers in a fixed order, and each writer
 * opens one CopyBlock per table. A block writes its end line when it leaves scope, so every
 * table's block is closed before the next one opens. Each row is a list of SqlValues whose order
 * must match the column list given to its block.
 */
#include "reference_tables.h"

#include "calendar.h"
#include "sql_copy.h"

namespace demo {
namespace {

// Every key row gets this crypto type, whatever kind of key the signer holds.
constexpr const char* kCryptoType = "SIGNALCOM";

void WriteSessions(std::FILE* out, const ReferenceData& reference) {
  CopyBlock block(out, "dbo.sessions", "sessionid, tradedate");
  // Trade dates are kept as YYYYMMDD integers and written in the form FormatDate gives them.
  for (const Session& session : reference.sessions) block.Row({Int(session.id), FormatDate(session.tradeDate)});
}

void WriteClasses(std::FILE* out, const ReferenceData& reference) {
  CopyBlock block(out, "dbo.security_class",
                  "security_class_id, security_class_code, info, type, subtype, behavior, special_behavior");
  for (const SecurityClass& c : reference.classes) {
    block.Row({Int(c.id), c.code, c.info, Int(c.type), Int(c.subtype), Int(c.behavior), Int(c.specialBehavior)});
  }
}

void WritePeople(std::FILE* out, const ReferenceData& reference) {
  {
    CopyBlock block(out, "dbo.organization", "org_id, org_code, org_name");
    for (const Organization& o : reference.organizations) block.Row({Int(o.id), o.code, o.name});
  }
  {
    CopyBlock block(out, "dbo.person",
                    "person_id, person_first_name, person_middle_name, person_last_name, org_id");
    for (const Person& p : reference.persons) {
      // An empty middle name is written as NULL, not as an empty text.
      block.Row({Int(p.id), p.firstName, TextOrNull(p.middleName), p.lastName, Int(p.orgId)});
    }
  }
  {
    CopyBlock block(out, "dbo.users", "user_id, person_id");
    for (const User& u : reference.users) {
      // A user with person 0, the robot, gets no users row.
      if (u.personId != 0) block.Row({Int(u.id), Int(u.personId)});
    }
  }
  CopyBlock block(out, "dbo.rsa_securid_user_name", "user_id, rsa_user_name");
  for (const User& u : reference.users) {
    // Only users with a login get a token-name row.
    if (!u.login.empty()) block.Row({Int(u.id), u.login});
  }
}

void WriteFirms(std::FILE* out, const ReferenceData& reference) {
  CopyBlock block(out, "dbo.user_secc_firm", "user_id, security_class_id, firm_id");
  for (const User& user : reference.users) {
    // FindPerson(0) finds no person, so the robot drops out here. So does any user whose
    // organization is unknown or whose hasFirms is false. Every other user gets one row per class:
    // futuresFirm for the futures class and firm for the rest.
    const Person* person = reference.FindPerson(user.personId);
    const Organization* organization = person ? reference.FindOrganization(person->orgId) : nullptr;
    if (!user.hasFirms || organization == nullptr) continue;
    for (const SecurityClass& c : reference.classes) {
      const bool futures = c.layout == ClassLayout::kFutures;
      block.Row({Int(user.id), Int(c.id), futures ? organization->futuresFirm : organization->firm});
    }
  }
}

void WriteDescriptions(std::FILE* out, const Descriptions& descriptions) {
  {
    CopyBlock block(out, "dbo.trans_desc",
                    "trans_id, sessionid, class_id, trans_description, trans_description_eng, fields_num, flags, "
                    "trans_info, trans_info_ex");
    for (const auto& [key, d] : descriptions.All()) {
      // fields_num is the description's field count, which matches the field_no rows written
      // below.
      block.Row({Int(d.transType), Int(d.sessionId), Int(d.classId), d.textRu, d.textEn,
                 Int(static_cast<std::int64_t>(d.fields.size())),
                 // The 32-bit mask as the signed integer the column holds.
                 Int(static_cast<std::int32_t>(d.flags)), Int(d.info), Int(d.infoEx)});
    }
  }
  CopyBlock block(out, "dbo.trans_field_desc",
                  "trans_id, sessionid, class_id, field_no, field_name, field_desc, field_desc_eng, default_value, "
                  "flags, field_size, field_type, enum_count, enum_values, enum_values_eng, field_info, field_info_ex");
  for (const auto& [key, d] : descriptions.All()) {
    // field_no restarts at 1 for each description and follows the order of its fields.
    int number = 0;
    for (const FieldSpec& f : d.fields) {
      // Empty texts become NULL through TextOrNull, and an absent info or infoEx becomes NULL
      // through OptionalInt.
      block.Row({Int(d.transType), Int(d.sessionId), Int(d.classId), Int(++number), f.name, TextOrNull(f.descRu),
                 TextOrNull(f.descEn), TextOrNull(f.defaultValue), Int(f.flags), Int(f.size), Int(f.type),
                 Int(f.enumCount), TextOrNull(f.enumRu), TextOrNull(f.enumEn), OptionalInt(f.info),
                 OptionalInt(f.infoEx)});
    }
  }
}

void WriteKeys(std::FILE* out, const DemoPki& pki) {
  CopyBlock block(out, "dbo.crypto_pro_key",
                  "user_id, hash_sum, crypto_type, certificate_number, certificate_issuer, certificate_subject");
  for (const Signer& signer : pki.Signers()) {
    // Only signers marked registered get a key row. Unregistered signers still sign but have no
    // row here.
    if (signer.registered) {
      block.Row({Int(signer.userId), signer.thumbprint, kCryptoType, signer.serialNumber, signer.issuer,
                 signer.subject});
    }
  }
}

}  // namespace

void WriteReferenceTables(std::FILE* out, const ReferenceData& reference, const Descriptions& descriptions,
                          const DemoPki& pki) {
  WriteSessions(out, reference);
  WriteClasses(out, reference);
  WritePeople(out, reference);
  WriteFirms(out, reference);
  WriteDescriptions(out, descriptions);
  WriteKeys(out, pki);
}

}  // namespace demo
