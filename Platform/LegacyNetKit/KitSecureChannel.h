#pragma once
// One connection's sealing: ephemeral X25519 keys swapped in the kit's
// handshake, per-direction ChaCha20-Poly1305 keys from HKDF-SHA256, and a
// counter nonce per ENet channel (see KitPeer.h for the packet layout).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace legacynet
{
enum
{
    kKitPublicKeySize = 32,
    kKitSealCounterSize = 8,
    kKitSealTagSize = 16,
    kKitSealOverhead = kKitSealCounterSize + kKitSealTagSize,
    kKitSealedChannels = 4,
};

// An ephemeral X25519 key pair; the private half never leaves it.
class KitKeyPair
{
public:
    KitKeyPair();
    ~KitKeyPair();
    KitKeyPair(const KitKeyPair&) = delete;
    KitKeyPair& operator=(const KitKeyPair&) = delete;

    bool IsValid() const { return m_Key != nullptr; }
    const unsigned char* PublicKey() const { return m_Public; }
    // The raw shared secret with that public key; false for a key that
    // cannot be used (wrong size, low order).
    bool Agree(const unsigned char* peerPublic, size_t length, unsigned char secret[32]) const;

private:
    void* m_Key;
    unsigned char m_Public[kKitPublicKeySize];
};

class KitSecureChannel
{
public:
    enum class OpenResult { Opened, Damaged, Replayed };

    KitSecureChannel();
    ~KitSecureChannel();
    KitSecureChannel(const KitSecureChannel&) = delete;
    KitSecureChannel& operator=(const KitSecureChannel&) = delete;

    // Both sides pass the client's and the server's public keys in the same
    // order; the side decides which derived key it sends with.
    bool Establish(const KitKeyPair& own, const unsigned char* clientPublic, const unsigned char* serverPublic, bool isServer);
    bool IsEstablished() const { return m_Established; }

    bool Seal(unsigned channel, const unsigned char* data, size_t length, std::vector<unsigned char>& sealed);
    // Each channel's counters must rise: ENet keeps a channel's order, so an
    // old or repeated counter is a replay.
    OpenResult Open(unsigned channel, const unsigned char* data, size_t length, std::vector<unsigned char>& opened);

private:
    unsigned char m_SendKey[32];
    unsigned char m_ReceiveKey[32];
    uint64_t m_SendCounter[kKitSealedChannels];
    uint64_t m_ReceivedCounter[kKitSealedChannels];
    bool m_Established;
};
}
