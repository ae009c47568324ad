#pragma once
// The message transport between this process and its development hosts.
// Each host (peer) is a TCP connection with a threaded socket stream, known
// by a 32-bit GUID. Messages are an 8-byte header and a payload; received
// ones reach one handler per message ID on the thread that polls.
#include "Runtime/Network/PlayerCommunicator/MessageBacklog.h"
#include "Runtime/Network/PlayerCommunicator/RepeatedHostLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ThreadedSocketStream;
struct sockaddr_in;

class GeneralConnection
{
public:
    enum MessageID
    {
        kProfilerFrameDataMessage = 32,
        kEnableProfilerMessage = 33,
        kGetObjectMemoryProfileMessage = 40,
        kObjectMemoryProfileDataMessage = 41,
        kGetMemorySnapshotMessage = 42,
        kMemorySnapshotDataMessage = 43,
        kQueryInstrumentableFunctionsMessage = 50,
        kQueryFunctionCalleesMessage = 51,
        kInstrumentationFunctionListMessage = 52,
        kBeginInstrumentFunctionMessage = 53,
        kEndInstrumentFunctionMessage = 54,
        kSetAutoInstrumentedAssembliesMessage = 55,
        kLogMessage = 100,
        kCleanLogMessage = 101,
        kFileTransferMessage = 200,
        kCaptureHeapshotMessage = 202,
        kFrameDebuggerHostToPlayerMessage = 203,
        kFrameDebuggerPlayerToHostMessage = 204,
        kPlayerQuitMessage = 301
    };

    enum
    {
        kMessageMagic = 0x4E8F,
        kVersion = 1048832,
        kStreamBufferSize = 8 * 1024 * 1024,
        // A message the send ring has no room for waits in the host's
        // backlog while less than this waits there; the one that crosses it
        // still waits whole, so a reply of any size goes out, in the pieces
        // the ring takes as the host reads.
        kMostWaitingBytes = 32 * 1024 * 1024,
        // A host for which bytes wait and that has taken none of them this
        // long is dropped: it reads nothing. One that reads slowly takes
        // some all the time.
        kUnreadDropMs = 10000,
        // Larger announced payloads drop the peer: nothing the player takes
        // from a host comes near it.
        kMaxReceivedPayloadSize = 16 * 1024 * 1024,
        // A payload at least this large, or one the ring cannot hand out in
        // one piece, is gathered into a buffer of its own from its first
        // bytes on: each byte is held once, in the ring until the next poll
        // or in that buffer, which grows with what came (a quarter more, in
        // steps of kGatherStep, never past the announced size). A partial
        // message so holds at most 1.25 times what arrived, plus 64 KiB.
        kGatherFromSize = 256 * 1024,
        kGatherStep = 64 * 1024
    };

#pragma pack(push, 1)
    struct NetworkMessage
    {
        uint16_t m_Magic;
        uint16_t m_ID;
        uint32_t m_DataSize;

        void InitializeMessage() { m_Magic = kMessageMagic; }
        void SetID(uint16_t id) { m_ID = id; }
        void SetDataSize(uint32_t size) { m_DataSize = size; }
        uint16_t GetID() const { return m_ID; }
        uint32_t GetDataSize() const { return m_DataSize; }
        bool CheckMessageValidity() const { return m_Magic == kMessageMagic; }
    };
#pragma pack(pop)
    static_assert(sizeof(NetworkMessage) == 8, "the header is 8 bytes on the wire");

    // Lines a host can make the player write over and over: each is written
    // once a minute per host at most, with a count of those held back.
    enum HostLine
    {
        kSkippedFrameLine,
        kRefusedRequestLine,
        // A message not sent for want of room in the backlog or memory.
        kUnsentMessageLine,
        kHostLineCount
    };

