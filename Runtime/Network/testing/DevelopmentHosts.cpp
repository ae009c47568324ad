/*
 * Steps PlayerConnection::Get() through bounded loops of PlayerConnection::Poll() and judges from
 * both ends whether bytes have moved. Hosts are TcpPeer objects; the checks combine the kernel's
 * count of unacknowledged bytes with what the player's streams still hold. GotNothing builds on
 * them: it waits until both directions are drained and only then looks at the host's socket.
 */
#include "Runtime/Network/testing/DevelopmentHosts.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Network/Socket.h"
#include <chrono>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>

namespace testhost
{
bool PollPlayerUntil(const std::function<bool()>& condition)
{
    return PollUntil([] { PlayerConnection::Poll(); }, condition);
}

bool ConnectToPlayer(TcpPeer& host)
{
    // Taken before connecting, so the new host is the difference. The test is for exactly one
    // more: another host joining or leaving meanwhile would upset it.
    const size_t before = PlayerConnection::Get().GetConnectionCount();
    return host.Connect(PlayerConnection::Get().GetListenPort()) &&
           PollPlayerUntil([&] { return PlayerConnection::Get().GetConnectionCount() == before + 1; });
}

int PlayerFramesThatWaited(long ms, const std::function<bool()>& done)
{
    int waited = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && !done())
    {
        // The counter belongs to this thread, so waits begun on other threads do not count. A poll
        // that began several waits still adds only 1.
        const uint64_t before = Socket::WaitsBegunOnThisThread();
        PlayerConnection::Poll();
        waited += Socket::WaitsBegunOnThisThread() != before ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return waited;
}

bool ServedAsARealHost(TcpPeer& host)
{
    const uint32_t enable = 1;
    if (!host.Connect(PlayerConnection::Get().GetListenPort()) ||
        !host.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4) ||
        !host.SendMessage(GeneralConnection::kGetMemorySnapshotMessage, nullptr, 0))
        return false;
    Message reply;
    bool served = false;
    // The count of waits is ignored; served carries the result. Receiving with 0 ms never holds up
    // a frame, and a snapshot that arrives in parts is completed over several frames. Messages
    // with another id are read and dropped.
    PlayerFramesThatWaited(kWaitMs, [&] {
        return served = host.ReceiveMessage(reply, 0) && reply.id == GeneralConnection::kMemorySnapshotDataMessage;
    });
    return served;
}

void ReadEverything(TcpPeer& host)
{
    uint8_t bytes[65536];
    while (recv(host.GetHandle(), bytes, sizeof(bytes), MSG_DONTWAIT) > 0)
    {}
}

bool PlayerTookWhatHostsSent(const std::vector<const TcpPeer*>& senders)
{
    for (const TcpPeer* sender : senders)
    {
        // SIOCOUTQ gives the bytes in a TCP send queue that the other end has not acknowledged. A
        // closed peer's handle of -1 makes the call fail and is passed over.
        int unacknowledged = 0;
        if (ioctl(sender->GetHandle(), SIOCOUTQ, &unacknowledged) == 0 && unacknowledged != 0)
            return false;
    }
    PlayerConnection& player = PlayerConnection::Get();
    for (const auto& [guid, connection] : player.CopyConnections())
    {
        if (connection->GetStream().HoldsUnreadBytes())
            return false;
    }
    return true;
}

bool HostAcknowledgedAllSent(unsigned guid)
{
    const auto connection = PlayerConnection::Get().GetConnection(guid);
    // A host the player no longer holds has nothing left to acknowledge, so a wait on it ends at
    // once.
    if (connection == nullptr)
        return true;
    ThreadedSocketStream& stream = connection->GetStream();
    int unacknowledged = 0;
    // The player's own buffers are looked at before the kernel's queue, the order in which bytes
    // pass through them, so none slips by between the two looks.
    return !connection->HasBytesToSend() &&
           !(ioctl(stream.GetHandle(), SIOCOUTQ, &unacknowledged) == 0 && unacknowledged != 0);
}

bool GotNothing(TcpPeer& host, unsigned guid, const std::vector<const TcpPeer*>& senders)
{
    // Acknowledged bytes already lie in the host's receive queue, which is why a look of 0 ms is
    // enough after the loop.
    return PollPlayerUntil([&] { return PlayerTookWhatHostsSent(senders) && HostAcknowledgedAllSent(guid); }) &&
           host.StaysQuiet(0);
}

unsigned NewestHostGuid()
{
    const auto connections = PlayerConnection::Get().CopyConnections();
    return connections.empty() ? 0 : connections.back().first;
}

bool HostAcknowledgedAllItHolds(const TcpPeer& host, unsigned guid)
{
    if (HostAcknowledgedAllSent(guid))
        return true;
    // A socket that is never read takes most of its receive buffer before
    // its window closes; a quarter of it leaves room for what the kernel
    // counts beside the bytes.
    int buffer = 0;
    socklen_t length = sizeof(buffer);
    int held = 0;
    // FIONREAD gives the bytes waiting unread. With a buffer of 131072, the host counts as full
    // from 32768 on.
    return getsockopt(host.GetHandle(), SOL_SOCKET, SO_RCVBUF, &buffer, &length) == 0 &&
           ioctl(host.GetHandle(), FIONREAD, &held) == 0 && held > 0 && held >= buffer / 4;
}
}
