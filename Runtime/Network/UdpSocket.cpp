#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>

UdpSocket::UdpSocket()
    : Socket(AF_INET, SOCK_DGRAM, 0)
{
}

UdpSocket::UdpSocket(bool)
    : UdpSocket()
{
}

UdpSocket::UdpSocket(int handle)
    : Socket(handle)
    , m_Family(0)
{
    m_State = handle != -1;
    if (handle != -1 && !Socket::SetBlocking(false))
    {
        printf_console("Error: cannot set socket in non block mode\n");
        m_State = false;
    }
}

UdpSocket::~UdpSocket()
{
    m_State = false;
}

bool UdpSocket::Open(const char* ip, int port)
{
    m_State = false;
    if (m_Handle < 0)
    {
        ErrorString("Socket doesn't exist");
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (ip)
    {
        in_addr parsed;
        if (inet_pton(AF_INET, ip, &parsed) != 1)
        {
            ErrorString(Format("Wrong ip address {%s}", ip));
            return false;
        }
        address.sin_addr = parsed;
    }
    if (!Socket::SetBlocking(false))
    {
        ErrorString("Cannot switch socket to unblock mode");
        return false;
    }
    m_State = bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    return m_State;
}

bool UdpSocket::Send(const void* data, size_t length, const sockaddr* to, socklen_t toLength)
{
    m_SendData.destination = to;
    m_SendData.destinationLength = toLength;
    int result = Socket::Send(data, length, &m_SendData);
    if (result > 0)
        return true;
    if (result < 0 && WouldBlockError())
        return false;
    CheckError(result < 0 ? result : -1, "Cannot send");
    return false;
}

int UdpSocket::Recv(void* data, size_t length, sockaddr* from, socklen_t* fromLength)
{
    const socklen_t room = fromLength ? *fromLength : 0;
    // An empty datagram carries nothing: it is skipped, a bounded number at
    // a time so that a stream of them cannot hold the caller here.
    for (int empties = 0; empties < kMaxEmptyDatagramsPerRecv; ++empties)
    {
        m_RecvData.source = from;
        m_RecvData.sourceLength = room;
        const int result = Socket::Recv(data, length, &m_RecvData);
        if (fromLength)
            *fromLength = m_RecvData.sourceLength;
        if (result > 0)
            return result;
        if (result == 0)
            continue;
        if (!WouldBlockError())
            CheckError(result, "Cannot receive");
        return 0;
    }
    return 0;
}

bool UdpSocket::SetBroadcast()
{
    return SetSocketOption(SOL_SOCKET, SO_BROADCAST, true) == 0;
}