    typedef void (*MessageHandler)(const void* data, unsigned size, unsigned guid);
    typedef void (*ConnectionHandler)(unsigned guid);
    // Whether a payload is what its kind carries, byte for byte in size
    // and shape: only such messages can earn their sender's slot.
    typedef bool (*PayloadShape)(const void* data, unsigned size);
    static bool IsEmptyPayload(const void* data, unsigned size);
    static bool IsOneWordPayload(const void* data, unsigned size);
    // A name of at least one character, its only zero byte the last.
    static bool IsZeroEndedNamePayload(const void* data, unsigned size);

    class Connection
    {
    public:
        // guid: how the peer is named in what the player logs about it.
        explicit Connection(int socketHandle, unsigned guid = 0);
        ~Connection();

        // Queues the whole message or nothing, and never waits: what the
        // send ring has no room for waits in the backlog, after what waits
        // already, and goes into the ring as the peer reads (SendWhatWaits).
        // A profiler frame that cannot go into the ring at once is skipped,
        // and any message once kMostWaitingBytes wait, a line a minute
        // about each. earnsWhenRead: a message for this host alone that it
        // asked for in a shape the player serves, so the peer taking it
        // shows that it reads; lines every host gets and answers to what
        // fits no shape earn nothing.
        void SendMessage(NetworkMessage& header, const void* data, bool earnsWhenRead = true);
        // Moves what waits in the backlog into the send ring, as far as it
        // has room. Any thread; the poll calls it for every peer.
        void SendWhatWaits();
        // The next whole message, or null without waiting: a partial one
        // stays in the receive ring (or its copy) until the rest arrives.
        // The payload stays valid until ReleaseReceivedMessage.
        const void* ReceiveMessage(NetworkMessage* out);
        void ReleaseReceivedMessage();
        bool IsConnected() const;
        bool HasBytesToSend() const;
        ThreadedSocketStream& GetStream() { return *m_Stream; }
        // A slot is earned by what a real host's traffic is: a message of a
        // handled kind whose payload has the kind's shape and that took
        // effect (the first is the link's start), and after the start the
        // peer acknowledging a message sent to it alone (its socket's
        // unacknowledged bytes shrink past the message's end). Lines sent to
        // every host and answers to messages of no shape never count.
        // Monotonic nanoseconds; 0 before the start.
        void NoteEarningMessage();
        // A message that earned nothing: of no kind, no shape or no effect.
        void NoteMessageThatEarnedNothing();
        // Compares what the peer acknowledged with where the messages for
        // it alone end; drops a peer for which bytes wait and that took
        // nothing of them for kUnreadDropMs. Main thread.
        void NoteWhatThePeerRead();
        bool HasStarted() const { return m_HasStarted.load(); }
        uint64_t GetConnectedSince() const { return m_ConnectedSince; }
        uint64_t GetLastEarnedTime() const { return m_LastEarnedTime.load(); }
        // When it last sent a message that earned nothing; 0 for never.
        uint64_t GetLastUnearnedTime() const { return m_LastUnearnedTime.load(); }
        // Messages that earned nothing since it last earned: two or more are
        // a repeat, one is a host's mistake.
        uint32_t GetUnearnedSinceEarning() const { return m_UnearnedSinceEarning.load(); }
        // Writes a line of the kind at most once a minute, with the count of
        // those held back since; an error or a warning. Any thread.
        void LogRepeated(HostLine kind, LogType type, const std::string& line);
        // How many lines of the kind were written about this host.
        uint64_t GetLinesWritten(HostLine kind);
        // Whether this side ended the stream for a fault it logged.
        bool WasDropped() const { return m_Dropped.load(); }

