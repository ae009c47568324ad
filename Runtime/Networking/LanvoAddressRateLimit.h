#pragma once
// A token bucket per source address (the host part: every port of one
// machine is one source) for what the host does for strangers: answering
// connect requests with cookies and checking echoes. The table is small and
// fixed; a new address takes the place of one whose bucket is full again,
// or else of the one idle longest. An evicted address comes back with a
// full bucket, so answers larger than their requests are also paid from a
// credit of the bytes strangers sent: from however many addresses, the host
// never answers more bytes than it was sent. An address that echoed one of
// the host's answers receives where it sends from, so answers to it reflect
// onto no one: they take its tokens but none of that credit, and requests
// that are never answered cannot starve a peer that answers.
#include <cstdint>
#include <sys/socket.h>

namespace Lanvo
{
    class AddressRateLimit
    {
    public:
        // burst: what an address may take at once; perSecond: how fast its
        // bucket fills again.
        AddressRateLimit(uint32_t burst, uint32_t perSecond);

        // Whether the address may take one now; takes nothing.
        bool HasToken(const sockaddr_storage& from, uint32_t now);
        // Takes one; false when the address had none left.
        bool Take(const sockaddr_storage& from, uint32_t now);
        // Bytes of a request that asks for an answer (kept up to a bound).
        void Credit(uint32_t bytes);
        // Take, and spends bytes of the credit (none for an address that
        // echoed an answer, NoteEchoed); false, spending nothing, when the
        // credit falls short.
        bool TakeAnswer(const sockaddr_storage& from, uint32_t now, uint32_t bytes);
        // The address echoed an answer of the host's: it is where it says.
        void NoteEchoed(const sockaddr_storage& from, uint32_t now);
        bool HasEchoed(const sockaddr_storage& from) const;

        static constexpr int kAddresses = 64;
        static constexpr uint32_t kMaxCredit = 64 * 1024;
        // Only echoes enter this table, so a flood that never answers
        // evicts none of it; the one echoed longest ago gives way.
        static constexpr int kEchoedAddresses = 16;

    private:
        struct Bucket
        {
            sockaddr_storage address = {};
            uint32_t milliTokens = 0;
            uint32_t refilledAt = 0;
            uint32_t takenAt = 0;
            bool used = false;
        };
        Bucket* Find(const sockaddr_storage& from, uint32_t now);
        Bucket& Claim(const sockaddr_storage& from, uint32_t now);
        void Refill(Bucket& bucket, uint32_t now) const;

        struct Echoed
        {
            sockaddr_storage address = {};
            uint32_t echoedAt = 0;
            bool used = false;
        };

        Bucket m_Buckets[kAddresses];
        Echoed m_Echoed[kEchoedAddresses];
        uint32_t m_Capacity;
        uint32_t m_PerSecond;
        uint32_t m_Credit = 0;
    };
}
