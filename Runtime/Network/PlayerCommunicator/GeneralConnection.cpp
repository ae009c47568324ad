/*
 * Moves framed messages over one socket stream per host and ranks the hosts by what their traffic
 * has earned. An outgoing message goes into the peer's send ring, or into its backlog when the
 * ring lacks room, and later polls move the backlog on. Poll also takes received messages, runs
 * their handlers, notes whether each one earned anything and removes peers whose stream has ended.
 * Sending, receiving and repeated log lines each have a lock per peer, and the peer map has its
 * own. A received payload has to be released before the next message can be taken.
 */
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <time.h>

namespace
{
    // One budget for a whole Poll call, shared by all peers. It is checked before each message, so
    // a handler already running can overrun it.
    const uint64_t kPollBudgetNs = 20000000;
    const uint64_t kMsNs = 1000000;

    // The message a handler serves on this thread when it fits no shape:
    // what the handler sends its sender then earns nothing when read.
    struct UnshapedMessageServed
    {
        const GeneralConnection* connection = nullptr;
        unsigned sender = 0;
    };
    // Thread-local, so a message another thread sends to the same host meanwhile is not mistaken
    // for an answer to the unshaped one.
    thread_local UnshapedMessageServed t_UnshapedServed;

    void WriteLine(LogType type, const std::string& line)
    {
        if (type == LogType_Error)
            ErrorString(line);
        else
            WarningString(line);
    }
}

// ---- Connection

GeneralConnection::Connection::Connection(int socketHandle, unsigned guid)
    : m_PendingHeader(), m_PendingData(nullptr), m_PendingCopySize(0), m_HasHeader(false), m_Copy(nullptr),
      m_CopiedBytes(0), m_CopyCapacity(0), m_ConnectedSince(streamsocket::MonotonicNanoseconds()), m_RingBytes(0),
      m_AcceptedBytes(0), m_BacklogBytes(0), m_OwnMessageEnd(), m_OwnMessageEnds(0), m_FramesSkipped(0),
      m_LastAcknowledged(0), m_UnreadSince(0), m_Guid(guid), m_HasStarted(false), m_LastEarnedTime(0),
      m_LastUnearnedTime(0), m_Dropped(false),
      m_Stream(new ThreadedSocketStream(socketHandle, kStreamBufferSize, kStreamBufferSize))
{
}

// The pending message goes first, because its payload may lie in the stream's receive ring and
// releasing it touches that ring. m_Copy holds a payload still being gathered; a delivered one
// belongs to m_PendingData instead, so nothing is freed twice.
GeneralConnection::Connection::~Connection()
{
    ReleaseReceivedMessage();
    MappedBlock::Free(m_Copy, m_CopyCapacity, kMemNetwork);
    m_Stream->Shutdown();
    m_Stream.reset();
}

bool GeneralConnection::Connection::IsConnected() const { return m_Stream->IsConnected(); }
// Takes no lock: the backlog itself is guarded by m_SendLock, so its atomic size is read here.
bool GeneralConnection::Connection::HasBytesToSend() const
{
    return m_Stream->GetSendBuffer().GetUsed() != 0 || m_BacklogBytes.load() != 0;
}

void GeneralConnection::Connection::Drop(const char* reason)
{
    // Set before the stream closes, so that a poll that sees the closed stream also sees that this
    // side ended it and does not report that the host closed it.
    m_Dropped.store(true);
    // Closed first: the line, sent on to the hosts, skips this one.
    m_Stream->Shutdown();
    ErrorString(Format("Dropping the host connection: %s", reason));
}

// Send may take part of the bytes, hence the loop. False can mean that some bytes are already in
// the ring; the peer could then no longer tell where messages begin, so the caller has to end the
// stream. With size 0 the data pointer is not touched and may be null.
bool GeneralConnection::Connection::QueueWhole(const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const int queued = m_Stream->Send(bytes, size);
        if (queued <= 0)
            return false;
        bytes += queued;
        size -= uint32_t(queued);
    }
    return true;
}

// Takes the oldest bytes first and stops when the ring accepts no more, which may be in the middle
// of a message. The remainder stays at the front, and SendMessage keeps newer messages out of the
// ring until it has gone.
void GeneralConnection::Connection::MoveBacklogIntoRing()
{
    while (m_Backlog.GetUsed() != 0)
    {
        uint32_t length = 0;
        const void* bytes = m_Backlog.Front(length);
        const int queued = m_Stream->Send(bytes, length);
        if (queued <= 0)
            break;
        m_Backlog.Consume(uint32_t(queued));
        m_RingBytes += uint32_t(queued);
    }
    // The mirror is refreshed on each pass, even when nothing moved, because SendMessage calls
    // this right after an append.
    m_BacklogBytes.store(m_Backlog.GetUsed());
}