    private:
        bool TakeHeader();
        // Up to size received bytes; what the ring holds now.
        uint32_t TakeReceived(void* buffer, uint32_t size);
        // Ends the stream when its peer is gone with a message unfinished.
        const void* AwaitRest();
        // Moves what the ring holds of the payload into the copy, growing it.
        bool Gather(uint32_t size);
        // copySize: the room of a gathered copy, 0 for bytes the ring holds.
        const void* Deliver(NetworkMessage* out, void* data, uint32_t copySize);
        bool QueueWhole(const void* data, uint32_t size);
        // Under the send lock: the backlog into the ring, as far as it goes.
        void MoveBacklogIntoRing();
        // Under the send lock, for a frame without room: counts it and
        // warns, a line a minute.
        void SkipProfileFrame();
        // Under the send lock: notes what the peer acknowledged, and
        // whether it must be dropped for reading nothing.
        struct ReadVerdict
        {
            bool readsNothing = false;
            uint64_t waitingBytes = 0;
            uint64_t framesSkipped = 0;
        };
        ReadVerdict NoteAcknowledged();
        void Drop(const char* reason);
        // Under the send lock: the bytes put into the ring in all that the
        // peer has acknowledged, by the ring and the socket's own count of
        // the bytes not yet acknowledged (read in the order that can only
        // undercount).
        uint64_t AcknowledgedBytes();

        // The ends of the messages for this host alone not yet acknowledged,
        // oldest first, in the count of bytes accepted; past the room the
        // newest end stands for the ones after it.
        enum
        {
            kOwnMessageEnds = 32
        };

        std::mutex m_SendLock;
        std::mutex m_ReceiveLock;
        NetworkMessage m_PendingHeader;
        void* m_PendingData;
        uint32_t m_PendingCopySize;
        bool m_HasHeader;
        // A payload gathered across polls (a mapping of its own, see
        // MappedBlock.h), and the room it has.
        void* m_Copy;
        uint32_t m_CopiedBytes;
        uint32_t m_CopyCapacity;
        uint64_t m_ConnectedSince;
        // Bytes put into the send ring, and bytes accepted (the ring's and
        // the backlog's) since the connection began.
        uint64_t m_RingBytes;
        uint64_t m_AcceptedBytes;
        MessageBacklog m_Backlog;
        // The backlog's size, for readers without the send lock.
        std::atomic<uint64_t> m_BacklogBytes;
        uint64_t m_OwnMessageEnd[kOwnMessageEnds];
        int m_OwnMessageEnds;
        // Profiler frames skipped for want of room since a frame last went
        // in; what the peer had acknowledged at the last look, and since
        // when it acknowledged no more with bytes for it waiting (0: none
        // wait).
        uint64_t m_FramesSkipped;
        uint64_t m_LastAcknowledged;
        uint64_t m_UnreadSince;
        unsigned m_Guid;
        std::atomic<bool> m_HasStarted;
        std::atomic<uint64_t> m_LastEarnedTime;
        std::atomic<uint64_t> m_LastUnearnedTime;
        std::atomic<uint32_t> m_UnearnedSinceEarning{0};
        std::mutex m_LineLock;
        RepeatedHostLine m_Lines[kHostLineCount];
        std::atomic<bool> m_Dropped;
        std::unique_ptr<ThreadedSocketStream> m_Stream;
    };

    struct MulticastInfo
    {
        std::string m_IP;
        uint32_t m_Port = 0;
        uint32_t m_Flags = 0;
        uint32_t m_Guid = 0;
        uint32_t m_EditorGuid = 0;
        std::string m_Identifier;
        bool m_IsCorrectVersion = false;
        bool m_IsLocalhost = false;

        // An announcement; the sender's address, when given, wins over the
        // announced one. False when a field is missing.
        bool Parse(const char* text, const sockaddr_in* sender);
        void SetLocalhostFlag();
        void Clear();
    };

    GeneralConnection();
    virtual ~GeneralConnection();
    GeneralConnection(const GeneralConnection&) = delete;
    GeneralConnection& operator=(const GeneralConnection&) = delete;

    static void Initialize() {}
    static void Cleanup() {}
    // This machine's first IPv4 address other than loopback, or "0.0.0.0".
    static std::string GetFirstLocalIPv4();

