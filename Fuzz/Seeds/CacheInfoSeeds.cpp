// Entry and cache info files as the cache writes them, and hostile ones:
// huge name counts, missing lines, numbers past 64 bits.
#include "Fuzz/Seeds/SeedSet.h"
#include <string>

namespace
{
    SeedBytes Text(const std::string& text)
    {
        return SeedBytes(text.begin(), text.end());
    }
}

void WriteCacheInfoSeeds(SeedSet& seeds)
{
    seeds.AddValid("entry", Text("-1\n1700000000\n1\n__data\n"));
    seeds.AddValid("entry-two-names", Text("-1\n1700000000\n2\n__data\ntexture0\n"));
    seeds.AddValid("cache", Text("1712960000\n1\n1700000000\n"));
    seeds.AddValid("cache-one-line", Text("1712960000\n"));
    seeds.AddHostile("entry-count-2000000000", Text("-1\n1700000000\n2000000000\n__data\n"));
    seeds.AddHostile("entry-count-negative", Text("-1\n1700000000\n-2147483648\n__data\n"));
    seeds.AddHostile("entry-numbers-past-64-bits", Text("-99999999999999999999999\n99999999999999999999999\n1\n__data\n"));
    seeds.AddHostile("cache-version-0", Text("1712960000\n0\n1700000000\n"));
    seeds.AddHostile("only-line-feeds", Text(std::string(4096, '\n')));
}
