#pragma once
// A UDP socket bound to a multicast group (or a broadcast address) that
// sends to it and, once joined, receives from it.
#include <netinet/in.h>
#include <sys/types.h>

class MulticastSocket
{
public:
    MulticastSocket();
    ~MulticastSocket();
    MulticastSocket(const MulticastSocket&) = delete;
    MulticastSocket& operator=(const MulticastSocket&) = delete;

    // Stores the group (dotted IPv4 text) and port; false when the blocking
    // mode cannot be set or the text is no address.
    bool Initialize(const char* group, unsigned short port, bool blocking);
    // Binds to the group's port on every interface, then joins the group.
    bool Join();
    bool Disband();
    bool SetTTL(unsigned char ttl);
    bool SetLoop(bool loop);
    bool SetBroadcast(bool broadcast);
    // To the group; the system's result.
    int Send(const void* data, size_t size);
    int Recv(void* buffer, size_t size);
    bool WaitForAvailableRecvData(long ms);

    int GetHandle() const { return m_Handle; }

private:
    int m_Handle;
    bool m_Bound;
    sockaddr_in m_Group;
};
