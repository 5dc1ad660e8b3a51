#include "driver/transaction_filters.h"

#include <algorithm>

#include "compat/text1251.h"
#include "decode/flag_masks.h"

namespace {

// Types whose order number is not the one the order-number filter compares.
constexpr std::uint32_t kOrderLinkFlags = 0x4003;

// True when the flags match the mask in the given mode.
bool Matches(std::uint32_t flags, std::uint32_t mask, FlagMatchMode mode) {
  switch (mode) {
    case FlagMatchMode::any: return (flags & mask) != 0;
    case FlagMatchMode::exact: return flags == mask;
    case FlagMatchMode::all: break;
  }
  return (flags & mask) == mask;
}

}  // namespace

bool PassesReplyFilter(const std::string& replyFilter, const std::string& reply) {
  if (replyFilter.empty()) return true;
  return !reply.empty() && compat::ToUpperCp1251(reply).find(replyFilter) != std::string::npos;
}

bool PassesSetFilter(const std::set<std::string>& include, const std::set<std::string>& exclude,
                     const std::string& value) {
  if (!include.empty()) return include.count(value) != 0;
  return exclude.empty() || exclude.count(value) == 0;
}

bool PassesInfoTypeFilters(const ExportSettings& s, const transrep::decode::CTransDescription& description) {
  return PassesSetFilter(s.transInfoTypes, s.excludeTransInfoTypes, std::to_string(description.infoType)) &&
         PassesSetFilter(s.transInfoExTypes, s.excludeTransInfoExTypes, std::to_string(description.infoExType));
}

bool PassesFlagFilters(const ExportRequest& request, std::uint32_t flags) {
  if (request.excludeTransFlags != 0 && Matches(flags, request.excludeTransFlags, request.excludeTransFlagsMode)) {
    return false;
  }
  return request.transFlags == 0 || Matches(flags, request.transFlags, request.transFlagsMode);
}

bool PassesSignFilter(const ExportSettings& s, bool isSigned) {
  return isSigned ? !s.withNoSign : !s.withSign;
}

bool PassesOrderNumberFilter(const ExportSettings& s, std::int64_t orderNum, std::uint32_t flags) {
  if (s.orderNums.empty() || (flags & kOrderLinkFlags) != 0) return true;
  // The row's number as decimal text against the items as given: an item written
  // with leading zeros or a plus sign names no order here, though the statement,
  // which compares numbers, selected its rows.
  const std::string number = std::to_string(orderNum);
  return std::find(s.orderNums.begin(), s.orderNums.end(), number) != s.orderNums.end();
}

bool PassesSecurityFilters(const ExportRequest& request, std::uint32_t flags, const std::string& secCode,
                           const std::string& coSecCode) {
  bool namesSecurities = (flags & transrep::decode::kSecurityCodeFlags) != 0;
  if (!request.securities.empty()) {
    if (!namesSecurities || secCode.empty()) return false;
    return request.securities.count(secCode) != 0 || (!coSecCode.empty() && request.securities.count(coSecCode) != 0);
  }
  if (request.excludeSecurities.empty() || !namesSecurities) return true;
  auto excluded = [&](const std::string& code) { return !code.empty() && request.excludeSecurities.count(code) != 0; };
  return !excluded(secCode) && !excluded(coSecCode);
}
