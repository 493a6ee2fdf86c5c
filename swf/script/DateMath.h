// The calendar arithmetic of Date, as pure functions of milliseconds since
// 1970-01-01 UTC (the proleptic Gregorian calendar, every day 86,400,000 ms):
// splitting a time into its fields and making one from fields that may be out
// of range (month 14, day 0 and negative hours roll over). NaN stays NaN; a time
// past 8.64e15 ms either side is NaN.
#pragma once

#include <array>
#include <cmath>

namespace show::swf::datemath {

inline constexpr double MsPerDay = 86400000.0;
inline constexpr double MaxTime = 8.64e15;

struct Fields {
    double year = 0, month = 0, date = 1;  // month 0-11, date 1-31
    double hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    double weekDay = 0;  // 0 is Sunday
};

inline double Day(double t) { return std::floor(t / MsPerDay); }
inline double TimeWithinDay(double t)
{
    const double within = std::fmod(t, MsPerDay);
    return within < 0 ? within + MsPerDay : within;
}
inline bool IsLeapYear(double year)
{
    return std::fmod(year, 4) == 0 && (std::fmod(year, 100) != 0 || std::fmod(year, 400) == 0);
}
inline double DayFromYear(double year)
{
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}
// The day of the year on which each month begins.
inline double MonthStart(int month, bool leap)
{
    static constexpr std::array<int, 13> Starts{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    return Starts[static_cast<size_t>(month)] + (leap && month >= 2 ? 1 : 0);
}

inline double YearFromTime(double t)
{
    double year = std::floor(Day(t) / 365.2425) + 1970;
    // The estimate is off by at most one either way.
    while (DayFromYear(year) > Day(t)) --year;
    while (DayFromYear(year + 1) <= Day(t)) ++year;
    return year;
}

inline double TimeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > MaxTime) return std::nan("");
    return std::trunc(t) + 0.0;  // +0.0: never a negative zero
}

inline Fields Split(double t)
{
    Fields f;
    f.year = YearFromTime(t);
    const double dayInYear = Day(t) - DayFromYear(f.year);
    const bool leap = IsLeapYear(f.year);
    int month = 0;
    while (month < 11 && dayInYear >= MonthStart(month + 1, leap)) ++month;
    f.month = month;
    f.date = dayInYear - MonthStart(month, leap) + 1;
    const double within = TimeWithinDay(t);
    f.hours = std::floor(within / 3600000);
    f.minutes = std::fmod(std::floor(within / 60000), 60);
    f.seconds = std::fmod(std::floor(within / 1000), 60);
    f.milliseconds = std::fmod(within, 1000);
    const double weekDay = std::fmod(Day(t) + 4, 7);
    f.weekDay = weekDay < 0 ? weekDay + 7 : weekDay;
    return f;
}

// The day number of `date` in `month` of `year`, each a whole number that
// may lie outside its range.
inline double MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return std::nan("");
    year = std::trunc(year), month = std::trunc(month), date = std::trunc(date);
    const double wholeYear = year + std::floor(month / 12);
    double monthInYear = std::fmod(month, 12);
    if (monthInYear < 0) monthInYear += 12;
    if (std::fabs(wholeYear) > 400000) return std::nan("");
    return DayFromYear(wholeYear) + MonthStart(static_cast<int>(monthInYear), IsLeapYear(wholeYear)) + date - 1;
}

inline double MakeTime(double hours, double minutes, double seconds, double milliseconds)
{
    if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(milliseconds))
        return std::nan("");
    return std::trunc(hours) * 3600000 + std::trunc(minutes) * 60000 + std::trunc(seconds) * 1000 +
           std::trunc(milliseconds);
}

inline double MakeDate(double day, double time) { return day * MsPerDay + time; }

inline double FromFields(const Fields& f)
{
    return MakeDate(MakeDay(f.year, f.month, f.date), MakeTime(f.hours, f.minutes, f.seconds, f.milliseconds));
}

}  // namespace show::swf::datemath
