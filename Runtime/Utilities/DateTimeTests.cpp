#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/DateTime.h"
#include <ctime>

SUITE(DateTime)
{
    TEST(Constructor_WithZeroSecondsSinceEpoch_GetSecondsSinceEpochIsZero)
    {
        CHECK_EQUAL(0, DateTime(1970, 1, 1, 0, 0, 0).GetSecondsSinceEpoch());
    }

    TEST(Constructor_TurnsDateIntoSeconds)
    {
        CHECK_EQUAL(38666483, DateTime(1971, 3, 24, 12, 41, 23).GetSecondsSinceEpoch());
    }

    TEST(Constructor_RespectsLeapYear)
    {
        CHECK_EQUAL(94694400, DateTime(1973, 1, 1, 0, 0, 0).GetSecondsSinceEpoch());
    }

    TEST(FromISO8601DateTimeString_ParsesFullTimeString)
    {
        CHECK_EQUAL(31850621, DateTime::FromISO8601DateTimeString("1971-01-04T15:23:41").GetSecondsSinceEpoch());
    }

    TEST(FromISO8601DateTimeString_AllowsOmittingTime)
    {
        CHECK_EQUAL(33264000, DateTime::FromISO8601DateTimeString("1971-01-21").GetSecondsSinceEpoch());
    }

    // Seconds are formed in 64 bits and stored as 48-bit two's complement,
    // so dates past 2038-01-19T03:14:07 no longer wrap.
    TEST(Constructor_StoresSecondsIn48Bits)
    {
        struct Case { int year, month, day, hour, minute, second; uint16_t high; uint32_t low; };
        const Case cases[] = {
            {1972, 3, 1, 0, 0, 0, 0, 790u * 86400u},             // first of March of a leap year
            {2038, 1, 19, 3, 14, 7, 0, 0x7FFFFFFFu},              // the last signed 32-bit second
            {2038, 1, 19, 3, 14, 8, 0, 0x80000000u},              // the first one past it
            {2040, 1, 1, 0, 0, 0, 0, 2208988800u},
            {2106, 2, 7, 6, 28, 16, 1, 0u},                       // 2^32 seconds
            {1969, 12, 31, 23, 59, 59, 0xFFFF, 0xFFFFFFFFu},      // -1
            {1901, 12, 13, 20, 45, 52, 0xFFFF, 0x80000000u},      // -2^31
            {1900, 1, 1, 0, 0, 0, 0xFFFF, uint32_t(-2208988800ll)},  // wrapped to a 2036 date in 32 bits
        };
        for (const Case& c : cases)
        {
            DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second);
            CHECK_EQUAL(c.high, value.highSeconds);
            CHECK_EQUAL(c.low, value.lowSeconds);
            CHECK_EQUAL(0, value.fraction);
        }
    }

    TEST(FromISO8601DateTimeString_EdgeFields)
    {
        struct Case { const char* text; uint64_t seconds; };
        const Case cases[] = {
            {"1971-01-04", 31795200},
            {"1971-00-00", 31536000},            // month and day 0 become 1
            {"1971-01-04T15", 31795200 + 15 * 3600},
            {"1971-01-04X15:23:41", 31795200},   // stops at the first mismatch
            {"2040-01-01T00:00:00", 2208988800ull},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.seconds, DateTime::FromISO8601DateTimeString(c.text).GetSecondsSinceEpoch());
    }

    // The month indexes the month table: out-of-range months are clamped
    // rather than read past it.
    TEST(MonthsOutsideTheYear_AreClamped)
    {
        CHECK(DateTime::FromISO8601DateTimeString("1971-13-01") == DateTime(1971, 12, 1, 0, 0, 0));
        CHECK(DateTime::FromISO8601DateTimeString("1971-99-01") == DateTime(1971, 12, 1, 0, 0, 0));
        CHECK(DateTime(1971, 40, 1, 0, 0, 0) == DateTime(1971, 12, 1, 0, 0, 0));
        CHECK(DateTime(1971, -3, 1, 0, 0, 0) == DateTime(1971, 1, 1, 0, 0, 0));
    }

    TEST(UnixTime_CarriesItsSign_NegativeOrdersAfterPositive)
    {
        DateTime minusOne;
        UnixTimeToNorvoTime(-1, minusOne);
        CHECK_EQUAL(0xFFFF, minusOne.highSeconds);
        CHECK_EQUAL(0xFFFFFFFFu, minusOne.lowSeconds);
        CHECK(DateTime() < minusOne);

        DateTime latest;
        UnixTimeToNorvoTime(0x7FFFFFFF, latest);
        CHECK_EQUAL(0, latest.highSeconds);
        CHECK(latest < minusOne);
    }

    TEST(Ordering_HighThenLowThenFraction)
    {
        CHECK(DateTime::FromSecondsSinceEpoch(0xFFFFFFFFull) < DateTime::FromSecondsSinceEpoch(0x100000000ull));
        CHECK(DateTime::FromMicrosecondsSinceEpoch(5000000) < DateTime::FromMicrosecondsSinceEpoch(5000001));
        CHECK(!(DateTime::FromSecondsSinceEpoch(7) < DateTime::FromSecondsSinceEpoch(7)));
    }

    TEST(FromSecondsAndMicroseconds)
    {
        DateTime value = DateTime::FromSecondsSinceEpoch(0x0000123456789ABCull);
        CHECK_EQUAL(0x1234, value.highSeconds);
        CHECK_EQUAL(0x56789ABCu, value.lowSeconds);

        DateTime micro = DateTime::FromMicrosecondsSinceEpoch(3000001ull);
        CHECK_EQUAL(3u, micro.GetSecondsSinceEpoch());
        CHECK_EQUAL(10, micro.fraction);  // 100 ns units
    }

    TEST(CalendarTables)
    {
        const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int month = 1; month <= 12; ++month)
            CHECK_EQUAL(days[month - 1], DateTime::GetDaysInMonth(month));
        CHECK_EQUAL(-1, DateTime::GetDaysInMonth(0));
        CHECK_EQUAL(-1, DateTime::GetDaysInMonth(13));

        struct Case { int year; bool leap; };
        const Case years[] = {{1900, false}, {1972, true}, {2000, true}, {2023, false}, {2100, false}, {2400, true}};
        for (const Case& c : years)
        {
            CHECK_EQUAL(c.leap, DateTime::IsLeapYear(c.year));
            CHECK_EQUAL(c.leap ? 366 : 365, DateTime::GetDaysInYear(c.year));
        }
    }

    TEST(ByteSwap_ReversesEachField)
    {
        DateTime value;
        value.highSeconds = 0x1234;
        value.fraction = 0xABCD;
        value.lowSeconds = 0x01020304u;
        ByteSwapDateTime(value);
        CHECK_EQUAL(0x3412, value.highSeconds);
        CHECK_EQUAL(0xCDAB, value.fraction);
        CHECK_EQUAL(0x04030201u, value.lowSeconds);
    }

    TEST(CurrentTime_IsTheSystemClock)
    {
        uint64_t before = uint64_t(std::time(nullptr));
        DateTime now = GetCurrentTimeAsDateTime();
        uint64_t after = uint64_t(std::time(nullptr));
        CHECK(now.GetSecondsSinceEpoch() >= before);
        CHECK(now.GetSecondsSinceEpoch() <= after);
        CHECK_EQUAL(0, now.fraction);
    }
}
