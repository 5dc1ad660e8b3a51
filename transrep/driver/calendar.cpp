/*
 * LocalDate turns a time_t into a local calendar date packed as year*10000 + month*100 + day,
 * using localtime_r.
 */
#include "driver/calendar.h"

int LocalDate(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
