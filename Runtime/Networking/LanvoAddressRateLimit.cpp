/*
 * Gives each source address a bucket of tokens that refills with time, and pays answers to
 * addresses that have not echoed from one shared byte credit. Take finds or claims the bucket and
 * spends a token; TakeAnswer adds the credit check, which a source recorded by NoteEchoed skips.
 * Times are 32-bit millisecond counts that may wrap. Nothing here locks, so calls on one object
 * must not overlap.
 */
#include "Runtime/Networking/LanvoAddressRateLimit.h"
#include "Runtime/Networking/LanvoHandshakeAdmission.h"

#include <algorithm>

namespace Lanvo
{
    AddressRateLimit::AddressRateLimit(uint32_t burst, uint32_t perSecond)
        : m_Capacity(burst * 1000), m_PerSecond(perSecond)
    {}

    void AddressRateLimit::Refill(Bucket& bucket, uint32_t now) const
    {
        // Milliseconds times tokens a second are thousandths of tokens.
        const uint64_t gained = uint64_t(uint32_t(now - bucket.refilledAt)) * m_PerSecond;
        // The sum is 64-bit, so a long idle gap meets the cap instead of wrapping. At 5 tokens a
        // second, 300 ms add 1500, one and a half tokens.
        bucket.milliTokens = uint32_t(std::min<uint64_t>(m_Capacity, bucket.milliTokens + gained));
        bucket.refilledAt = now;
    }

    AddressRateLimit::Bucket* AddressRateLimit::Find(const sockaddr_storage& from, uint32_t now)
    {
        for (Bucket& bucket : m_Buckets)
        {
            if (bucket.used && HandshakeAdmission::SameSource(bucket.address, from))
            {
                Refill(bucket, now);
                return &bucket;
            }
        }
        return nullptr;
    }

    AddressRateLimit::Bucket& AddressRateLimit::Claim(const sockaddr_storage& from, uint32_t now)
    {
        Bucket* chosen = nullptr;
        for (Bucket& bucket : m_Buckets)
        {
            if (!bucket.used)
            {
                chosen = &bucket;
                break;
            }
            // Eviction compares token counts, which means something only once they are brought up
            // to the same moment.
            Refill(bucket, now);
            // A full bucket is as good as none; else the one idle longest.
            if (!chosen || bucket.milliTokens > chosen->milliTokens ||
                (bucket.milliTokens == chosen->milliTokens && int32_t(bucket.takenAt - chosen->takenAt) < 0))
                chosen = &bucket;
        }
        chosen->address = from;
        chosen->milliTokens = m_Capacity;
        chosen->refilledAt = now;
        chosen->takenAt = now;
        chosen->used = true;
        return *chosen;
    }

    bool AddressRateLimit::HasToken(const sockaddr_storage& from, uint32_t now)
    {
        const Bucket* bucket = Find(from, now);
        // An address without a bucket would start with a full one, so the answer is yes and no
        // slot is claimed.
        return bucket == nullptr || bucket->milliTokens >= 1000;
    }

    bool AddressRateLimit::Take(const sockaddr_storage& from, uint32_t now)
    {
        Bucket* bucket = Find(from, now);
        if (bucket == nullptr)
            bucket = &Claim(from, now);
        if (bucket->milliTokens < 1000)
            return false;
        bucket->milliTokens -= 1000;
        bucket->takenAt = now;
        return true;
    }

    void AddressRateLimit::Credit(uint32_t bytes)
    {
        // Both terms are at most 65536, so the sum cannot wrap; 65000 plus 1000 ends at 65536.
        m_Credit = std::min(kMaxCredit, m_Credit + std::min(bytes, kMaxCredit));
    }

    bool AddressRateLimit::TakeAnswer(const sockaddr_storage& from, uint32_t now, uint32_t bytes)
    {
        const bool paid = !HasEchoed(from);
        // The credit is checked before Take, or a shortfall would still cost the address a token
        // and perhaps evict another's bucket.
        if ((paid && m_Credit < bytes) || !Take(from, now))
            return false;
        if (paid)
            m_Credit -= bytes;
        return true;
    }

    bool AddressRateLimit::HasEchoed(const sockaddr_storage& from) const
    {
        for (const Echoed& entry : m_Echoed)
            if (entry.used && HandshakeAdmission::SameSource(entry.address, from))
                return true;
        return false;
    }

    void AddressRateLimit::NoteEchoed(const sockaddr_storage& from, uint32_t now)
    {
        Echoed* chosen = nullptr;
        for (Echoed& entry : m_Echoed)
        {
            if (entry.used && HandshakeAdmission::SameSource(entry.address, from))
            {
                chosen = &entry;
                break;
            }
            // A free entry beats a used one, then the oldest echo wins. The signed difference
            // orders times across the wrap: 0xFFFFFFF0 counts as 32 ms before 0x10.
            if (!chosen || (chosen->used && (!entry.used || int32_t(entry.echoedAt - chosen->echoedAt) < 0)))
                chosen = &entry;
        }
        chosen->address = from;
        chosen->echoedAt = now;
        chosen->used = true;
    }
}
