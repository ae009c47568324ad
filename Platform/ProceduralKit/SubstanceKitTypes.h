#pragma once
// The records the procedural kit's functions exchange with the player.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct SubstanceContext;
struct SubstanceHandle_;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

// Every kit function returns 0 on success or one of these.
enum SubstanceKitError : int
{
    kSubstanceOk = 0,
    kSubstanceInvalidArgument = 1,
    kSubstanceBadPackage = 2,
    kSubstanceUnknownUID = 3,
    kSubstanceOutOfMemory = 4,
    kSubstanceNothingToLink = 5,
    kSubstanceConstantInput = 6,
    kSubstanceNoResult = 7,
};

// Callback kinds of the run-time context, with their function types.
enum SubstanceCallbackKind : unsigned
{
    // void (SubstanceHandle_*, unsigned outputIndex, size_t jobUserData)
    kSubstanceCallbackOutputCompleted = 2,
    // void (SubstanceHandle_*, int code); the budget may be raised with
    // substanceHandleSwitchHard before it returns.
    kSubstanceCallbackOutOfMemory = 3,
    // void* (size_t bytes, size_t alignment)
    kSubstanceCallbackMalloc = 5,
    // void (void*)
    kSubstanceCallbackFree = 6,
    // void (SubstanceHandle_*, size_t jobUserData, unsigned inputIndex,
    //       SubstanceTextureInput* current, const SubstanceTextureInput* preferred)
    kSubstanceCallbackInputImageLock = 9,
    // void (SubstanceHandle_*, size_t jobUserData, unsigned inputIndex,
    //       const SubstanceTextureInput* current)
    kSubstanceCallbackInputImageUnlock = 10,
};

// The linker's one callback kind: an input (type 0) or output (type 1) UID
// renamed because another pushed package already used it.
// void (SubstanceLinkerHandle*, unsigned type, unsigned previousUID, unsigned newUID)
enum : unsigned
{
    kSubstanceLinkerCallbackUIDCollision = 1
};
enum : unsigned
{
    kSubstanceLinkerCollisionInput = 0,
    kSubstanceLinkerCollisionOutput = 1,
};

// One byte of a created output's pixel: channel sourceChannel (0 red,
// 1 green, 2 blue, 3 alpha) of the output with link UID sourceUID. With
// levels used, the value v (0..1) becomes levelMin + v (levelMax -
// levelMin).
struct SubstanceLinkerChannel
{
    uint32_t sourceUID = 0;
    uint32_t sourceChannel = 0;
    float levelMin = 0.0f;
    float levelMax = 1.0f;
};

// The four bytes of the created output's pixel, in memory order.
struct SubstanceLinkerChannelMapping
{
    SubstanceLinkerChannel channels[4];
    uint32_t levelsUsed = 0;
};

// Pixel formats of results and image inputs; the kit makes RGBA8 only and
// reads every one of these. Bit 0x10 means 16 bits a channel (native byte
// order), (format & 0xC) == 0xC grey levels.
enum : uint8_t
{
    kSubstancePixelFormatRGBA8 = 0,
    kSubstancePixelFormatRGB8 = 8,
    kSubstancePixelFormatL8 = 12,
    kSubstancePixelFormatRGBA16 = 16,
    kSubstancePixelFormatRGB16 = 24,
    kSubstancePixelFormatL16 = 28,
};

// Push flags: a hint only announces what will change and does no work;
// outputs pushed by UID name linked UIDs instead of indexes.
enum : unsigned
{
    kSubstancePushOutputsByUID = 0x2,
    kSubstancePushHint = 0x800,
};

// One finished output. Whoever holds the record owns the pixel buffer,
// allocated through the context's allocation callback.
struct SubstanceTexture_
{
    void* buffer = nullptr;
    uint16_t level0Width = 0;
    uint16_t level0Height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelsOrder = 0;
    // 0 means the full chain.
    uint8_t mipmapCount = 0;
    uint8_t reserved = 0;
};

// The pixels fed to an image input, rows from the top, tightly packed in
// one of the pixel formats above. The kit never frees them; they must live
// until the computation that uses them ends.
struct SubstanceTextureInput
{
    const void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = kSubstancePixelFormatRGBA8;
    uint8_t mipmapCount = 1;
};

struct SubstanceOutputDesc
{
    // The linked UID.
    uint32_t outputId = 0;
    uint32_t format = 0;
    uint32_t channel = 0;
    const char* identifier = nullptr;
};

struct SubstanceInputDesc
{
    // The linked UID.
    uint32_t inputId = 0;
    uint32_t inputType = 0;
    bool isConstant = false;
    const char* identifier = nullptr;
    const float* defaultValue = nullptr;
};

// The 88-byte record of what a handle may use: one byte per core at 4 + core
// (9 lets the engine use the core, 1 forbids it), the memory budget in
// bytes as a 32-bit unsigned at 68 (0 for no limit); every other byte zero.
struct SubstanceHardResources
{
    enum
    {
        kSize = 88,
        kCoreOffset = 4,
        kCoreCount = 32,
        kBudgetOffset = 68,
        kCoreAllowed = 9,
        kCoreForbidden = 1,
    };
    uint8_t bytes[kSize];

    uint32_t GetMemoryBudget() const
    {
        uint32_t budget = 0;
        std::memcpy(&budget, bytes + kBudgetOffset, sizeof(budget));
        return budget;
    }
    bool IsCoreAllowed(int core) const { return bytes[kCoreOffset + core] == kCoreAllowed; }
};
static_assert(sizeof(SubstanceHardResources) == SubstanceHardResources::kSize, "the engine reads 88 bytes");

// Selectors of substanceHandleGetOutputs.
enum : unsigned
{
    kSubstanceOutputsByIndex = 1,
    kSubstanceOutputsByUID = 2,
};
