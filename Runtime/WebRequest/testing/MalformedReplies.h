#pragma once
// Replies each broken in one way that libcurl alone would report without a
// cause (or with a wrong limit), beside the nearest sound ones, for the
// suites of both libcurl transports: each reply with the clause both must
// name, or the body both must read.
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include <string>
#include <vector>

namespace webtest
{
    struct MalformedReply
    {
        const char* path;
        LocalHttpServer::Response response;
        // Null when the reply is sound.
        const char* cause;
        // What a sound reply delivers.
        std::string body;
    };

    std::vector<MalformedReply> MalformedReplies();
}
