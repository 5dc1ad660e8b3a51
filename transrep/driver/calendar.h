// Integer dates of the local calendar.
#pragma once

#include <ctime>

// The local date of the moment as year*10000 + month*100 + day.
int LocalDate(std::time_t moment);
