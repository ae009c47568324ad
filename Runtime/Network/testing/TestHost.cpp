/*
 * Plays the remote end of the player's connection with plain blocking sockets, polling before each
 * read so that none blocks without a bound. TcpPeer frames messages with an 8-byte little-endian
 * header of magic, id and size, and keeps a half-received one in its members between calls.
 * Listeners set themselves up in their constructors and throw nothing on a socket error: the
 * object stays unusable and its receive or accept call fails at once. MakeConnectedPair joins a
 * listener and a peer into the two ends of one stream.
 */
#include "Runtime/Network/testing/TestHost.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testhost
{
    namespace
    {
        bool WaitReadable(int handle, long ms)
        {
            // A hang-up or error also makes poll return 1, so a closed stream counts as readable
            // and the recv that follows reports the end. An ms of 0 only looks.
            pollfd entry = {handle, POLLIN, 0};
            return poll(&entry, 1, int(ms)) == 1;
        }

        sockaddr_in Loopback(unsigned short port)
        {
            sockaddr_in address;
            std::memset(&address, 0, sizeof(address));
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return address;
        }
    }

    bool TcpPeer::Connect(unsigned short port)
    {
        // A reused peer also drops its half-read message here; leftover header bytes would
        // otherwise be taken for the start of the new stream.
        Close();
        m_Handle = socket(AF_INET, SOCK_STREAM, 0);
        if (m_Handle < 0)
            return false;
        sockaddr_in address = Loopback(port);
        if (connect(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            Close();
            return false;
        }
        return true;
    }

    void TcpPeer::Close()
    {
        if (m_Handle >= 0)
            close(m_Handle);
        // Back to -1, so that a second Close, such as the destructor's, cannot close a number the
        // system has since given to another socket.
        m_Handle = -1;
        m_HeaderBytes = 0;
        m_Payload.clear();
        m_PayloadBytes = 0;
    }

    bool TcpPeer::SendBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        while (size > 0)
        {
            // Without MSG_NOSIGNAL, a send to a closed peer would raise SIGPIPE and end the test
            // process. send may take only part of the bytes, so the loop goes on with the rest.
            const ssize_t sent = send(m_Handle, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= size_t(sent);
        }
        return true;
    }

    bool TcpPeer::SendMessage(uint16_t id, const void* data, uint32_t size, uint16_t magic)
    {
        // Built byte by byte, so the order does not depend on the machine: the default magic
        // 0x4E8F goes out as 8F 4E, a size of 300 (0x12C) as 2C 01 00 00. With a size of 0 only
        // the header is sent, and data may be null.
        uint8_t header[8] = {uint8_t(magic), uint8_t(magic >> 8), uint8_t(id), uint8_t(id >> 8),
                             uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
        return SendBytes(header, sizeof(header)) && (size == 0 || SendBytes(data, size));
    }

    bool TcpPeer::ReceiveBytes(void* buffer, size_t size, long ms)
    {
        // The count is local, so a call that fails part way is not resumed by the next one, unlike
        // ReceiveMessage.
        size_t have = 0;
        return ReceiveMore(static_cast<uint8_t*>(buffer), size, have, ms);
    }

    bool TcpPeer::ReceiveMore(uint8_t* bytes, size_t size, size_t& have, long ms)
    {
        // ms bounds the wait for each further piece, not the whole read. When nothing is missing
        // the socket is not touched, which lets a resumed ReceiveMessage pass its finished header
        // and an empty payload succeed at once.
        while (have < size)
        {
            if (!WaitReadable(m_Handle, ms))
                return false;
            const ssize_t received = recv(m_Handle, bytes + have, size - have, 0);
            if (received <= 0)
                return false;
            have += size_t(received);
        }
        return true;
    }

    bool TcpPeer::ReceiveMessage(Message& out, long ms)
    {
        if (!ReceiveMore(m_Header, sizeof(m_Header), m_HeaderBytes, ms))
            return false;
        // On a wrong magic only the count is reset: the 8 bytes are consumed, and the next call
        // reads its header from those that follow.
        if (m_Header[0] != 0x8F || m_Header[1] != 0x4E)
        {
            m_HeaderBytes = 0;
            return false;
        }
        const uint32_t size = uint32_t(m_Header[4]) | uint32_t(m_Header[5]) << 8 | uint32_t(m_Header[6]) << 16 |
                              uint32_t(m_Header[7]) << 24;
        // A resumed call takes the same size from the kept header, so this resize changes nothing
        // and the payload bytes already read stay.
        m_Payload.resize(size);
        if (!ReceiveMore(m_Payload.data(), size, m_PayloadBytes, ms))
            return false;
        out.id = uint16_t(m_Header[2] | m_Header[3] << 8);
        // The swap hands the bytes over without a copy and leaves out's old content in m_Payload,
        // hence the clear. Both counts return to 0 only now that the message is whole.
        out.payload.swap(m_Payload);
        m_Payload.clear();
        m_HeaderBytes = 0;
        m_PayloadBytes = 0;
        return true;
    }

    // Takes no bytes from the socket. A peer that has closed is not quiet, since the end of a
    // stream is readable.
    bool TcpPeer::StaysQuiet(long ms) { return !WaitReadable(m_Handle, ms); }

    TcpListener::TcpListener()
    {
        m_Handle = socket(AF_INET, SOCK_STREAM, 0);
        if (m_Handle < 0)
            return;
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof(address);
        // Binding to port 0 lets the system pick; getsockname then writes the chosen port into
        // address. If any step fails, m_Port stays 0, which MakeConnectedPair tests.
        if (bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Handle, 5) != 0 ||
            getsockname(m_Handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            close(m_Handle);
            m_Handle = -1;
            return;
        }
        m_Port = ntohs(address.sin_port);
    }

    TcpListener::~TcpListener()
    {
        if (m_Handle >= 0)
            close(m_Handle);
    }

    int TcpListener::Accept(long ms)
    {
        // The accepted handle passes to the caller; the listener keeps no record of it and does
        // not close it.
        if (m_Handle < 0 || !WaitReadable(m_Handle, ms))
            return -1;
        return accept(m_Handle, nullptr, nullptr);
    }

    int ConnectionsWaitingAt(unsigned short port)
    {
        FILE* table = std::fopen("/proc/net/tcp", "r");
        if (table == nullptr)
            return -1;
        char line[512];
        int waiting = -1;
        // "sl: local remote state tx_queue:rx_queue ...": a listening
        // socket's rx_queue is its accept queue.
        while (waiting < 0 && std::fgets(line, sizeof(line), table) != nullptr)
        {
            unsigned address = 0, localPort = 0, state = 0, sent = 0, queued = 0;
            // The table is in hexadecimal: port 8080 reads 1F90, and state 0A is a listening
            // socket. The heading line fails the scan and is skipped. The address is not compared,
            // so a listener on any local IPv4 address matches.
            if (std::sscanf(line, " %*u: %8X:%4X %*8X:%*4X %2X %8X:%8X", &address, &localPort, &state, &sent,
                            &queued) == 5 &&
                localPort == port && state == 0x0A)
                waiting = int(queued);
        }
        std::fclose(table);
        return waiting;
    }

    bool WaitForConnectionsWaitingAt(unsigned short port, int count)
    {
        // The -1 for no listener is below any count from 0 up, so this also waits for the listener
        // to appear.
        return testwait::Until([&] { return ConnectionsWaitingAt(port) >= count; });
    }

    bool MakeConnectedPair(TcpPeer& hostSide, int& playerHandle)
    {
        TcpListener listener;
        playerHandle = -1;
        // The kernel completes the connect against the listen queue, so one thread can connect
        // first and accept afterwards.
        if (listener.GetPort() == 0 || !hostSide.Connect(listener.GetPort()))
            return false;
        playerHandle = listener.Accept();
        return playerHandle >= 0;
    }

    namespace
    {
        bool ReceiveDatagram(int handle, std::string& text, long ms)
        {
            // An empty datagram counts as a failure and leaves text alone; one longer than the
            // 2048-byte buffer is cut to it.
            if (handle < 0 || !WaitReadable(handle, ms))
                return false;
            char buffer[2048];
            const ssize_t received = recv(handle, buffer, sizeof(buffer), 0);
            if (received <= 0)
                return false;
            text.assign(buffer, size_t(received));
            return true;
        }
    }

    UdpListener::UdpListener(unsigned short port)
    {
        m_Handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address = Loopback(port);
        // A port already taken leaves the handle at -1, which IsBound reports.
        if (m_Handle >= 0 && bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            close(m_Handle);
            m_Handle = -1;
        }
    }

    UdpListener::~UdpListener()
    {
        if (m_Handle >= 0)
            close(m_Handle);
    }

    bool UdpListener::Receive(std::string& text, long ms) { return ReceiveDatagram(m_Handle, text, ms); }

    MulticastListener::MulticastListener(const char* group, unsigned short port)
    {
        m_Handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (m_Handle < 0)
            return;
        const int on = 1;
        // Both options have to be set before bind: they let this socket share the port with others
        // that set them too.
        setsockopt(m_Handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        setsockopt(m_Handle, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        ip_mreq request;
        request.imr_multiaddr.s_addr = inet_addr(group);
        request.imr_interface.s_addr = htonl(INADDR_ANY);
        // The group is joined only after a successful bind. If either fails, the handle stays open
        // until the destructor, and m_Joined makes Receive return false without waiting.
        m_Joined = bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                   setsockopt(m_Handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) == 0;
        setsockopt(m_Handle, IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof(on));
    }

    MulticastListener::~MulticastListener()
    {
        if (m_Handle >= 0)
            close(m_Handle);
    }

    bool MulticastListener::Receive(std::string& text, long ms) { return m_Joined && ReceiveDatagram(m_Handle, text, ms); }
}
