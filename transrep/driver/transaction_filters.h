// The per-row filters of an export: which transactions a run leaves out
// after the main statement has chosen them by period, users and numbers.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "decode/trans_description.h"
#include "driver/export_settings.h"

// The reply must contain the upper-case filter; an empty reply never passes a filter.
bool PassesReplyFilter(const std::string& replyFilter, const std::string& reply);

// An include set decides alone; otherwise the exclude set.
bool PassesSetFilter(const std::set<std::string>& include, const std::set<std::string>& exclude,
                     const std::string& value);

// Info types and extended info types of the description.
bool PassesInfoTypeFilters(const ExportSettings& settings, const transrep::decode::CTransDescription& description);

// The flag masks with their modes: the exclude mask first, then the include mask.
bool PassesFlagFilters(const ExportRequest& request, std::uint32_t flags);

bool PassesSignFilter(const ExportSettings& settings, bool isSigned);

// Order numbers matter only for types that carry no other order link.
bool PassesOrderNumberFilter(const ExportSettings& settings, std::int64_t orderNum, std::uint32_t flags);

// Securities named by the record (SECCODE, CO_SECCODE) against the two sets.
bool PassesSecurityFilters(const ExportRequest& request, std::uint32_t flags, const std::string& secCode,
                           const std::string& coSecCode);