void GeneralConnection::Connection::SendWhatWaits()
{
    std::lock_guard<std::mutex> lock(m_SendLock);
    if (m_Stream->IsSocketOpen())
        MoveBacklogIntoRing();
}

// The decision is made under m_LineLock and the line is written after the lock is released, so
// slow logging does not hold up other threads that report about this host.
void GeneralConnection::Connection::LogRepeated(HostLine kind, LogType type, const std::string& line)
{
    uint64_t heldBack = 0;
    {
        std::lock_guard<std::mutex> lock(m_LineLock);
        if (!m_Lines[kind].Take(streamsocket::MonotonicNanoseconds(), heldBack))
            return;
    }
    WriteLine(type, heldBack == 0 ? line
                                  : Format("%s (host %u: %llu more since the last such line)", line.c_str(), m_Guid,
                                           (unsigned long long)heldBack));
}

uint64_t GeneralConnection::Connection::GetLinesWritten(HostLine kind)
{
    std::lock_guard<std::mutex> lock(m_LineLock);
    return m_Lines[kind].WrittenCount();
}

void GeneralConnection::Connection::SkipProfileFrame()
{
    // Counts the skipped frames in a row: SendMessage sets it back to 0 when a frame gets into the
    // ring, and the line about a peer that reads nothing reports it.
    ++m_FramesSkipped;
    LogRepeated(kSkippedFrameLine, LogType_Warning,
                "Skipping profile frame. Reciever can not keep up with the amount of data sent");
}

// A message ends in one of three ways: whole in the ring, whole behind the backlog, or refused.
// What already waits is moved first, since an emptied backlog lets this message go straight into
// the ring.
void GeneralConnection::Connection::SendMessage(NetworkMessage& header, const void* data, bool earnsWhenRead)
{
    std::lock_guard<std::mutex> lock(m_SendLock);
    // A host that closed its end gets nothing more; what it sent before is
    // still read, and the poll reports it as closed.
    if (!m_Stream->IsSocketOpen())
        return;
    MoveBacklogIntoRing();
    const uint32_t size = header.GetDataSize();
    // Summed in 64 bits: a size just below 4 GiB plus the 8 header bytes would wrap to a tiny
    // number and seem to fit the ring.
    const uint64_t total = uint64_t(size) + sizeof(NetworkMessage);
    // Behind what waits nothing goes into the ring, or the bytes of two
    // messages would mix on the wire.
    const bool intoTheRing = m_Backlog.GetUsed() == 0 && total <= kStreamBufferSize &&
                             m_Stream->CanSendNonblocking(uint32_t(total));
    if (header.GetID() == kProfilerFrameDataMessage)
    {
        // A frame is worth sending only now: the next one replaces it.
        if (!intoTheRing)
        {
            SkipProfileFrame();
            return;
        }
        // A frame that gets here is sure to go into the ring, so the run of skipped ones ends.
        m_FramesSkipped = 0;
    }
    if (intoTheRing)
    {
        // The room is there: both parts go in without waiting.
        if (!QueueWhole(&header, sizeof(header)) || !QueueWhole(data, size))
        {
            Drop("sending a message failed");
            return;
        }
        // Counted only once both parts are in, because AcknowledgedBytes subtracts what is still
        // on its way from this sum.
        m_RingBytes += total;
    }
    else if (m_Backlog.GetUsed() >= kMostWaitingBytes)
    {
        // What it asked for is an error; a line every host gets, a warning.
        LogRepeated(kUnsentMessageLine, earnsWhenRead ? LogType_Error : LogType_Warning,
                    Format("Not sending a message (ID %u) of %u bytes to development host %u: %llu bytes sent to it "
                           "wait still, and nothing more waits once %u MiB do",
                           unsigned(header.GetID()), size, m_Guid, (unsigned long long)m_Backlog.GetUsed(),
                           unsigned(kMostWaitingBytes >> 20)));
        return;
    }
    else if (!m_Backlog.Append(&header, sizeof(header), data, size))
    {
        LogRepeated(kUnsentMessageLine, LogType_Error,
                    Format("Not sending a message (ID %u) of %u bytes to development host %u: no memory to hold it",
                           unsigned(header.GetID()), size, m_Guid));
        return;
    }
    else
        MoveBacklogIntoRing();
    // Ring and backlog bytes count alike, so this is the message's end position in everything sent
    // to the peer. Payloads of 100 and 50 bytes end at 108 and 166. Refused messages returned
    // earlier and leave no gap in the count.
    m_AcceptedBytes += total;
    if (!earnsWhenRead)
        return;
    // With all 32 places taken, the last one moves on to the newest end. The message it stood for
    // then earns later, together with the newer one, and the ends stay in ascending order.
    if (m_OwnMessageEnds == kOwnMessageEnds)
        m_OwnMessageEnd[kOwnMessageEnds - 1] = m_AcceptedBytes;
    else
        m_OwnMessageEnd[m_OwnMessageEnds++] = m_AcceptedBytes;
}

