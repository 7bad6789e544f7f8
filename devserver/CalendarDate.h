#pragma once

#include <string>

namespace velto::devserver {

// A day of the proleptic Gregorian calendar, enough for a season's schedule.
struct CalendarDate {
    int year = 2025;
    int month = 1;  // 1..12
    int day = 1;

    static CalendarDate FromDayNumber(int days);  // days since 1970-01-01
    int DayNumber() const;
    CalendarDate AddDays(int days) const { return FromDayNumber(DayNumber() + days); }
    int Weekday() const;  // 0 Sunday .. 6 Saturday

    std::string WeekdayName() const;  // "Saturday"
    std::string MonthName() const;    // "October"
    std::string Iso() const;          // "2025-10-18"
    std::string Long() const;         // "October 18, 2025"
    std::string Short() const;        // "Oct 18, 2025"

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

}  // namespace velto::devserver
