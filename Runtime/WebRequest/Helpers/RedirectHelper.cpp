#include "Runtime/WebRequest/Helpers/RedirectHelper.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"

WebError RedirectHelper::SetRedirectLimit(unsigned int limit)
{
    if (limit < m_Followed)
        return kWebErrorRedirectLimitInvalid;
    m_Limit = limit;
    return kWebErrorOK;
}

int RedirectHelper::GetRedirectsRemaining() const
{
    if (m_Limit == 0)
        return -1;
    return m_Followed > m_Limit ? 0 : static_cast<int>(m_Limit - m_Followed);
}

WebError RedirectHelper::OnRedirect(long status)
{
    if (!HttpHelper::IsRedirectCode(status))
        return kWebErrorOK;
    ++m_Followed;
    return m_Limit != 0 && m_Followed > m_Limit ? kWebErrorRedirectLimitExceeded : kWebErrorOK;
}
