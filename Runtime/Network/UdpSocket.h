#pragma once
// A non-blocking datagram socket: opened and bound here or adopted from a
// handle that CreateUdpSocket bound. A send or receive that would block is no
// error and logs nothing.
#include "Runtime/Network/Socket.h"

class UdpSocket : public Socket
{
public:
    UdpSocket();
    explicit UdpSocket(bool unused);
    // Adopts a bound handle and switches it to non-blocking.
    explicit UdpSocket(int handle);
    ~UdpSocket() override;

    // A null ip binds the wildcard address.
    bool Open(const char* ip, int port);
    // True when at least one byte went out.
    bool Send(const void* data, size_t length, const sockaddr* to, socklen_t toLength);
    // Bytes read, 0 when nothing is waiting or on failure; fromLength is in/out.
    // Empty datagrams are skipped without an error.
    int Recv(void* data, size_t length, sockaddr* from, socklen_t* fromLength);
    static constexpr int kMaxEmptyDatagramsPerRecv = 64;
    bool SetBroadcast();

    bool IsBound() const { return m_State; }
    int GetFamily() const { return m_Family; }
    void SetFamily(int family) { m_Family = family; }

private:
    SendUserData m_SendData;
    RecvUserData m_RecvData;
    int m_Family = AF_INET;
};