void GeneralConnection::Connection::NoteEarningMessage()
{
    m_HasStarted.store(true);
    m_LastEarnedTime.store(streamsocket::MonotonicNanoseconds());
    // Starts the count of fruitless messages again, so one mistake after a useful message is not
    // added to older ones.
    m_UnearnedSinceEarning.store(0);
}

void GeneralConnection::Connection::NoteMessageThatEarnedNothing()
{
    m_LastUnearnedTime.store(streamsocket::MonotonicNanoseconds());
    m_UnearnedSinceEarning.fetch_add(1);
}

// What went into the ring, less what is still in the ring or unacknowledged in the socket. With
// 1000 bytes put in, 200 in the ring and 300 in the socket, the peer has acknowledged 500.
uint64_t GeneralConnection::Connection::AcknowledgedBytes()
{
    // Bytes move from the ring to the socket meanwhile: read the ring
    // first, so that a byte in between is counted twice, never missed.
    const uint64_t inRing = m_Stream->GetSendBuffer().GetUsed();
    int inSocket = 0;
    // A failed query counts as nothing acknowledged. The caller ignores a count that is not above
    // its highest, so this cannot undo progress already noted.
    if (ioctl(m_Stream->GetHandle(), SIOCOUTQ, &inSocket) != 0 || inSocket < 0)
        return 0;
    const uint64_t outstanding = inRing + uint64_t(inSocket);
    // A byte counted twice can push the outstanding sum past m_RingBytes; without the clamp the
    // unsigned subtraction would wrap to a huge count.
    return outstanding >= m_RingBytes ? 0 : m_RingBytes - outstanding;
}

void GeneralConnection::Connection::NoteWhatThePeerRead()
{
    // The line is logged, and sent on to the hosts, outside the send lock.
    const ReadVerdict verdict = NoteAcknowledged();
    if (verdict.readsNothing)
        Drop(Format("it has taken nothing of what was sent to it in %u s (%llu bytes wait for it, %llu profiler "
                    "frames skipped)",
                    unsigned(kUnreadDropMs / 1000), (unsigned long long)verdict.waitingBytes,
                    (unsigned long long)verdict.framesSkipped)
                 .c_str());
}

// Updates the stall clock first, then credits the messages the peer has read through to their end.
// It returns a verdict instead of dropping the peer itself, because the caller logs after
// m_SendLock is released.
GeneralConnection::Connection::ReadVerdict GeneralConnection::Connection::NoteAcknowledged()
{
    std::lock_guard<std::mutex> lock(m_SendLock);
    ReadVerdict verdict;
    // Everything sent is acknowledged, so nothing is to be asked of the
    // socket (the look that saw it took what was read).
    if (!m_Stream->IsSocketOpen() || m_LastAcknowledged >= m_AcceptedBytes)
    {
        // With nothing outstanding the clock stops, so a message sent after a long quiet time gets
        // the full 10 seconds of its own.
        m_UnreadSince = 0;
        return verdict;
    }
    // Compared below with m_AcceptedBytes, which includes the backlog: a peer whose ring does not
    // drain is stalled even while bytes have yet to reach the ring.
    const uint64_t acknowledged = AcknowledgedBytes();
    const uint64_t now = streamsocket::MonotonicNanoseconds();
    // Bytes wait for it and it takes no byte more: it reads nothing, and a
    // peer that reads nothing must not keep the player's rings and backlog
    // full and its log busy for good. One that reads however slowly takes
    // some within the time. The count can only fall short for a moment, so
    // only a count past the highest one is progress.
    if (acknowledged > m_LastAcknowledged)
    {
        m_LastAcknowledged = acknowledged;
        m_UnreadSince = 0;
    }
    else if (acknowledged >= m_AcceptedBytes)
        m_UnreadSince = 0;
    else if (m_UnreadSince == 0)
        m_UnreadSince = now;
    else if (now - m_UnreadSince >= uint64_t(kUnreadDropMs) * kMsNs)
    {
        // The first look without progress only started the clock, so this takes a later look at
        // least 10000 * 1000000 ns, or 10 s, after it, with no progress seen in between.
        verdict.readsNothing = true;
        verdict.waitingBytes = m_AcceptedBytes - acknowledged;
        verdict.framesSkipped = m_FramesSkipped;
        return verdict;
    }
    int read = 0;
    // The ends ascend, so the first one past the count stops the search. With ends 108, 166 and
    // 400 and 200 bytes acknowledged, two messages are read and 400 moves to the front.
    while (read < m_OwnMessageEnds && m_OwnMessageEnd[read] <= acknowledged)
        ++read;
    if (read == 0)
        return verdict;
    std::copy(m_OwnMessageEnd + read, m_OwnMessageEnd + m_OwnMessageEnds, m_OwnMessageEnd);
    m_OwnMessageEnds -= read;
    // What it read before its start earns nothing.
    if (m_HasStarted.load())
    {
        m_LastEarnedTime.store(streamsocket::MonotonicNanoseconds());
        m_UnearnedSinceEarning.store(0);
    }
    return verdict;
}

