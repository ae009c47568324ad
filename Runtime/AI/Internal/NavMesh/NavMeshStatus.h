/*
 * Gives navigation code a 32-bit status word, whose top bits tell the outcome and whose low bits
 * add details, and a 64-bit polygon reference that dtEncodeRef packs and the dtDecodeRef functions
 * take apart. Both are plain integers tested by masks and shifts. The two successor helpers keep 0
 * out of salts and change stamps.
 */
#pragma once
// Status words and references of the navigation core.
#include <cstdint>

typedef uint32_t dtStatusCode;

constexpr dtStatusCode kStatusFailure = 0x80000000u;
constexpr dtStatusCode kStatusSuccess = 0x40000000u;
constexpr dtStatusCode kStatusInProgress = 0x20000000u;
constexpr dtStatusCode kStatusDetailMask = 0x0FFFFFFFu;
constexpr dtStatusCode kStatusWrongMagic = 0x1u;
constexpr dtStatusCode kStatusWrongVersion = 0x2u;
constexpr dtStatusCode kStatusOutOfMemory = 0x4u;
constexpr dtStatusCode kStatusInvalidParam = 0x8u;
constexpr dtStatusCode kStatusBufferTooSmall = 0x10u;
constexpr dtStatusCode kStatusOutOfNodes = 0x20u;
constexpr dtStatusCode kStatusPartialResult = 0x40u;
// The answer to a stale or malformed reference, argument or blob.
constexpr dtStatusCode kStatusInvalid = kStatusFailure | kStatusInvalidParam;

inline bool dtStatusFailed(dtStatusCode status)
{
    return (status & kStatusFailure) != 0;
}

inline bool dtStatusSucceed(dtStatusCode status)
{
    return (status & kStatusSuccess) != 0;
}

inline bool dtStatusInProgress(dtStatusCode status)
{
    return (status & kStatusInProgress) != 0;
}

// True when at least one bit of detail is set, not only when all are. Pass a single detail bit:
// kStatusInvalid also carries the failure bit and so matches every failure.
inline bool dtStatusDetail(dtStatusCode status, dtStatusCode detail)
{
    return (status & detail) != 0;
}

// Polygon index 16 bits, type 4, tile slot 28, salt 16; 0 is never valid.
typedef uint64_t dtRef;

enum dtPolyType
{
    kPolyTypeGround = 0,
    kPolyTypeOffMeshConnection = 1
};

const int kRefPolyBits = 16;
const int kRefTypeBits = 4;
const int kRefTileBits = 28;
const int kRefSaltBits = 16;
const uint32_t kMaxTileSlots = 1u << kRefTileBits;

// Masks each field to its width, so an oversized index wraps instead of spilling into its
// neighbour. Salt 1, tile 2, type 0, polygon 3 give 0x0001000000200003. A nonzero salt keeps the
// result nonzero even for tile 0, polygon 0.
inline dtRef dtEncodeRef(uint32_t salt, uint32_t tileIndex, uint32_t type, uint32_t polyIndex)
{
    return ((dtRef)(salt & 0xFFFFu) << 48) | ((dtRef)(tileIndex & 0x0FFFFFFFu) << 20) | ((dtRef)(type & 0xFu) << 16) |
           (dtRef)(polyIndex & 0xFFFFu);
}

inline uint32_t dtDecodeRefSalt(dtRef ref)
{
    return (uint32_t)(ref >> 48) & 0xFFFFu;
}

inline uint32_t dtDecodeRefTile(dtRef ref)
{
    return (uint32_t)(ref >> 20) & 0x0FFFFFFFu;
}

inline uint32_t dtDecodeRefType(dtRef ref)
{
    return (uint32_t)(ref >> 16) & 0xFu;
}

inline uint32_t dtDecodeRefPoly(dtRef ref)
{
    return (uint32_t)ref & 0xFFFFu;
}

// Salts and the mesh's change counter skip 0 when they wrap.
inline uint32_t dtNextSalt(uint32_t salt)
{
    // 0xFFFF + 1 is masked to 0 and comes back as 1.
    const uint32_t next = (salt + 1) & 0xFFFFu;
    return next == 0 ? 1 : next;
}

inline int32_t dtNextTimeStamp(int32_t stamp)
{
    // Adds in unsigned arithmetic because signed overflow is undefined.
    const int32_t next = (int32_t)((uint32_t)stamp + 1u);
    return next == 0 ? 1 : next;
}
