#pragma once
// The base of the socket wrappers: one handle, the flags every send and
// receive carries, and the waits and error queries the derived sockets share.
// A successful call clears errno; a failed one leaves it for GetError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>

struct SendUserData
{
    int flags = 0;
    const sockaddr* destination = nullptr;
    socklen_t destinationLength = 0;
};

struct RecvUserData
{
    int flags = 0;
    sockaddr* source = nullptr;
    socklen_t sourceLength = 0;
};

class Socket
{
public:
    Socket(int domain, int type, int protocol);
    explicit Socket(int handle);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    static void Close(int handle);
    static bool SetBlocking(int handle, bool blocking);
    bool SetBlocking(bool blocking);
    int SetSocketOption(int level, int option, void* value, size_t length);
    int SetSocketOption(int level, int option, bool value);
    bool SetReuseAddress(bool reuse);
    // SO_REUSEADDR, then SO_REUSEPORT; logs the first that fails.
    static bool SetReuseAddress(int handle, bool reuse);

    int Send(const void* data, size_t length, SendUserData* userData = nullptr);
    int Recv(void* data, size_t length, RecvUserData* userData = nullptr);

    bool WaitForAvailableRecvData(long milliseconds);
    // True when the handle is ready within the time; a wait to read also ends
    // on hang-up or error, so the next receive sees the closed peer.
    static bool WaitForHandle(int handle, bool forWriting, long milliseconds);
    // Every wait on a socket or a stream's ring with a bound above 0 notes
    // itself on its thread: the count lets a test see that a frame never
    // began one, whatever the wait took.
    static void NoteWaitBegun(long milliseconds);
    static uint64_t WaitsBegunOnThisThread();

    static bool WouldBlockError();
    static bool InterruptedError();
    static int GetError();
    static void SetError(int error);
    // True for a failure: a negative result whose errno is not the ignored one.
    // A message, when given, is logged as "Socket: <message>, error: ...".
    static bool CheckError(int result, const char* message = nullptr, int ignoredErrno = 0, int identifier = 0);

    int GetHandle() const { return m_Handle; }
    bool IsValid() const { return m_Handle >= 0; }

protected:
    int SendFlags() const { return m_Flags | (m_IgnoreSigPipe ? MSG_NOSIGNAL : 0); }
    int RecvFlags() const { return m_Flags; }
    void DropHandle();

    int m_Handle = -1;
    int m_Flags = 0;
    bool m_IgnoreSigPipe = true;
    // Bound for datagram sockets.
    bool m_State = false;
};

std::string GetSocketErrorMsg(int error);
