#pragma once
// Which shape pairs the world simulates and reports: layer matrix, collider
// ignore lists, triggers and continuous detection. The world calls the shader
// for every new or re-filtered pair, from whichever thread steps it.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"
#include <cstdint>

class Collider;

// Filter word 0: layer in bits 0-7, the report flags receivers want above.
enum
{
    kFilterLayerMask = 0xFF,
    kFilterReportFlagsMask = 0x00FFFF00,
    // Report flags: found, persists, lost and points when a stay receiver
    // exists; found, lost and points for enter/exit receivers only.
    kFilterReportWithStay = 0x21C << 8,
    kFilterReportEnterExit = 0x214 << 8
};

// Filter word 2.
enum
{
    kFilterStaticActor = 1 << 0,
    kFilterDynamicActor = 1 << 1,
    kFilterContinuous = 1 << 2,
    kFilterContinuousDynamic = 1 << 3,
    kFilterDisabled = 1 << 4
};

// The collider a shape belongs to lives in words 1 (low half of its address)
// and 3 (high half).
inline Collider* FilterWordsToCollider(uint32_t word1, uint32_t word3)
{
    return reinterpret_cast<Collider*>((uint64_t(word3) << 32) | uint64_t(word1));
}
inline void ColliderToFilterWords(const Collider* collider, uint32_t& word1, uint32_t& word3)
{
    const uint64_t address = reinterpret_cast<uint64_t>(collider);
    word1 = uint32_t(address);
    word3 = uint32_t(address >> 32);
}
inline Collider* FilterDataCollider(const physicssdk::FilterData& data)
{
    return FilterWordsToCollider(data.word1, data.word3);
}

uint32_t PhysicsFilterShader(uint32_t attributes0, physicssdk::FilterData filterData0, uint32_t attributes1,
                             physicssdk::FilterData filterData1, uint32_t& pairFlags, const void* constantBlock,
                             uint32_t constantBlockSize);
