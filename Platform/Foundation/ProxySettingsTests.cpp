#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/ProxySettings.h"
#include <cstdlib>
#include <string>

namespace
{
    struct ProxyEnvironmentFixture
    {
        static constexpr const char* kNames[7] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                                  "ALL_PROXY", "no_proxy", "NO_PROXY"};
        ProxyEnvironmentFixture()
        {
            for (int i = 0; i < 7; ++i)
            {
                const char* value = getenv(kNames[i]);
                had[i] = value != nullptr;
                saved[i] = had[i] ? value : "";
                unsetenv(kNames[i]);
            }
        }
        ~ProxyEnvironmentFixture()
        {
            for (int i = 0; i < 7; ++i)
            {
                if (had[i])
                    setenv(kNames[i], saved[i].c_str(), 1);
                else
                    unsetenv(kNames[i]);
            }
        }
        bool had[7];
        std::string saved[7];
        ProxyEntry entry;
    };
}

SUITE(ProxySettingsTests)
{
    TEST(ParseProxyAddress_Forms)
    {
        struct Case { const char* address; bool ok; const char* host; int port; const char* user; const char* password; };
        const Case cases[] = {
            {"http://u@p.example:3128", true, "p.example", 3128, "u", nullptr},
            {"http://u:secret@p.example:3128/", true, "p.example", 3128, "u", "secret"},
            {"p.example", true, "p.example", 1080, nullptr, nullptr},
            {"socks5://[::1]:9050", true, "[::1]", 9050, nullptr, nullptr},
            {"[::1]", true, "[::1]", 1080, nullptr, nullptr},
            {"http://p.example:0", false, "", 0, nullptr, nullptr},
            {"http://p.example:70000", false, "", 0, nullptr, nullptr},
            {"http://p.example:80x", false, "", 0, nullptr, nullptr},
            {"http://p.example:", false, "", 0, nullptr, nullptr},
            {"http://", false, "", 0, nullptr, nullptr},
            {"", false, "", 0, nullptr, nullptr}};
        for (const Case& c : cases)
        {
            ProxyEntry entry;
            CHECK_EQUAL(c.ok, ParseProxyAddress(c.address, entry));
            if (!c.ok)
                continue;
            CHECK_EQUAL(c.host, entry.host);
            CHECK_EQUAL(c.port, entry.port);
            CHECK_EQUAL(c.user != nullptr, entry.hasUser);
            CHECK_EQUAL(c.user ? c.user : "", entry.user);
            CHECK_EQUAL(c.password != nullptr, entry.hasPassword);
            CHECK_EQUAL(c.password ? c.password : "", entry.password);
        }
    }

    TEST_FIXTURE(ProxyEnvironmentFixture, FindProxyForURL_BySchemeAndExclusions)
    {
        CHECK(!FindProxyForURL("http://example.com/", entry));

        setenv("http_proxy", "http://h.example:1", 1);
        setenv("HTTPS_PROXY", "s.example:2", 1);
        setenv("ALL_PROXY", "a.example:3", 1);
        setenv("no_proxy", "localhost, .internal.example,10.0.0.1", 1);
        struct Case { const char* url; const char* host; };
        const Case cases[] = {
            {"http://example.com/x", "h.example"}, {"HTTP://example.com", "h.example"},
            {"https://example.com", "s.example"}, {"ftp://example.com", "a.example"},
            {"http://localhost:8080/", nullptr}, {"http://a.internal.example/", nullptr},
            {"http://internal.example/", nullptr}, {"http://notinternal.example/", "h.example"},
            {"http://user@10.0.0.1/", nullptr}, {"example.com", nullptr}, {"://example.com", nullptr},
            {"http://caf\xC3\xA9.example/", nullptr}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.host != nullptr, FindProxyForURL(c.url, entry));
            CHECK_EQUAL(c.host ? c.host : "", entry.host);
        }

        setenv("NO_PROXY", "*", 1);
        unsetenv("no_proxy");
        CHECK(!FindProxyForURL("http://example.com/", entry));
    }
}