// One Recv may return less than asked, so it is repeated until size is reached or the ring gives
// nothing. The result can be short, and callers that need all the bytes check what is there first.
uint32_t GeneralConnection::Connection::TakeReceived(void* buffer, uint32_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint32_t taken = 0;
    while (taken < size)
    {
        const int received = m_Stream->Recv(bytes + taken, size - taken);
        if (received <= 0)
            break;
        taken += uint32_t(received);
    }
    return taken;
}

// Takes 8 bytes or none. False means too few bytes, a wrong magic whose 8 bytes are now used up,
// or a dropped peer; m_HasHeader is set only for a header that passed both checks, so a later call
// can resume with its payload.
bool GeneralConnection::Connection::TakeHeader()
{
    if (m_Stream->GetRecvBuffer().GetUsed() < sizeof(NetworkMessage))
        return false;
    TakeReceived(&m_PendingHeader, sizeof(NetworkMessage));
    // Anything else is skipped a header's length at a time.
    if (!m_PendingHeader.CheckMessageValidity())
        return false;
    if (m_PendingHeader.GetDataSize() > kMaxReceivedPayloadSize)
    {
        Drop(Format("a message of %u bytes is larger than %u", m_PendingHeader.GetDataSize(), unsigned(kMaxReceivedPayloadSize)).c_str());
        return false;
    }
    m_HasHeader = true;
    return true;
}

const void* GeneralConnection::Connection::AwaitRest()
{
    // A vanished peer sends no rest: a part of a message is no message.
    if (m_Stream->IsArtificiallyConnected())
        m_Stream->Shutdown();
    return nullptr;
}

// Hands the message out and marks it as outstanding: while m_PendingData is set, ReceiveMessage
// returns null. m_PendingHeader has to stay unchanged until the release, which reads the payload
// size from it.
const void* GeneralConnection::Connection::Deliver(NetworkMessage* out, void* data, uint32_t copySize)
{
    m_PendingData = data;
    m_PendingCopySize = copySize;
    *out = m_PendingHeader;
    m_HasHeader = false;
    return m_PendingData;
}

bool GeneralConnection::Connection::Gather(uint32_t size)
{
    // m_CopiedBytes does not pass size, so the subtraction cannot wrap, and bytes of the next
    // message stay in the ring.
    const uint32_t wanted = std::min(size - m_CopiedBytes, m_Stream->GetRecvBuffer().GetUsed());
    // A claimed size alone costs no memory.
    if (wanted == 0)
        return true;
    if (m_CopiedBytes + wanted > m_CopyCapacity)
    {
        // A quarter more than is needed, in whole steps, so that growing
        // stays rare and the room left over small.
        const uint64_t needed = uint64_t(m_CopiedBytes) + wanted;
        // For 300000 bytes needed: a quarter more is 375000, rounded up to six steps of 65536,
        // which is 393216.
        const uint64_t roomy = (needed + needed / 4 + kGatherStep - 1) / kGatherStep * kGatherStep;
        // Raised to kGatherFromSize first and cut to the announced size last. For 100000 bytes
        // needed the steps give 131072, which becomes 262144, or less if the whole payload is
        // smaller. The cut still leaves room, since needed does not exceed size.
        const uint32_t capacity = uint32_t(std::min<uint64_t>(std::max<uint64_t>(roomy, kGatherFromSize), size));
        void* copy = MappedBlock::Reallocate(m_Copy, m_CopyCapacity, capacity, kMemNetwork);
        if (copy == nullptr)
        {
            // The part gathered so far is given up together with its header, so no later call
            // tries to continue a message whose first bytes are lost.
            MappedBlock::Free(m_Copy, m_CopyCapacity, kMemNetwork);
            m_Copy = nullptr;
            m_CopiedBytes = m_CopyCapacity = 0;
            m_HasHeader = false;
            Drop(Format("no memory for a message of %u bytes", size).c_str());
            return false;
        }
        m_Copy = copy;
        m_CopyCapacity = capacity;
    }
    m_CopiedBytes += TakeReceived(static_cast<uint8_t*>(m_Copy) + m_CopiedBytes, wanted);
    return true;
}

