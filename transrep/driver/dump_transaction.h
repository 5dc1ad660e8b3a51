// Export modes 2 and 3: each transaction's stored data, signature and field
// listing go into files of their own beside the output file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/trans_description.h"

// The files of one transaction; false when one of them could not be written
// completely (the caller logs it and ends the run with a failing code).
bool DumpTransaction(int mode, const std::string& outputFile, std::int32_t transNum,
                     const transrep::decode::CTransDescription& description, std::string_view transData,
                     std::string_view pureData, std::int32_t scale, std::int32_t coScale);

// The ".desc" listing: the type line, then one line per field.
std::string DescribeTransaction(const transrep::decode::CTransDescription& description, std::string_view transData,
                                std::int32_t scale, std::int32_t coScale);
