#include "Runtime/Utilities/DateTime.h"
#include <cstdio>
#include <ctime>

namespace
{
    const int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    int64_t FloorDivide(int64_t value, int64_t divisor)
    {
        int64_t quotient = value / divisor;
        return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
    }

    // Leap years from year 1 up to and including year (proleptic Gregorian,
    // so negative for years before 1).
    int64_t LeapYearsThrough(int64_t year)
    {
        return FloorDivide(year, 4) - FloorDivide(year, 100) + FloorDivide(year, 400);
    }

    int64_t DaysSinceEpoch(int64_t year, int month, int64_t day)
    {
        int64_t days = 365 * (year - 1970) + LeapYearsThrough(year - 1) - LeapYearsThrough(1969);
        for (int m = 1; m < month; ++m)
            days += kDaysInMonth[m - 1];
        if (month > 2 && DateTime::IsLeapYear(int(year)))
            days += 1;
        return days + day - 1;
    }

    // Whole seconds, in 64 bits so that times past 2038 stay exact.
    DateTime FromSignedSeconds(int64_t seconds)
    {
        return DateTime::FromSecondsSinceEpoch(uint64_t(seconds));
    }
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month indexes the month table; out-of-range months must not.
    if (month < 1)
        month = 1;
    if (month > 12)
        month = 12;
    int64_t seconds = DaysSinceEpoch(year, month, day) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    *this = FromSignedSeconds(seconds);
}

DateTime DateTime::FromSecondsSinceEpoch(uint64_t seconds)
{
    DateTime value;
    value.highSeconds = uint16_t(seconds >> 32);
    value.lowSeconds = uint32_t(seconds);
    return value;
}

DateTime DateTime::FromMicrosecondsSinceEpoch(uint64_t microseconds)
{
    DateTime value = FromSecondsSinceEpoch(microseconds / 1000000);
    value.fraction = uint16_t((microseconds % 1000000) * 10);
    return value;
}

DateTime DateTime::FromISO8601DateTimeString(const char* text)
{
    unsigned year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (text != nullptr)
        std::sscanf(text, "%4u-%2u-%2uT%2u:%2u:%2u", &year, &month, &day, &hour, &minute, &second);
    if (month == 0)
        month = 1;
    if (day == 0)
        day = 1;
    return DateTime(int(year), month > 12 ? 12 : int(month), int(day), int(hour), int(minute), int(second));
}

bool DateTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::GetDaysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

int DateTime::GetDaysInMonth(int month)
{
    return month >= 1 && month <= 12 ? kDaysInMonth[month - 1] : -1;
}

void ByteSwapDateTime(DateTime& value)
{
    value.highSeconds = __builtin_bswap16(value.highSeconds);
    value.fraction = __builtin_bswap16(value.fraction);
    value.lowSeconds = __builtin_bswap32(value.lowSeconds);
}

DateTime GetCurrentTimeAsDateTime()
{
    return FromSignedSeconds(int64_t(std::time(nullptr)));
}

void UnixTimeToNorvoTime(int32_t time, DateTime& value)
{
    value = FromSignedSeconds(time);
}