// Works in stages that survive between calls: the header, then the payload in place or gathered,
// then delivery. m_HasHeader and m_CopiedBytes record how far the message has come, so a null
// result loses nothing already taken.
const void* GeneralConnection::Connection::ReceiveMessage(NetworkMessage* out)
{
    std::lock_guard<std::mutex> lock(m_ReceiveLock);
    // One message is out at a time: taking more from the ring would move it past a payload the
    // caller may still be reading in place.
    if (m_PendingData != nullptr)
        return nullptr;
    GrowingRingbuffer& received = m_Stream->GetRecvBuffer();
    // With 8 bytes or more left after a failed header, a later call can try the next ones, so the
    // stream stays open. With fewer, a peer that is gone can no longer complete a header, and
    // AwaitRest ends the stream.
    if (!m_HasHeader && !TakeHeader())
        return m_HasHeader || received.GetUsed() >= sizeof(NetworkMessage) ? nullptr : AwaitRest();

    const uint32_t size = m_PendingHeader.GetDataSize();
    // Once gathering has begun, the payload's first bytes have left the ring, so the in-place path
    // is closed to this message.
    if (m_Copy == nullptr)
    {
        // An empty message needs an address that is not null, or Poll would take it for no message
        // at all.
        static char s_NoPayload;
        if (size == 0)
            return Deliver(out, &s_NoPayload, 0);
        // The ring may hold the whole payload in two pieces around its end; span is the length of
        // the first, and only an unbroken payload can be handed out without a copy.
        uint32_t span = 0;
        const void* inPlace = received.GetReadPtr(span);
        if (received.GetUsed() >= size && span >= size && inPlace != nullptr)
            return Deliver(out, const_cast<void*>(inPlace), 0);
        // A small message waits for its rest in the ring.
        if (size < kGatherFromSize && received.GetUsed() < size)
            return AwaitRest();
    }
    // A small payload gets here too when all of it has arrived but lies in two pieces; it is then
    // gathered in one go.
    if (!Gather(size))
        return nullptr;
    if (m_CopiedBytes < size)
        return AwaitRest();
    // Ownership passes to m_PendingData through Deliver. Clearing the gather fields lets the next
    // message start afresh and keeps the destructor from freeing this block again.
    void* whole = m_Copy;
    const uint32_t wholeCapacity = m_CopyCapacity;
    m_Copy = nullptr;
    m_CopiedBytes = m_CopyCapacity = 0;
    return Deliver(out, whole, wholeCapacity);
}

// Does nothing when no message is out, so the destructor can call it at any time.
void GeneralConnection::Connection::ReleaseReceivedMessage()
{
    std::lock_guard<std::mutex> lock(m_ReceiveLock);
    if (m_PendingData == nullptr)
        return;
    // A size other than 0 marks a gathered copy, whose bytes left the ring while it was gathered.
    // A payload read in place is still there, and the ring now moves past it; for an empty message
    // that is 0 bytes.
    if (m_PendingCopySize != 0)
        MappedBlock::Free(m_PendingData, m_PendingCopySize, kMemNetwork);
    else
        m_Stream->GetRecvBuffer().ReadPtrUpdate(m_PendingHeader.GetDataSize());
    m_PendingData = nullptr;
    m_PendingCopySize = 0;
}

// ---- Announcements

bool GeneralConnection::MulticastInfo::Parse(const char* text, const sockaddr_in* sender)
{
    char ip[256] = {};
    char identifier[256] = {};
    unsigned port = 0, flags = 0, guid = 0, editorGuid = 0;
    int version = 0, debug = 0;
    // Width-limited: a longer token stops the scan instead of overrunning.
    const int fields = text == nullptr ? 0
                                       : std::sscanf(text, "[IP] %255s [Port] %u [Flags] %u [Guid] %u [EditorId] %u [Version] %d [Id] %255s [Debug] %d",
                                                     ip, &port, &flags, &guid, &editorGuid, &version, identifier, &debug);
    // sscanf returns how many fields it converted, so a missing or malformed one gives less than
    // 8, and so does a null text.
    if (fields != 8)
    {
        Clear();
        return false;
    }
    // The announced address has to be present even when the sender's replaces it, because it is
    // one of the eight fields.
    if (sender != nullptr)
    {
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sender->sin_addr, dotted, sizeof(dotted));
        m_IP = dotted;
    }
    else
        m_IP = ip;
    m_Port = port;
    m_Flags = flags;
    m_Guid = guid;
    m_EditorGuid = editorGuid;
    m_Identifier = identifier;
    // Another version is no parse error: the call still returns true and the flag tells the
    // caller.
    m_IsCorrectVersion = version == kVersion;
    SetLocalhostFlag();
    return true;
}

