#include "Runtime/WebRequest/Transports/CurlURLEscaping.h"

#include <UnitTest++/UnitTest++.h>
#include <curl/curl.h>

#include <string>

namespace CurlURLEscapingTestsDetail
{
    // How libcurl reads the URL: false when it refuses it, else its path
    // (unescaped, as its file reader opens it), query and fragment as they
    // are sent.
    bool ParsedByLibcurl(const std::string& url, std::string& path, std::string& query, std::string& fragment)
    {
        CURLU* parsed = curl_url();
        bool taken = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
        const CURLUPart parts[] = {CURLUPART_PATH, CURLUPART_QUERY, CURLUPART_FRAGMENT};
        std::string* into[] = {&path, &query, &fragment};
        for (int i = 0; i < 3 && taken; ++i)
        {
            char* text = nullptr;
            const CURLUcode code = curl_url_get(parsed, parts[i], &text, 0);
            *into[i] = code == CURLUE_OK && text != nullptr ? text : "";
            taken = code == CURLUE_OK || (i > 0 && (code == CURLUE_NO_QUERY || code == CURLUE_NO_FRAGMENT));
            curl_free(text);
        }
        curl_url_cleanup(parsed);
        // Unescaped as the file reader does, control bytes and all.
        int length = 0;
        char* decoded = taken ? curl_easy_unescape(nullptr, path.c_str(), 0, &length) : nullptr;
        if (decoded != nullptr)
            path.assign(decoded, size_t(length));
        curl_free(decoded);
        return taken;
    }
}

SUITE(CurlURLEscapingTests)
{
    using namespace CurlURLEscapingTestsDetail;

    TEST(EscapeForTransport_EscapesWhatAPathHoldsAndKeepsWhatIsValid)
    {
        struct Case
        {
            const char* given;
            const char* sent;
        };
        const Case cases[] = {
            // Valid URLs stay byte for byte, their escapes too.
            {"http://example.com/a/b?q=1&r=two#part", "http://example.com/a/b?q=1&r=two#part"},
            {"https://h:8080/p%20q?x=%41%2f#%7E", "https://h:8080/p%20q?x=%41%2f#%7E"},
            {"http://h/[a]{b}|c^d`e\"f<g>h\\i", "http://h/[a]{b}|c^d`e\"f<g>h\\i"},
            {"file:///home/u/save.txt", "file:///home/u/save.txt"},
            {"file:///a/b%20c/%C3%A9", "file:///a/b%20c/%C3%A9"},
            {"file:///a/[v2]{x}+y=z;w,v'u!~&$", "file:///a/[v2]{x}+y=z;w,v'u!~&$"},
            {"http://h", "http://h"},
            {"", ""},
            // A web URL's "?" and "#" keep their meaning.
            {"http://h/a b?c d#e f", "http://h/a%20b?c%20d#e%20f"},
            {"http://h/100%?p=5%&q=%4#%zz", "http://h/100%25?p=5%25&q=%254#%25zz"},
            {"http://h/caf\xc3\xa9?\x7f=\x01", "http://h/caf%C3%A9?%7F=%01"},
            // The host is left as given: libcurl reads names of any script.
            {"http://h\xc3\xa9.example/x y", "http://h\xc3\xa9.example/x%20y"},
            {"http://h st/x y", "http://h st/x%20y"},
            // Without a scheme libcurl guesses one; the host is the start.
            {"www.example.com/a b?c d", "www.example.com/a%20b?c%20d"},
            // A file URL's "?" and "#" are the path's.
            {"file:///home/u/Library/Application Support/c/p/save 1.txt",
             "file:///home/u/Library/Application%20Support/c/p/save%201.txt"},
            {"file:///a/Slot #2/why?.txt", "file:///a/Slot%20%232/why%3F.txt"},
            {"file:///a/100%/50%.txt", "file:///a/100%25/50%25.txt"},
            {"file:///a/%4/%", "file:///a/%254/%25"},
            {"file:///a/Sauv\xc3\xa9\t\n\x7f", "file:///a/Sauv%C3%A9%09%0A%7F"},
            {"FILE:///A B", "FILE:///A%20B"},
            {"file://localhost/a b", "file://localhost/a%20b"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.sent, CurlURLEscaping::EscapeForTransport(c.given));
    }

    // Every byte a path may hold reaches libcurl's file reader as itself,
    // in a file URL as "file://" + path builds it; without the escape
    // libcurl refuses a space outright.
    TEST(EscapedFileURLs_GiveLibcurlThePathAsWritten)
    {
        std::string path, query, fragment;
        CHECK(!ParsedByLibcurl("file:///a b", path, query, fragment));
        for (int byte = 1; byte < 256; ++byte)
        {
            const std::string written = std::string("/tmp/a") + char(byte) + "z";
            const std::string url = CurlURLEscaping::EscapeForTransport("file://" + written);
            REQUIRE CHECK(ParsedByLibcurl(url, path, query, fragment));
            CHECK_EQUAL(written, path);
            CHECK_EQUAL("", query + fragment);
        }
    }

    // In a web URL every byte is taken, in the path, the query and the
    // fragment, each in its own part.
    TEST(EscapedWebURLs_AreTakenWithTheirQueryAndFragment)
    {
        for (int byte = 1; byte < 256; ++byte)
        {
            if (byte == '?' || byte == '#')
                continue;
            const std::string b(1, char(byte));
            const std::string url = CurlURLEscaping::EscapeForTransport("http://h/p" + b + "?q" + b + "#f" + b);
            std::string path, query, fragment;
            REQUIRE CHECK(ParsedByLibcurl(url, path, query, fragment));
            CHECK_EQUAL(0u, path.find("/p"));
            CHECK_EQUAL('q', query[0]);
            CHECK_EQUAL('f', fragment[0]);
        }
    }

    TEST(IsLocalFile_ReadsTheSchemeInAnyCase)
    {
        CHECK(CurlURLEscaping::IsLocalFile("file:///a"));
        CHECK(CurlURLEscaping::IsLocalFile("FiLe://localhost/a"));
        CHECK(!CurlURLEscaping::IsLocalFile("http://h/file:///a"));
        CHECK(!CurlURLEscaping::IsLocalFile("files:///a"));
        CHECK(!CurlURLEscaping::IsLocalFile(""));
    }
}
