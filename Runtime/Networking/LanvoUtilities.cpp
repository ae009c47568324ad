/*
 * Supplies process-wide time stamps and random numbers. Both stamp functions add one shared
 * advance to one real part, which a test can freeze, so the two clocks move together. The shared
 * draws go through a single generator guarded by a mutex, while XorShift128 itself takes no lock
 * and leaves that to its user.
 */
#include "Runtime/Networking/LanvoUtilities.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netinet/in.h>

namespace Lanvo
{
    namespace
    {
        std::atomic<uint32_t> gTimeStampAdvanceMs(0);
        // The real part of the stamps while a test holds them, or negative.
        std::atomic<double> gHeldRealMs(-1.0);

        double RealMs()
        {
            const double held = gHeldRealMs.load();
            return held >= 0.0 ? held : GetTimeSinceStartup() * 1000.0;
        }
    }

    uint32_t GetCurrentTimeStamp()
    {
        // Through 64 bits, so the stamp wraps instead of overflowing.
        return uint32_t(uint64_t(RealMs())) + gTimeStampAdvanceMs.load();
    }

    double GetCurrentTimeStampDouble()
    {
        // Added as doubles, so this stamp runs on past 4294967295, where the 32-bit one starts
        // again at 0.
        return RealMs() + double(gTimeStampAdvanceMs.load());
    }

    void HoldTimeStampsForTests(bool held)
    {
        gHeldRealMs = held ? GetTimeSinceStartup() * 1000.0 : -1.0;
    }

    void AdvanceTimeStampsForTests(uint32_t milliseconds)
    {
        gTimeStampAdvanceMs += milliseconds;
    }

    void XorShift128::Seed(uint32_t seconds)
    {
        m_X = seconds;
        m_Y = m_X * 1812433253u;
        m_Z = m_Y * 1812433253u;
        m_W = m_Z * 1812433253u;
    }

    uint32_t XorShift128::Next()
    {
        uint32_t s = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ s ^ (s >> 8);
        return m_W;
    }

    namespace
    {
        struct SharedGenerator
        {
            SharedGenerator() { generator.Seed(uint32_t(time(nullptr))); }
            std::mutex mutex;
            XorShift128 generator;
        };

        SharedGenerator& Shared()
        {
            // A function-local static is built on the first call, and the language makes
            // concurrent first calls wait for it, so the seed is set once.
            static SharedGenerator shared;
            return shared;
        }
    }

    uint32_t GetRand()
    {
        SharedGenerator& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        return shared.generator.Next();
    }

    uint32_t GetRandNotZero()
    {
        // Setting the lowest bit rules out 0: a draw of 6 becomes 7, and 7 stays 7.
        return GetRand() | 1u;
    }

    void InitInetAddress(sockaddr_in& address, uint32_t ip, uint16_t port)
    {
        memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = port;
        address.sin_addr.s_addr = ip;
    }
}