void GeneralConnection::MulticastInfo::SetLocalhostFlag()
{
    m_IsLocalhost = m_IP == "0.0.0.0" || m_IP == "127.0.0.1" || m_IP == GeneralConnection::GetFirstLocalIPv4();
}

void GeneralConnection::MulticastInfo::Clear()
{
    m_Port = m_Flags = m_Guid = m_EditorGuid = 0;
    m_IsCorrectVersion = m_IsLocalhost = false;
}

// ---- GeneralConnection

std::string GeneralConnection::GetFirstLocalIPv4()
{
    // The address list every network feature shares: up interfaces only,
    // loopback left out.
    char addresses[kMaxLocalIPs][kLocalIPLength];
    // The array is not initialised, so its first entry is read only when GetIPs reports at least
    // one address.
    return GetIPs(addresses) > 0 ? std::string(addresses[0]) : std::string("0.0.0.0");
}

GeneralConnection::GeneralConnection() : m_LocalIP(GetFirstLocalIPv4()), m_LogEnabled(true)
{
    Rand random{uint32_t(streamsocket::MonotonicNanoseconds())};
    m_LocalGuid = random.Get();
    // 0 is kept free because it has a meaning elsewhere: every peer in SendMessage, and no peer in
    // FindLeastEarnedConnection.
    if (m_LocalGuid == 0)
        m_LocalGuid = 1;
}

// By now a derived class is already destroyed, so Disconnect reaches the empty OnDisconnected of
// this class. A derived class that relies on its own override has to call DisconnectAll in its own
// destructor.
GeneralConnection::~GeneralConnection() { DisconnectAll(); }

// Gives callers a snapshot to walk without holding the lock, so handlers and sends in the loop can
// look up, add or remove peers. The shared pointers keep a removed peer alive until the snapshot
// goes.
std::vector<std::pair<unsigned, std::shared_ptr<GeneralConnection::Connection> > > GeneralConnection::CopyConnections()
{
    std::lock_guard<std::mutex> lock(m_ConnectionsLock);
    return std::vector<std::pair<unsigned, std::shared_ptr<Connection> > >(m_Connections.begin(), m_Connections.end());
}

void GeneralConnection::RegisterConnection(unsigned guid, int socketHandle)
{
    // A peer with the same GUID goes through the full Disconnect first, so its disconnection
    // handlers run before the connection handlers see the new one.
    if (GetConnection(guid) != nullptr)
        Disconnect(guid);
    std::shared_ptr<Connection> connection = std::make_shared<Connection>(socketHandle, guid);
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsLock);
        m_Connections[guid] = connection;
    }
    // Copied because a handler may register or unregister handlers, which would invalidate the
    // iteration. The connection is already in the map, so a handler can send to it.
    const std::vector<ConnectionHandler> handlers = m_ConnectionHandlers;
    for (ConnectionHandler handler : handlers)
        handler(guid);
}

void GeneralConnection::Disconnect(unsigned guid)
{
    if (GetConnection(guid) == nullptr)
        return;
    // OnDisconnected and the handlers run while the peer is still in the map, so they can look it
    // up by its GUID.
    OnDisconnected(guid);
    const std::vector<ConnectionHandler> handlers = m_DisconnectionHandlers;
    for (ConnectionHandler handler : handlers)
        handler(guid);
    // Declared outside the locked block, so that if this is the last holder, the stream is shut
    // down after m_ConnectionsLock is released.
    std::shared_ptr<Connection> removed;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionsLock);
        ConnectionMap::iterator found = m_Connections.find(guid);
        // Searched again because a handler above may have disconnected the same peer itself.
        if (found == m_Connections.end())
            return;
        removed = found->second;
        m_Connections.erase(found);
    }
    // A sender still holding it finishes first; the last holder joins the
    // stream's threads.
}

void GeneralConnection::DisconnectAll()
{
    for (const auto& entry : CopyConnections())
        Disconnect(entry.first);
}

std::shared_ptr<GeneralConnection::Connection> GeneralConnection::GetConnection(unsigned guid)
{
    std::lock_guard<std::mutex> lock(m_ConnectionsLock);
    ConnectionMap::iterator found = m_Connections.find(guid);
    return found == m_Connections.end() ? nullptr : found->second;
}

size_t GeneralConnection::GetConnectionCount()
{
    std::lock_guard<std::mutex> lock(m_ConnectionsLock);
    return m_Connections.size();
}

