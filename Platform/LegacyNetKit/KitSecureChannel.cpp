/*
 * Agrees on a secret by X25519, derives one key per direction from it and seals packets with
 * ChaCha20-Poly1305. Establish joins KitKeyPair::Agree and DeriveKey, and until it succeeds Seal
 * and Open refuse everything. Seal numbers the packets of each channel and sends the number in
 * front; Open rebuilds the nonce from that number, checks the tag, and only then compares the
 * number with the last one accepted. MakeNonce and RunCipher serve both directions, so a change to
 * either changes what both ends must agree on.
 */
#include "Platform/LegacyNetKit/KitSecureChannel.h"
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

namespace legacynet
{
namespace
{
enum { kNonceSize = 12, kKeySize = 32 };
// Different labels give different keys from the same secret and salt. Both ends need identical
// text, or no packet opens.
const char kClientToServer[] = "norvo kit client to server";
const char kServerToClient[] = "norvo kit server to client";

bool DeriveKey(const unsigned char* secret, const unsigned char* salt, size_t saltLength, const char* info, unsigned char* key)
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    size_t length = kKeySize;
    const bool ok = context != nullptr && EVP_PKEY_derive_init(context) > 0 &&
                    EVP_PKEY_CTX_set_hkdf_md(context, EVP_sha256()) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_salt(context, salt, int(saltLength)) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_key(context, secret, kKeySize) > 0 &&
                    EVP_PKEY_CTX_add1_hkdf_info(context, reinterpret_cast<const unsigned char*>(info), int(std::strlen(info))) > 0 &&
                    EVP_PKEY_derive(context, key, &length) > 0 && length == kKeySize;
    EVP_PKEY_CTX_free(context);
    return ok;
}

// Byte 0 is the channel, bytes 1 to 3 are zero and bytes 4 to 11 hold the counter, high byte
// first: channel 2 with counter 258 ends in 01 02. All channels of a direction share one key, so
// the channel byte keeps equal counters from giving the same nonce, which this cipher must never
// see twice under a key.
void MakeNonce(unsigned channel, uint64_t counter, unsigned char nonce[kNonceSize])
{
    std::memset(nonce, 0, kNonceSize);
    nonce[0] = (unsigned char)channel;
    for (int i = 0; i < 8; ++i)
        nonce[4 + i] = (unsigned char)(counter >> (56 - 8 * i));
}

// Encrypts or decrypts in one pass; on decrypt the tag is checked.
bool RunCipher(bool encrypt, const unsigned char* key, const unsigned char* nonce, const unsigned char* in, size_t length,
               unsigned char* out, unsigned char* tag)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finalWritten = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. The length is limited because the update call takes an int.
    bool ok = context != nullptr && length <= size_t(INT32_MAX) &&
              EVP_CipherInit_ex(context, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) > 0 &&
              EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_IVLEN, kNonceSize, nullptr) > 0 &&
              EVP_CipherInit_ex(context, nullptr, nullptr, key, nonce, encrypt ? 1 : 0) > 0;
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_TAG, kKitSealTagSize, tag) > 0;
    if (ok && length > 0)
        ok = EVP_CipherUpdate(context, out, &written, in, int(length)) > 0;
    // On decrypt this is where the tag is compared; until it succeeds, the bytes in out are
    // unverified and must not be used.
    if (ok)
        ok = EVP_CipherFinal_ex(context, out + written, &finalWritten) > 0;
    // The tag exists only once the final step has run.
    if (ok && encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_GET_TAG, kKitSealTagSize, tag) > 0;
    EVP_CIPHER_CTX_free(context);
    return ok;
}
}

KitKeyPair::KitKeyPair() : m_Key(nullptr), m_Public()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    EVP_PKEY* key = nullptr;
    size_t length = kKitPublicKeySize;
    // Any failure leaves m_Key null, which IsValid reports and Agree refuses.
    if (context != nullptr && EVP_PKEY_keygen_init(context) > 0 && EVP_PKEY_keygen(context, &key) > 0 &&
        EVP_PKEY_get_raw_public_key(key, m_Public, &length) > 0 && length == kKitPublicKeySize)
        m_Key = key;
    else
        EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(context);
}

KitKeyPair::~KitKeyPair()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_Key));
}

bool KitKeyPair::Agree(const unsigned char* peerPublic, size_t length, unsigned char secret[32]) const
{
    // This early refusal leaves the secret buffer untouched; a later failure wipes it.
    if (m_Key == nullptr || peerPublic == nullptr || length != kKitPublicKeySize)
        return false;
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic, length);
    EVP_PKEY_CTX* context = peer != nullptr ? EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(m_Key), nullptr) : nullptr;
    size_t secretLength = kKeySize;
    bool ok = context != nullptr && EVP_PKEY_derive_init(context) > 0 && EVP_PKEY_derive_set_peer(context, peer) > 0 &&
              EVP_PKEY_derive(context, secret, &secretLength) > 0 && secretLength == kKeySize;
    // A low-order public key gives an all-zero secret anyone can compute.
    unsigned char any = 0;
    // Reads all 32 bytes instead of stopping at the first non-zero one, so the time taken does not
    // depend on the secret.
    for (size_t i = 0; ok && i < kKeySize; ++i)
        any |= secret[i];
    ok = ok && any != 0;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(peer);
    if (!ok)
        OPENSSL_cleanse(secret, kKeySize);
    return ok;
}

