#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/CommonWebPlugin/Verification.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"

#include <cstring>

SUITE(WebPluginTests)
{
    TEST(GenerateHash_GivesTheStandardDigestInLowerCaseHex)
    {
        struct Case
        {
            const char* text;
            const char* digest;
        };
        const Case cases[] = {
            {"blah", "5bf1fd927dfb8679496a2e6cf00cbe50c1c87145"},
            {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
            {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
            // Two blocks: the padding spills into a second one.
            {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.digest,
                        GenerateHash(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text)));
    }

    TEST(GenerateHash_OfNullDataIsTheEmptyDigest)
    {
        CHECK_EQUAL("da39a3ee5e6b4b0d3255bfef95601890afd80709", GenerateHash(nullptr, 0));
    }

    TEST(CacheEntryName_IsTheDigestOfTheLastPathComponentWithoutQuery)
    {
        Cache& cache = GetCachingManager().GetCurrentCache();
        cache.SetIncludeAbsoluteURL(false);
        const char* name = "castle.bundle";
        CHECK_EQUAL(GenerateHash(reinterpret_cast<const unsigned char*>(name), std::strlen(name)),
                    cache.URLToPath("http://host.example/a/castle.bundle?x=1", Hash128()));
        cache.SetIncludeAbsoluteURL(true);
    }
}
