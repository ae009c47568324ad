/*
 * Keeps a running byte total for one buffer, while the caller supplies the call count.
 */
#include "Runtime/Network/NetworkBufferedCallLimit.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

NetworkBufferedCallLimit::NetworkBufferedCallLimit(const char* bufferName, size_t maxCalls, size_t maxBytes)
    : m_BufferName(bufferName), m_MaxCalls(maxCalls), m_MaxBytes(maxBytes)
{
}

void NetworkBufferedCallLimit::Set(size_t maxCalls, size_t maxBytes)
{
    m_MaxCalls = maxCalls;
    m_MaxBytes = maxBytes;
    m_Told = false;
}

bool NetworkBufferedCallLimit::Admit(size_t callsKept, size_t callBytes)
{
    // Subtracting instead of adding avoids overflow, and the check before it keeps the subtraction
    // from wrapping. With a limit of 100 and 90 bytes kept, a call of 20 fails because 90 > 80.
    if (callsKept < m_MaxCalls && callBytes <= m_MaxBytes && m_Bytes <= m_MaxBytes - callBytes)
    {
        m_Bytes += callBytes;
        return true;
    }
    if (!m_Told)
    {
        ErrorString(Format("The %s buffer reached its limit of %zu calls or %zu bytes: calls past it are not kept for "
                           "players who join later",
                           m_BufferName.c_str(), m_MaxCalls, m_MaxBytes));
        m_Told = true;
    }
    return false;
}

void NetworkBufferedCallLimit::Recount(size_t bytesKept)
{
    m_Bytes = bytesKept;
    // Lets the next refusal be logged again.
    m_Told = false;
}
