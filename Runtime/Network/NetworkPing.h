#pragma once
// One ICMP echo round trip, shared by the script object and the ping thread:
// whichever releases it last frees it.
#include "Runtime/Threads/Mutex.h"
#include <string>

class Ping
{
public:
    explicit Ping(const std::string& ip);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    int GetTime();
    bool GetIsDone();
    std::string GetIP();
    void SetTime(int time);
    void SetIsDone(bool done);
    // The result and the done flag together, so a reader never sees one alone.
    void Finish(int time);

    void Retain();
    void Release();
    // Read while the ping thread may release its reference.
    int GetReferenceCount() const { return __atomic_load_n(&m_ReferenceCount, __ATOMIC_SEQ_CST); }

private:
    ~Ping() = default;
    int m_Time;
    bool m_IsDone;
    std::string m_IP;
    volatile int m_ReferenceCount;
    Mutex m_Lock;
};

// Measures one ping (on the ping thread) and releases the caller's reference.
void PingImpl(Ping* ping);
