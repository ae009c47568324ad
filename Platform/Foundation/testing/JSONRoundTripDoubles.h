#pragma once
#include <cstdint>
#include <cstring>

// Doubles that every JSON reader must read back to themselves from the text
// its writer makes: most came back one step off under RapidJSON's default
// number conversion (a quarter of random doubles do), the rest are the
// edges (thirds, the smallest and largest magnitudes, the fast path's
// bounds).
inline const double kJSONRoundTripDoubles[] = {
    0.1 + 0.2,
    486.60920000000007,
    34.719300000000007,
    1041.8045000000003,
    7.02847163924502e-31,
    -3.435240069936724e54,
    1.2170870396262282e107,
    -2.8072779625818926e-95,
    1.0 / 3.0,
    1e-300,
    5e-324,
    1.7976931348623157e308,
    1718000000.123456,
    // The reader's fast conversion is exact up to 15 digits and a power of
    // ten of 22 either way; these are just past it, and the fast conversion
    // misses them.
    93197419368162.27,
    97546527389.20981,
    5e-37,
    1.7e44,
    2.8000000000000003e23,
};

// A double's bits, which a check compares: equal doubles may differ (0 and
// -0), and a check names the bits that differ.
inline std::uint64_t JSONDoubleBits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
