#pragma once
// The status code of one response and what it means for the request.
#include "Runtime/WebRequest/WebError.h"

class StatusHelper
{
public:
    long GetStatusCode() const { return m_StatusCode; }
    WebError SetStatusCode(long code)
    {
        m_StatusCode = code;
        return kWebErrorOK;
    }
    bool IsError() const { return m_StatusCode >= 400; }
    bool IsRedirect() const;
    // False for redirects and for 100 and 101, which another attempt follows.
    bool IsComplete() const;

private:
    long m_StatusCode = 0;
};
