#pragma once
// A listening IPv4 TCP socket. Its address may be reused at once, so a
// restarted player can take its port back.
#include <sys/types.h>

struct sockaddr;

class ServerSocket
{
public:
    ServerSocket();
    ~ServerSocket();
    ServerSocket(const ServerSocket&) = delete;
    ServerSocket& operator=(const ServerSocket&) = delete;

    // Bind and listen (backlog 5); false at the first failure, logged.
    // Listening twice logs "already listening".
    bool StartListening(const char* ip, unsigned short port, bool blocking);
    bool StartListening(unsigned short port, bool blocking) { return StartListening(nullptr, port, blocking); }
    bool IsListening() const { return m_Listening; }
    // The bound port, or -1.
    int GetPort() const;
    // A connected handle or -1; nothing pending on a non-blocking socket is
    // no error. The peer's address when asked for.
    int Accept(sockaddr* address = nullptr, unsigned* length = nullptr);

    int GetHandle() const { return m_Handle; }

private:
    int m_Handle;
    bool m_Listening;
};
