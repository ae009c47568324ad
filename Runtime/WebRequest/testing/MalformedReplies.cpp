/*
 * Builds the table of replies from small builders in the anonymous namespace, which shape
 * trailers, header lines and length fields, while the chunk-size cases hand their raw bytes to
 * LocalHttpServer::Framed. Length limits come as neighbours: the longest line accepted, then the
 * same line one byte longer. A row with a null cause expects the body "hello", and a row with a
 * cause expects an empty body.
 */
#include "Runtime/WebRequest/testing/MalformedReplies.h"

namespace
{
    LocalHttpServer::Response ChunkedWithTrailers(const std::string& trailers)
    {
        LocalHttpServer::Response response;
        response.body = "hello";
        response.chunked = true;
        response.trailers = trailers;
        return response;
    }

    // One field line of exactly `bytes` bytes, its line end included.
    std::string FieldLineOf(size_t bytes)
    {
        // The name, colon and blank take 7 bytes and the line end 2, so 4095 asks for 4086
        // letters. `bytes` must be at least 9, or the unsigned subtraction wraps.
        return "X-Big: " + std::string(bytes - 9, 'a') + "\r\n";
    }

    LocalHttpServer::Response WithHeaderLineOf(size_t bytes)
    {
        LocalHttpServer::Response response;
        response.body = "hello";
        const std::string line = FieldLineOf(bytes);
        // Cuts the value back out of the line: skips the 7 leading bytes and drops the 2 of the
        // line end, so 102399 leaves 102390 letters.
        response.headers = {{"X-Big", line.substr(7, line.size() - 9)}};
        return response;
    }

    LocalHttpServer::Response WithLengths(const char* first, const char* second, const char* body)
    {
        LocalHttpServer::Response response;
        response.body = body;
        response.headers = {{"Content-Length", first}};
        response.contentLengthOverride = second;
        return response;
    }
}

std::vector<webtest::MalformedReply> webtest::MalformedReplies()
{
    LocalHttpServer::Response folded;
    folded.body = "hello";
    folded.headers = {{" X-Folded", "x"}};
    // The NUL row gives its length of 10, because a string built from the bare literal would end
    // at the NUL and hold only "X-A: a".
    return {
        {"/trailer-4095", ChunkedWithTrailers(FieldLineOf(4095)), nullptr, "hello"},
        {"/trailer-4096", ChunkedWithTrailers(FieldLineOf(4096)),
         "a trailer line of the reply is longer than the 4095 bytes libcurl takes, its line end included", ""},
        {"/header-102399", WithHeaderLineOf(102399), nullptr, "hello"},
        {"/header-102400", WithHeaderLineOf(102400),
         "a header line of the reply is longer than the 102399 bytes libcurl takes, its line end included", ""},
        {"/chunk-size-0x5", LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "0x5\r\nhello\r\n0\r\n\r\n"),
         "the reply's chunked body has a malformed chunk size \"0x5\" (libcurl reads it as 0)", ""},
        {"/chunk-size-0x5-alone", LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "0x5\r\n\r\n"),
         "the reply's chunked body has a malformed chunk size \"0x5\" (libcurl reads it as 0)", ""},
        {"/chunk-extension", LocalHttpServer::Framed({"Transfer-Encoding", "chunked"}, "5 ;x=1\r\nhello\r\n0\r\n\r\n"),
         nullptr, "hello"},
        {"/nul-in-trailer", ChunkedWithTrailers(std::string("X-A: a\0b\r\n", 10)),
         "the reply's trailer line \"X-A: a\\x00b\" holds a NUL byte", ""},
        {"/fold-after-status", folded,
         "the reply's first header line after its status line is folded (begins with a blank), so it continues no "
         "field",
         ""},
        {"/unequal-lengths", WithLengths("5", "6", "hello!"),
         "the reply's header fields \"Content-Length\" give two unequal lengths: 5 and 6", ""},
        {"/equal-lengths", WithLengths("5", "5", "hello"), nullptr, "hello"},
    };
}
