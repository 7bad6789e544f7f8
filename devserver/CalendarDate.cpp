/*
 * Turns a calendar date into a running day count from 1970-01-01 and back, so adding days and
 * finding the weekday become integer arithmetic, and writes dates as text.
 */
#include "devserver/CalendarDate.h"

#include <cstdio>

namespace velto::devserver {

namespace {
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
}  // namespace

// Howard Hinnant's days-from-civil and civil-from-days.
int CalendarDate::DayNumber() const {
    // Years start in March here, so a leap day comes last and needs no special case. For
    // 2025-10-18, era is 5, yoe 25, mp 7, doy 231 and doe 9362, giving 730485 + 9362 - 719468 =
    // 20379.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CalendarDate::FromDayNumber(int days) {
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down; doe then
    // stays within 0 to 146096.
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = days - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CalendarDate d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yoe + era * 400 + (d.month <= 2 ? 1 : 0);
    return d;
}

int CalendarDate::Weekday() const {
    const int n = DayNumber();
    // The added 7 keeps negative day counts in range: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    return ((n % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday
}

std::string CalendarDate::WeekdayName() const { return kWeekdays[Weekday()]; }
std::string CalendarDate::MonthName() const { return kMonths[(month - 1) % 12]; }

std::string CalendarDate::Iso() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string CalendarDate::Long() const { return MonthName() + " " + std::to_string(day) + ", " + std::to_string(year); }

std::string CalendarDate::Short() const {
    return MonthName().substr(0, 3) + " " + std::to_string(day) + ", " + std::to_string(year);
}

}  // namespace velto::devserver
