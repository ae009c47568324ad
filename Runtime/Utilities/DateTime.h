#pragma once
// The engine's 8-byte time stamp: a 48-bit count of seconds since
// 1970-01-01T00:00:00 UTC and a sub-second fraction. Times before 1970 are
// stored as 48-bit two's complement, so they order after every later time
// (from 1901 to 1969 the high part is 0xFFFF, as for a sign-extended 32-bit
// time).
#include <cstdint>

struct DateTime
{
    uint16_t highSeconds;  // seconds, bits 32 to 47
    uint16_t fraction;     // 0 except from FromMicrosecondsSinceEpoch
    uint32_t lowSeconds;   // seconds, bits 0 to 31

    // The epoch.
    DateTime() : highSeconds(0), fraction(0), lowSeconds(0) {}
    // A proleptic Gregorian date and time of day, read as UTC. Fields are not
    // validated: an overlong day or hour simply adds on. A month outside 1
    // to 12 is clamped into that range.
    DateTime(int year, int month, int day, int hour, int minute, int second);

    static DateTime FromSecondsSinceEpoch(uint64_t seconds);
    // The fraction keeps the low 16 bits of the sub-second part in 100 ns
    // units; nothing in the engine reads it.
    static DateTime FromMicrosecondsSinceEpoch(uint64_t microseconds);
    // "year-month-dayThour:minute:second" ("%4u-%2u-%2uT%2u:%2u:%2u"), read
    // up to the first part that does not match; missing fields default to
    // year 0, month 1, day 1, 00:00:00. A month or day of 0 becomes 1.
    static DateTime FromISO8601DateTimeString(const char* text);

    static bool IsLeapYear(int year);
    static int GetDaysInYear(int year);
    // February always has 28; -1 for a month outside 1 to 12.
    static int GetDaysInMonth(int month);

    uint64_t GetSecondsSinceEpoch() const { return (uint64_t(highSeconds) << 32) | lowSeconds; }

    friend bool operator==(const DateTime& a, const DateTime& b)
    {
        return a.highSeconds == b.highSeconds && a.lowSeconds == b.lowSeconds && a.fraction == b.fraction;
    }
    friend bool operator<(const DateTime& a, const DateTime& b)
    {
        if (a.highSeconds != b.highSeconds)
            return a.highSeconds < b.highSeconds;
        if (a.lowSeconds != b.lowSeconds)
            return a.lowSeconds < b.lowSeconds;
        return a.fraction < b.fraction;
    }
};
static_assert(sizeof(DateTime) == 8, "DateTime is stored as 8 bytes");

// Reverses the byte order of each field, for data of the other byte order.
void ByteSwapDateTime(DateTime& value);
// The system clock in whole seconds.
DateTime GetCurrentTimeAsDateTime();
// A signed 32-bit Unix time, its sign carried into the high part.
void UnixTimeToNorvoTime(int32_t time, DateTime& value);
