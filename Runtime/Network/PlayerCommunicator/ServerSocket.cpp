/*
 * Owns one IPv4 TCP socket from construction to destruction and turns it into a listener on
 * request. Creating the socket may fail and leave a negative handle; StartListening then gives
 * false and GetPort -1. StartListening has to succeed before Accept can yield a peer. What Accept
 * returns belongs to the caller, since the destructor closes just the listening handle.
 */
#include "Runtime/Network/PlayerCommunicator/ServerSocket.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/Socket.h"
#include "Runtime/Utilities/LogAssert.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ServerSocket::ServerSocket() : m_Handle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)), m_Listening(false)
{
    if (Socket::CheckError(m_Handle, "unable to create socket"))
        return;
    // Set before StartListening binds, because the option counts at the time of the bind.
    Socket::SetReuseAddress(m_Handle, true);
}

ServerSocket::~ServerSocket()
{
    if (m_Handle >= 0)
        close(m_Handle);
}

bool ServerSocket::StartListening(const char* ip, unsigned short port, bool blocking)
{
    if (m_Listening)
    {
        ErrorString("already listening");
        return false;
    }
    if (m_Handle < 0)
        return false;
    if (!Socket::SetBlocking(m_Handle, blocking))
    {
        ErrorString("failed to set blocking mode");
        return false;
    }
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Without an ip it listens on all interfaces. Both branches give network byte order.
    address.sin_addr.s_addr = ip != nullptr ? inet_addr(ip) : htonl(INADDR_ANY);
    if (Socket::CheckError(bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)), "bind failed"))
        return false;
    if (Socket::CheckError(listen(m_Handle, 5), "listen failed"))
        return false;
    m_Listening = true;
    return true;
}

int ServerSocket::GetPort() const
{
    sockaddr_in address;
    socklen_t length = sizeof(address);
    if (m_Handle < 0 || getsockname(m_Handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    // Asked of the kernel, not remembered, so a bind to port 0 reports the port it was given.
    return ntohs(address.sin_port);
}

int ServerSocket::Accept(sockaddr* address, unsigned* length)
{
    socklen_t size = length != nullptr ? socklen_t(*length) : 0;
    const int handle = accept(m_Handle, address, address != nullptr ? &size : nullptr);
    if (length != nullptr)
        *length = unsigned(size);
    // Sorted out before CheckError, so that polling an idle non-blocking listener logs nothing.
    if (handle < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return -1;
    Socket::CheckError(handle, "accept failed");
    return handle;
}
