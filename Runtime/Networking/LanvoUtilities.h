#pragma once
// Millisecond time stamps, wrap-around comparisons of stamps and protocol
// counters, the random numbers behind packet, session and fragment ids, and
// the pointer exchange of the slots both threads share.
#include <atomic>
#include <cstdint>
#include <ctime>

#include <string>

struct sockaddr_in;
namespace Norvo
{
    class GameObject;
}

namespace Lanvo
{
    // Milliseconds since start-up; wraps after about 49.7 days.
    uint32_t GetCurrentTimeStamp();
    double GetCurrentTimeStampDouble();
    // Moves both stamps forward for the rest of the process, so that a test
    // reaches a window of seconds without waiting it out.
    void AdvanceTimeStampsForTests(uint32_t milliseconds);
    // While held, the stamps stand still but for AdvanceTimeStampsForTests:
    // a test's own steps are the clock. Let go, they follow real time again
    // (a step forward by the time held).
    void HoldTimeStampsForTests(bool held);

    // xorshift128. The one shared generator steps under a lock, since the
    // main and the reactor thread both draw from it.
    class XorShift128
    {
    public:
        void Seed(uint32_t seconds);
        uint32_t Next();

    private:
        uint32_t m_X = 0, m_Y = 0, m_Z = 0, m_W = 0;
    };

    // Seeded once from the wall clock on first use.
    uint32_t GetRand();
    // Always odd.
    uint32_t GetRandNotZero();

    // ip and port already in network order.
    void InitInetAddress(sockaddr_in& address, uint32_t ip, uint16_t port);

    // The player keeps no asset ids for network objects.
    struct LanvoAsset
    {
        static std::string GetAssetId(const Norvo::GameObject*) { return std::string(); }
    };

    template<class T>
    T* LanvoAtomicExchangePointer(std::atomic<T*>& slot, T* value)
    {
        return slot.exchange(value, std::memory_order_seq_cst);
    }
}

// a is later than b modulo 2^n; exactly half way counts when a < b.
inline bool LanvoGtrThen32(uint32_t a, uint32_t b)
{
    uint32_t d = a - b;
    return (d != 0 && d < 0x80000000u) || (d == 0x80000000u && a < b);
}
inline bool LanvoGtrThen16(uint16_t a, uint16_t b)
{
    uint16_t d = uint16_t(a - b);
    return (d != 0 && d < 0x8000u) || (d == 0x8000u && a < b);
}
inline bool LanvoGtrThen8(uint8_t a, uint8_t b)
{
    uint8_t d = uint8_t(a - b);
    return (d != 0 && d < 0x80u) || (d == 0x80u && a < b);
}
