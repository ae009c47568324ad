#pragma once
// The redirect limit of a request and the redirects it has followed.
#include "Runtime/WebRequest/WebError.h"

class RedirectHelper
{
public:
    // 29 when the limit is below the redirects already followed. 0 means no
    // limit.
    WebError SetRedirectLimit(unsigned int limit);
    unsigned int GetRedirectLimit() const { return m_Limit; }
    unsigned int GetRedirectCount() const { return m_Followed; }
    // -1 without a limit.
    int GetRedirectsRemaining() const;
    // Counts a redirect status; 18 once the count exceeds the limit.
    WebError OnRedirect(long status);

private:
    unsigned int m_Limit = 0;
    unsigned int m_Followed = 0;
};