KitSecureChannel::KitSecureChannel() : m_SendKey(), m_ReceiveKey(), m_SendCounter(), m_ReceivedCounter(), m_Established(false)
{
}

KitSecureChannel::~KitSecureChannel()
{
    OPENSSL_cleanse(m_SendKey, sizeof(m_SendKey));
    OPENSSL_cleanse(m_ReceiveKey, sizeof(m_ReceiveKey));
}

bool KitSecureChannel::Establish(const KitKeyPair& own, const unsigned char* clientPublic, const unsigned char* serverPublic, bool isServer)
{
    // Keys are set once per object, so counters never start again under new or repeated keys.
    if (m_Established || clientPublic == nullptr || serverPublic == nullptr)
        return false;
    unsigned char secret[kKeySize];
    if (!own.Agree(isServer ? clientPublic : serverPublic, kKitPublicKeySize, secret))
        return false;
    unsigned char salt[2 * kKitPublicKeySize];
    std::memcpy(salt, clientPublic, kKitPublicKeySize);
    std::memcpy(salt + kKitPublicKeySize, serverPublic, kKitPublicKeySize);
    // Labels cross over: the server sends with the label the client receives with, and the other
    // way round. The salt has the client's key first on both sides, so swapped arguments would
    // give keys that do not match.
    const bool ok = DeriveKey(secret, salt, sizeof(salt), isServer ? kServerToClient : kClientToServer, m_SendKey) &&
                    DeriveKey(secret, salt, sizeof(salt), isServer ? kClientToServer : kServerToClient, m_ReceiveKey);
    OPENSSL_cleanse(secret, sizeof(secret));
    if (!ok)
    {
        // The send key may already be derived when the receive key fails, so both are wiped.
        OPENSSL_cleanse(m_SendKey, sizeof(m_SendKey));
        OPENSSL_cleanse(m_ReceiveKey, sizeof(m_ReceiveKey));
        return false;
    }
    m_Established = true;
    return true;
}

bool KitSecureChannel::Seal(unsigned channel, const unsigned char* data, size_t length, std::vector<unsigned char>& sealed)
{
    // At the highest counter sealing stops, since one more step would wrap and repeat nonces.
    if (!m_Established || channel >= kKitSealedChannels || (data == nullptr && length > 0) ||
        m_SendCounter[channel] == UINT64_MAX)
        return false;
    // The first packet carries 1, because the receiver's 0 means nothing accepted yet. The number
    // is spent even if the cipher then fails.
    const uint64_t counter = ++m_SendCounter[channel];
    // Eight counter bytes, the ciphertext and a 16-byte tag: 5 bytes become 29. The input must not
    // lie inside this vector, as resizing may move it.
    sealed.resize(kKitSealOverhead + length);
    const unsigned char none = 0;
    if (data == nullptr)
        data = &none;
    for (int i = 0; i < 8; ++i)
        sealed[i] = (unsigned char)(counter >> (56 - 8 * i));
    unsigned char nonce[kNonceSize];
    MakeNonce(channel, counter, nonce);
    return RunCipher(true, m_SendKey, nonce, data, length, sealed.data() + kKitSealCounterSize,
                     sealed.data() + kKitSealCounterSize + length);
}

KitSecureChannel::OpenResult KitSecureChannel::Open(unsigned channel, const unsigned char* data, size_t length,
                                                    std::vector<unsigned char>& opened)
{
    // The minimum length of 24 keeps the subtraction below from wrapping; exactly 24 is a valid
    // empty packet.
    if (!m_Established || channel >= kKitSealedChannels || data == nullptr || length < kKitSealOverhead)
        return OpenResult::Damaged;
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i)
        counter = (counter << 8) | data[i];
    const size_t plainLength = length - kKitSealOverhead;
    unsigned char nonce[kNonceSize];
    MakeNonce(channel, counter, nonce);
    unsigned char tag[kKitSealTagSize];
    std::memcpy(tag, data + kKitSealCounterSize + plainLength, kKitSealTagSize);
    // The spare byte gives the cipher a real buffer even for an empty packet; it is trimmed off
    // after decryption.
    std::vector<unsigned char> plain(plainLength + 1);
    if (!RunCipher(false, m_ReceiveKey, nonce, data + kKitSealCounterSize, plainLength, plain.data(), tag))
        return OpenResult::Damaged;
    plain.resize(plainLength);
    // Only a packet that opened may move the counter, so forged ones cannot
    // push the real ones out.
    if (counter <= m_ReceivedCounter[channel])
        return OpenResult::Replayed;
    // Gaps are accepted: after 3, a 7 opens, and a 5 arriving later is Replayed.
    m_ReceivedCounter[channel] = counter;
    // The caller's vector changes only on success.
    opened.swap(plain);
    return OpenResult::Opened;
}
}