void GeneralConnection::SendMessage(unsigned guid, MessageID id, const void* data, unsigned size)
{
    NetworkMessage header;
    header.InitializeMessage();
    header.SetID(uint16_t(id));
    header.SetDataSize(size);
    // What is logged while sending must not be forwarded again.
    const bool logEnabled = IsLogEnabled();
    SetLogEnabled(false);
    // What goes to every peer earns nothing from any of them. A message to one peer earns when
    // read, unless this thread is serving that same peer a message of no shape.
    if (guid == 0)
    {
        for (const auto& entry : CopyConnections())
            entry.second->SendMessage(header, data, false);
    }
    else if (std::shared_ptr<Connection> connection = GetConnection(guid))
        connection->SendMessage(header, data,
                                !(t_UnshapedServed.connection == this && t_UnshapedServed.sender == guid));
    SetLogEnabled(logEnabled);
}

void GeneralConnection::LogAboutHost(unsigned guid, HostLine kind, LogType type, const std::string& line)
{
    if (std::shared_ptr<Connection> connection = GetConnection(guid))
        connection->LogRepeated(kind, type, line);
    else
        WriteLine(type, line);
}

void GeneralConnection::Poll()
{
    const uint64_t start = streamsocket::MonotonicNanoseconds();
    std::vector<unsigned> gone;
    // Peers are served in GUID order. Once the budget is spent, the remaining ones get no messages
    // handled in this call, but their backlog still moves and their reading is still checked.
    for (const auto& entry : CopyConnections())
    {
        Connection& connection = *entry.second;
        NetworkMessage header;
        while (streamsocket::MonotonicNanoseconds() - start < kPollBudgetNs)
        {
            // A peer dropped by a handler gets nothing more handled.
            const void* payload = connection.IsConnected() ? connection.ReceiveMessage(&header) : nullptr;
            if (payload == nullptr)
                break;
            // A message without a handler is taken and released like any other, and counts as one
            // that earned nothing.
            std::map<unsigned, HandlerEntry>::const_iterator handler = m_MessageHandlers.find(header.GetID());
            bool earned = false;
            if (handler != m_MessageHandlers.end())
            {
                const HandlerEntry& kind = handler->second;
                const bool shaped = kind.shape != nullptr && kind.shape(payload, header.GetDataSize());
                // Cleared before each handler, so that the effect of an earlier message is not
                // credited to this one.
                m_HandlerTookEffect = false;
                if (!shaped)
                    t_UnshapedServed = UnshapedMessageServed{this, entry.first};
                // The handler runs even when the shape did not match, so it has to check the size
                // itself before it reads the payload.
                kind.handler(payload, header.GetDataSize(), entry.first);
                t_UnshapedServed = UnshapedMessageServed();
                earned = shaped && m_HandlerTookEffect;
            }
            if (earned)
                connection.NoteEarningMessage();
            else
                connection.NoteMessageThatEarnedNothing();
            // The payload is invalid from here on. Without this call the next ReceiveMessage would
            // return null and the peer would get nothing more handled.
            connection.ReleaseReceivedMessage();
        }
        connection.SendWhatWaits();
        connection.NoteWhatThePeerRead();
        // Checked after the look at what the peer read, so a peer dropped there is removed in this
        // same poll.
        if (!connection.IsConnected())
        {
            if (!connection.WasDropped())
                printf_console("Development host %u closed the connection\n", entry.first);
            gone.push_back(entry.first);
        }
    }
    // Done after the loop, because disconnection handlers may run long or send to other peers.
    for (unsigned guid : gone)
        Disconnect(guid);
}

unsigned GeneralConnection::FindLeastEarnedConnection(uint64_t graceNs, uint64_t idleNs, GiveWay* reason)
{
    const uint64_t now = streamsocket::MonotonicNanoseconds();
    unsigned found = 0;
    // Lower gives way first: repeating what earns nothing, never earned,
    // stopped earning.
    int foundRank = 3;
    uint64_t oldest = UINT64_MAX;
    GiveWay foundReason = kGivesWayNeverEarned;
    for (const auto& entry : CopyConnections())
    {
        const Connection& connection = *entry.second;
        const uint64_t earned = connection.GetLastEarnedTime();
        const uint64_t connected = connection.GetConnectedSince();
        // A peer that never earned counts from when it connected.
        const uint64_t since = earned != 0 ? earned : connected;
        const bool pastGrace = now - connected >= graceNs;
        int rank = 3;
        // One message that earned nothing (a viewer's of no shape) is no
        // repeat: such a host ranks as the quiet ones do.
        if (pastGrace && connection.GetLastUnearnedTime() > earned && connection.GetUnearnedSinceEarning() >= 2)
            rank = 0;
        else if (earned == 0 && pastGrace)
            rank = 1;
        else if (earned != 0 && now - earned >= idleNs)
            rank = 2;
        // Rank decides before age. At 100 s, with 5 s of grace, a peer connected at 10 s that sent
        // nothing has rank 1. One that earned at 30 s and has since sent three fruitless messages
        // has rank 0 and is chosen, although its time is later.
        if (rank == 3 || rank > foundRank || (rank == foundRank && since >= oldest))
            continue;
        found = entry.first;
        foundRank = rank;
        oldest = since;
        // The reason follows the peer's history, not its rank: one that repeats but never earned
        // is reported as never having earned.
        foundReason = earned == 0 ? kGivesWayNeverEarned
                      : rank == 0 ? kGivesWayRepeatingWhatEarnsNothing
                                  : kGivesWayStoppedEarning;
    }
    // When 0 is returned, the reason still holds its starting value and says nothing about any
    // peer.
    if (reason != nullptr)
        *reason = foundReason;
    return found;
}

