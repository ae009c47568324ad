#include "Runtime/WebRequest/Helpers/StatusHelper.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"

bool StatusHelper::IsRedirect() const
{
    return HttpHelper::IsRedirectCode(m_StatusCode);
}

bool StatusHelper::IsComplete() const
{
    return !IsRedirect() && m_StatusCode != 100 && m_StatusCode != 101;
}
