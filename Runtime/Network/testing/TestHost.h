#pragma once
// The development host's side for tests over 127.0.0.1: a TCP peer that
// connects or listens, sends raw bytes or whole messages and reads them
// back, and listeners for datagrams. Every wait is bounded; the sockets close
// with the objects.
#include "Runtime/Testing/EventWait.h"
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testhost
{
// A wait for bytes or a peer that must come: the event's bound, far past
// any machine's need. A wait that must run out (nothing arrives) names
// its own short time.
const long kWaitMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count());

// Calls poll() until condition() holds, for at most kWaitMs.
template<class Poll, class Condition>
bool PollUntil(Poll poll, Condition condition)
{
    return testwait::StepUntil(poll, condition);
    }

    struct Message
    {
        uint16_t id = 0;
        std::vector<uint8_t> payload;
    };

    class TcpPeer
    {
    public:
        TcpPeer() = default;
        explicit TcpPeer(int handle) : m_Handle(handle) {}
        ~TcpPeer() { Close(); }
        TcpPeer(const TcpPeer&) = delete;
        TcpPeer& operator=(const TcpPeer&) = delete;

        bool Connect(unsigned short port);
        void Close();
        bool IsOpen() const { return m_Handle >= 0; }
        int GetHandle() const { return m_Handle; }

        bool SendBytes(const void* data, size_t size);
        bool SendMessage(uint16_t id, const void* data, uint32_t size, uint16_t magic = 0x4E8F);
        // Whole message, each of its bytes within the bounded wait; false on
        // time-out or close. What came of a message before a wait ran out
        // is kept and finished by the next call: a short wait (0, say, in a
        // loop of frames) never loses one.
        bool ReceiveMessage(Message& out, long ms = kWaitMs);
        bool ReceiveBytes(void* buffer, size_t size, long ms = kWaitMs);
        // True when nothing arrives within ms.
        bool StaysQuiet(long ms);

    private:
        // Reads into what is still missing of [bytes, bytes + size), counted
        // in have; false when nothing came within ms or the stream ended.
        bool ReceiveMore(uint8_t* bytes, size_t size, size_t& have, long ms);

        int m_Handle = -1;
        // The message being received.
        uint8_t m_Header[8] = {};
        size_t m_HeaderBytes = 0;
        std::vector<uint8_t> m_Payload;
        size_t m_PayloadBytes = 0;
    };

    // Listens on 127.0.0.1 at a port the system picks.
    class TcpListener
    {
    public:
        TcpListener();
        ~TcpListener();
        unsigned short GetPort() const { return m_Port; }
        // A connected handle within the bounded wait, or -1.
        int Accept(long ms = kWaitMs);

    private:
        int m_Handle = -1;
        unsigned short m_Port = 0;
    };

    // How many connections wait in the accept queue of the socket listening
    // at port (IPv4), as the kernel counts them; -1 when none listens there.
    // A connect returns before the listener's side has queued it.
    int ConnectionsWaitingAt(unsigned short port);
    // Until at least count connections wait there (kWaitMs at most).
    bool WaitForConnectionsWaitingAt(unsigned short port, int count);

    // A connected pair: the peer side for the test, the handle for the code.
    bool MakeConnectedPair(TcpPeer& hostSide, int& playerHandle);

    // Datagrams to 127.0.0.1 at a port: the announcements of a connection
    // kept on loopback.
    class UdpListener
    {
    public:
        explicit UdpListener(unsigned short port);
        ~UdpListener();
        bool IsBound() const { return m_Handle >= 0; }
        // One datagram within the bounded wait, as text.
        bool Receive(std::string& text, long ms = kWaitMs);

    private:
        int m_Handle = -1;
    };

    class MulticastListener
    {
    public:
        MulticastListener(const char* group, unsigned short port);
        ~MulticastListener();
        // False when the container refuses the socket or the membership.
        bool IsJoined() const { return m_Joined; }
        // One datagram within the bounded wait, as text.
        bool Receive(std::string& text, long ms = kWaitMs);

    private:
        int m_Handle = -1;
        bool m_Joined = false;
    };
}