bool GeneralConnection::HasBytesToSend()
{
    for (const auto& entry : CopyConnections())
        if (entry.second->HasBytesToSend())
            return true;
    return false;
}

void GeneralConnection::WaitForFinish()
{
    // A host that reads nothing must not hold the quit: 5 s at the most.
    const uint64_t kMostWaitNs = 5000000000ull;
    const uint64_t start = streamsocket::MonotonicNanoseconds();
    for (int pass = 0; HasBytesToSend(); ++pass)
    {
        if (streamsocket::MonotonicNanoseconds() - start >= kMostWaitNs)
        {
            WarningString("Not waiting longer for development hosts to read what was sent");
            return;
        }
        // The first pass writes the line, then every 61st; with 50 ms of sleep between passes that
        // is about every 3 s.
        if (pass % 61 == 0)
            printf_console("Waiting for finish\n");
        // Polling is what lets the wait end: it moves backlogs into the rings and removes closed
        // peers, whose unsent bytes would otherwise keep HasBytesToSend true. Message handlers go
        // on running meanwhile.
        Poll();
        Thread::Sleep(0.05);
    }
}

// A second registration for an ID logs an error and still replaces the first. The table has no
// lock and Poll reads it, so register on the polling thread.
void GeneralConnection::RegisterMessageHandler(MessageID id, MessageHandler handler, PayloadShape shape)
{
    if (m_MessageHandlers.count(id) != 0)
        ErrorString("MessageHandler already registered");
    m_MessageHandlers[id] = HandlerEntry{handler, shape};
}

bool GeneralConnection::IsEmptyPayload(const void*, unsigned size)
{
    return size == 0;
}

bool GeneralConnection::IsOneWordPayload(const void* data, unsigned size)
{
    return data != nullptr && size == 4;
}

bool GeneralConnection::IsZeroEndedNamePayload(const void* data, unsigned size)
{
    const char* text = static_cast<const char*>(data);
    // memchr finds the first zero byte, which has to be the last byte of the payload. "ab" with
    // its zero passes at size 3; a zero in the middle fails, and so does a lone zero, by the size
    // test.
    return text != nullptr && size >= 2 && std::memchr(text, 0, size) == text + size - 1;
}

void GeneralConnection::UnregisterMessageHandler(MessageID id, MessageHandler)
{
    // Removal goes by ID alone; the handler passed in is not compared with the registered one.
    if (m_MessageHandlers.erase(id) == 0)
        ErrorString("MessageHandler not registered");
}

void GeneralConnection::RegisterConnectionHandler(ConnectionHandler handler)
{
    m_ConnectionHandlers.push_back(handler);
    // Peers already connected are reported at once, so a late registrant learns of them as it will
    // of later ones.
    for (const auto& entry : CopyConnections())
        handler(entry.first);
}

void GeneralConnection::UnregisterConnectionHandler(ConnectionHandler handler)
{
    std::vector<ConnectionHandler>::iterator found = std::find(m_ConnectionHandlers.begin(), m_ConnectionHandlers.end(), handler);
    // Removes one entry, so a handler registered twice stays registered once.
    if (found != m_ConnectionHandlers.end())
        m_ConnectionHandlers.erase(found);
}

void GeneralConnection::RegisterDisconnectionHandler(ConnectionHandler handler) { m_DisconnectionHandlers.push_back(handler); }

void GeneralConnection::UnregisterDisconnectionHandler(ConnectionHandler handler)
{
    // The handler is called for each peer still connected, as if it had left, so its owner can let
    // go of what it keeps per peer. This happens before the search and does not depend on the
    // handler being registered.
    for (const auto& entry : CopyConnections())
        handler(entry.first);
    std::vector<ConnectionHandler>::iterator found = std::find(m_DisconnectionHandlers.begin(), m_DisconnectionHandlers.end(), handler);
    if (found != m_DisconnectionHandlers.end())
        m_DisconnectionHandlers.erase(found);
}