    unsigned GetLocalGuid() const { return m_LocalGuid; }
    const std::string& GetLocalIP() const { return m_LocalIP; }

    void RegisterConnection(unsigned guid, int socketHandle);
    void Disconnect(unsigned guid);
    void DisconnectAll();
    // Null for an unknown GUID; shared so a sender on another thread keeps
    // it alive while the main thread removes the peer.
    std::shared_ptr<Connection> GetConnection(unsigned guid);
    size_t GetConnectionCount();
    // Why a peer gives its slot to a newcomer.
    enum GiveWay
    {
        // It has earned nothing in its first graceNs.
        kGivesWayNeverEarned,
        // It earned once, and since then has sent only what earns nothing.
        kGivesWayRepeatingWhatEarnsNothing,
        // It has earned nothing in the last idleNs.
        kGivesWayStoppedEarning
    };
    // The peer to give way, or 0 when every peer keeps earning. First those
    // past their first graceNs whose last message earned nothing and who
    // have not earned since (strangers that repeat), then those that never
    // earned in graceNs, then those idle for idleNs; the oldest of them. A
    // host that only reads what is sent to it, or stays quiet, so keeps its
    // slot against strangers that only repeat.
    unsigned FindLeastEarnedConnection(uint64_t graceNs, uint64_t idleNs, GiveWay* reason);
    bool HasConnections() { return GetConnectionCount() != 0; }
    // The peers by GUID, as they are now. Any thread.
    std::vector<std::pair<unsigned, std::shared_ptr<Connection>>> CopyConnections();

    // guid 0 sends to every peer. Any thread. What a handler sends its
    // sender while it serves a message that fits no shape earns nothing.
    void SendMessage(unsigned guid, MessageID id, const void* data, unsigned size);
    // A line about the host at most once a minute (Connection::
    // LogRepeated); written plainly for a GUID no peer has.
    void LogAboutHost(unsigned guid, HostLine kind, LogType type, const std::string& line);
    // Dispatches received messages for up to 20 ms, then drops peers that
    // are gone. Main thread.
    void Poll();
    // Polls until every send ring is empty, for at most 5 s.
    virtual void WaitForFinish();
    bool HasBytesToSend();
    virtual bool IsServer() const = 0;
    virtual void OnDisconnected(unsigned) {}

    // Without a shape, messages of the kind never earn a slot.
    void RegisterMessageHandler(MessageID id, MessageHandler handler, PayloadShape shape = nullptr);
    // Called by a handler while it runs, when the message changed something
    // or was answered: only such messages earn their sender's slot.
    void NoteMessageTookEffect()
    {
        m_HandlerTookEffect = true;
    }
    void UnregisterMessageHandler(MessageID id, MessageHandler handler);
    void RegisterConnectionHandler(ConnectionHandler handler);
    void UnregisterConnectionHandler(ConnectionHandler handler);
    void RegisterDisconnectionHandler(ConnectionHandler handler);
    void UnregisterDisconnectionHandler(ConnectionHandler handler);

    bool IsLogEnabled() const { return m_LogEnabled.load(std::memory_order_relaxed); }
    void SetLogEnabled(bool enabled) { m_LogEnabled.store(enabled, std::memory_order_relaxed); }

protected:
    std::string m_LocalIP;

private:
    typedef std::map<unsigned, std::shared_ptr<Connection>> ConnectionMap;

    std::mutex m_ConnectionsLock;
    ConnectionMap m_Connections;
    struct HandlerEntry
    {
        MessageHandler handler;
        PayloadShape shape;
    };
    std::map<unsigned, HandlerEntry> m_MessageHandlers;
    bool m_HandlerTookEffect = false;
    std::vector<ConnectionHandler> m_ConnectionHandlers;
    std::vector<ConnectionHandler> m_DisconnectionHandlers;
    unsigned m_LocalGuid;
    // Keeps what is logged while sending from being sent again; no lock.
    std::atomic<bool> m_LogEnabled;
};
