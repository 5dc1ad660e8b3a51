#include "driver/period_text.h"

#include "driver/calendar.h"
#include "driver/leading_value.h"

namespace {

constexpr std::string_view kPreviousDay = "prevday";
constexpr std::time_t kSecondsPerDay = 86400;

// "YYYYMMDD" sets the date alone, "YYYYMMDDHHMMSS" the date and the time;
// an empty text leaves both.
void ApplyMoment(std::string_view text, int& date, int& time) {
  if (text.empty()) return;
  if (text.size() < 9) {
    date = LeadingInt(text);
    return;
  }
  date = LeadingInt(text.substr(0, 8));
  time = LeadingInt(text.substr(8));
}

// After "prevday" the daily window follows, from the first character that is
// none of the word's letters; a comma there only separates the two, as it does
// after a period of dates.
std::string_view WindowAfterPreviousDay(std::string_view text) {
  size_t start = text.find_first_not_of("prevday");
  if (start == std::string_view::npos) return {};
  std::string_view window = text.substr(start);
  if (window.starts_with(',')) window.remove_prefix(1);
  return window;
}

}  // namespace

void ApplyPeriodText(std::string_view text, std::time_t now, ExportSettings& settings) {
  if (text.find(kPreviousDay) != std::string_view::npos) {
    settings.startDate = settings.endDate = LocalDate(now - kSecondsPerDay);
    ApplyDailyWindowText(WindowAfterPreviousDay(text), settings);
    return;
  }
  std::string_view period = text;
  size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    period = text.substr(0, comma);
    ApplyDailyWindowText(text.substr(comma + 1), settings);
  }
  size_t dash = period.find('-');
  ApplyMoment(period.substr(0, dash), settings.startDate, settings.startTime);
  if (dash != std::string_view::npos) ApplyMoment(period.substr(dash + 1), settings.endDate, settings.endTime);
}

void ApplyDailyWindowText(std::string_view text, ExportSettings& settings) {
  if (text.empty()) return;
  size_t dash = text.find('-');
  settings.dayTimeFrom = LeadingInt(text.substr(0, dash));
  if (dash != std::string_view::npos && dash + 1 < text.size()) settings.dayTimeTo = LeadingInt(text.substr(dash + 1));
  settings.wholeDay = false;
}
