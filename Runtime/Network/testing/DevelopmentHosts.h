#pragma once
// What the host-link suites do as development hosts of the player's own
// connection (PlayerConnection::Get()): frames that poll it, a real host's
// first requests, and the checks that every byte sent either way was taken.
#include "Runtime/Network/testing/TestHost.h"
#include <functional>
#include <vector>

namespace testhost
{
// Polls the player's connection until condition() holds (kWaitMs at most).
bool PollPlayerUntil(const std::function<bool()>& condition);
// Connects and waits for the player to count the host.
bool ConnectToPlayer(TcpPeer& host);
// Frames (a poll, then 2 ms) for ms or until done() holds; how many of the
// polls began a wait on a socket or a stream's ring (Socket::NoteWaitBegun),
// which a poll held by a host would, however long the wait then took.
int PlayerFramesThatWaited(
    long ms, const std::function<bool()>& done = [] { return false; });
// Connects as a real host does, switches the profiler on and asks for a
// memory snapshot: whether the snapshot came, frames polled until it does
// (kWaitMs at most, which only ends the wait of a host left waiting for
// good).
bool ServedAsARealHost(TcpPeer& host);
// Takes and drops whatever the player sent the host.
void ReadEverything(TcpPeer& host);
// Whether every byte the senders sent has reached the player and been
// taken by a poll: the senders' sockets are empty, then the player's
// streams hold nothing unread (their sockets, a read under way, their
// receive rings). The bytes flow in that order, so checking the stages in
// it sees no byte between them.
bool PlayerTookWhatHostsSent(const std::vector<const TcpPeer*>& senders);
// Whether every byte the player queued for the host has left its ring
// and its backlog and been acknowledged.
bool HostAcknowledgedAllSent(unsigned guid);
// Whether the host (the player's peer guid) got nothing: polls until the
// player took what the senders sent and the host acknowledged all the
// player queued for it (kWaitMs at most), then looks at what its socket
// holds. So a host is judged on all that was sent before, however slowly
// the machine runs, where a short wait would pass on a late message.
bool GotNothing(TcpPeer& host, unsigned guid, const std::vector<const TcpPeer*>& senders = {});
// The GUID of the host that connected last.
unsigned NewestHostGuid();
// The same, or the host, which reads nothing, holds unread what a
// socket takes without reading (its window is full): all its socket can
// acknowledge has been.
bool HostAcknowledgedAllItHolds(const TcpPeer& host, unsigned guid);
}
