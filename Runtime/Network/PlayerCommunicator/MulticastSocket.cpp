#include "Runtime/Network/PlayerCommunicator/MulticastSocket.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/Socket.h"
#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

MulticastSocket::MulticastSocket() : m_Handle(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)), m_Bound(false)
{
    std::memset(&m_Group, 0, sizeof(m_Group));
    if (Socket::CheckError(m_Handle, "unable to create socket"))
        return;
    Socket::SetReuseAddress(m_Handle, true);
}

MulticastSocket::~MulticastSocket()
{
    if (m_Handle >= 0)
        close(m_Handle);
}

bool MulticastSocket::Initialize(const char* group, unsigned short port, bool blocking)
{
    if (m_Handle < 0 || !Socket::SetBlocking(m_Handle, blocking))
        return false;
    m_Group.sin_family = AF_INET;
    m_Group.sin_port = htons(port);
    m_Group.sin_addr.s_addr = group != nullptr ? inet_addr(group) : INADDR_NONE;
    return m_Group.sin_addr.s_addr != INADDR_NONE;
}

bool MulticastSocket::Join()
{
    if (!m_Bound)
    {
        sockaddr_in any;
        std::memset(&any, 0, sizeof(any));
        any.sin_family = AF_INET;
        any.sin_port = m_Group.sin_port;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (Socket::CheckError(bind(m_Handle, reinterpret_cast<sockaddr*>(&any), sizeof(any)), "bind failed"))
            return false;
        m_Bound = true;
    }
    ip_mreq request;
    request.imr_multiaddr = m_Group.sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !Socket::CheckError(setsockopt(m_Handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)),
                                     "unable to join multicast group");
}

bool MulticastSocket::Disband()
{
    ip_mreq request;
    request.imr_multiaddr = m_Group.sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !Socket::CheckError(setsockopt(m_Handle, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request)),
                                     "unable to disband multicast group");
}

bool MulticastSocket::SetTTL(unsigned char ttl)
{
    return !Socket::CheckError(setsockopt(m_Handle, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)), "failed to set TTL");
}

bool MulticastSocket::SetLoop(bool loop)
{
    const int value = loop ? 1 : 0;
    return !Socket::CheckError(setsockopt(m_Handle, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof(value)), "failed to set loop mode");
}

bool MulticastSocket::SetBroadcast(bool broadcast)
{
    const int value = broadcast ? 1 : 0;
    return !Socket::CheckError(setsockopt(m_Handle, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)), "failed to set broadcast mode");
}

int MulticastSocket::Send(const void* data, size_t size)
{
    return int(sendto(m_Handle, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&m_Group), sizeof(m_Group)));
}

int MulticastSocket::Recv(void* buffer, size_t size) { return int(recv(m_Handle, buffer, size, 0)); }

bool MulticastSocket::WaitForAvailableRecvData(long ms) { return Socket::WaitForHandle(m_Handle, false, ms); }
