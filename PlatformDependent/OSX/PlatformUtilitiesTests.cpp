/*
 * Checks the platform helpers against known answers: published digests, files of a known size, the
 * running test program itself and proxy settings placed in the environment.
 * ProxyEnvironmentFixture clears the proxy variables before a test and restores them after it, so
 * the machine's own settings neither decide a result nor get lost.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/PlatformUtilities.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
    // The high half of each byte comes first: 0xd4 gives 13 and 4, so "d4".
    std::string Hex(const unsigned char* bytes, size_t length)
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += kDigits[bytes[i] >> 4], text += kDigits[bytes[i] & 15];
        return text;
    }

    struct ProxyEnvironmentFixture
    {
        // had and saved follow the order of these names. A variable that a test sets must be
        // listed here, or its value outlives the test.
        static constexpr const char* kNames[5] = {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
        ProxyEnvironmentFixture()
        {
            for (int i = 0; i < 5; ++i)
            {
                const char* value = getenv(kNames[i]);
                // Kept apart from the value, because a variable set to an empty text is not the
                // same as one that is unset.
                had[i] = value != nullptr;
                saved[i] = had[i] ? value : "";
                unsetenv(kNames[i]);
            }
        }
        ~ProxyEnvironmentFixture()
        {
            for (int i = 0; i < 5; ++i)
            {
                if (had[i])
                    setenv(kNames[i], saved[i].c_str(), 1);
                else
                    unsetenv(kNames[i]);
            }
        }
        bool had[5];
        std::string saved[5];
        // The starting text shows that GetProxyForURL empties both strings even when it finds no
        // proxy.
        std::string proxy = "stale", auth = "stale";
    };
}

SUITE(PlatformUtilitiesTests)
{
    TEST(Strings_InvalidUTF8GivesAnEmptyPlatformString)
    {
        const PlatformString valid = MakeNSString("caf\xC3\xA9");
        CHECK_EQUAL("caf\xC3\xA9", MakeString(&valid));
        // The byte FF never occurs in UTF-8. The whole string is given up for it, and the valid
        // "ab" before it is not kept.
        const PlatformString invalid = MakeNSString(std::string("ab\xFF", 3));
        CHECK(invalid.IsEmpty());
        CHECK_EQUAL("", MakeString(&invalid));
        CHECK(MakeNSString(static_cast<const char*>(nullptr)).IsEmpty());
        CHECK_EQUAL("", MakeString(nullptr));
    }

    TEST(Digests_MatchTheReferenceValues)
    {
        // The block holds 4 x 256 = 1024 bytes with zero bytes among them, so a digest that
        // stopped at the first zero would not match. It also spans several of the 64-byte blocks
        // both hashes work in.
        std::string block;
        for (int repeat = 0; repeat < 4; ++repeat)
            for (int byte = 0; byte < 256; ++byte)
                block += char(byte);
        struct Case { std::string data; const char* md5; const char* sha1; };
        const Case cases[] = {
            {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
            {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
            {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
             "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
            {block, "b2ea9f7fcea831a4a63b213f41a8855b", "5b00669c480d5cffbdfa8bdba99561160f2d1b77"}};
        for (const Case& c : cases)
        {
            unsigned char md5[kMD5HashLength];
            unsigned char sha1[kSHA1HashLength];
            CHECK(ComputeMD5Hash(c.data.data(), c.data.size(), md5));
            CHECK(ComputeSHA1Hash(c.data.data(), c.data.size(), sha1));
            CHECK_EQUAL(c.md5, Hex(md5, sizeof(md5)));
            CHECK_EQUAL(c.sha1, Hex(sha1, sizeof(sha1)));
        }
    }

    TEST(Sizes_OfFilesTheExecutableAndItsLibraries)
    {
        logtest::TemporaryFolder folder;
        std::ofstream(folder / "three") << "abc";
        // The stream adds no line end, so the three letters are the whole file.
        CHECK_EQUAL(3, GetFileSize(folder / "three"));
        CHECK_EQUAL(-1, GetFileSize(folder / "missing"));
        CHECK_EQUAL(-1, GetFileSize(""));

        // All bits set is how a failed size query looks once it is unsigned, and it would pass the
        // first comparison alone.
        CHECK(GetApplicationExecutableFileSize() > 0 && GetApplicationExecutableFileSize() != ~uint64_t(0));
        const std::vector<std::string> libraries = GetLoadedDylibs();
        CHECK(std::find(libraries.begin(), libraries.end(), GetApplicationExecutablePath()) == libraries.end());
        // The C library serves as the sure example, which needs a test program that links it
        // dynamically.
        CHECK(std::any_of(libraries.begin(), libraries.end(),
                          [](const std::string& path) { return path.find("libc.so") != std::string::npos; }));
        CHECK(GetLoadedDylibFileSize() > 0);
    }

    TEST_FIXTURE(ProxyEnvironmentFixture, ProxyForURL_HostPortAndCredentials)
    {
        // With the variables cleared, the answer is a direct connection.
        CHECK(!GetProxyForURL("http://example.com/", proxy, auth));
        CHECK_EQUAL("", proxy);
        CHECK_EQUAL("", auth);

        struct Case { const char* environment; bool found; const char* proxy; const char* auth; };
        // A user without a password keeps the colon, a bare host gets port 1080, and a port that
        // is no number makes the whole entry unusable.
        const Case cases[] = {{"http://u@p.example:3128", true, "p.example:3128", "u:"},
                              {"http://u:pw@p.example:3128", true, "p.example:3128", "u:pw"},
                              {"p.example", true, "p.example:1080", ""},
                              {"http://p.example:port", false, "", ""}};
        // proxy and auth carry over from row to row, so the third row also shows that "u:pw" is
        // cleared, and the fourth that the host is.
        for (const Case& c : cases)
        {
            setenv("http_proxy", c.environment, 1);
            CHECK_EQUAL(c.found, GetProxyForURL("http://example.com/", proxy, auth));
            CHECK_EQUAL(c.proxy, proxy);
            CHECK_EQUAL(c.auth, auth);
        }
        setenv("no_proxy", "example.com", 1);
        CHECK(!GetProxyForURL("http://example.com/", proxy, auth));
        CHECK_EQUAL("", proxy);
    }
}
