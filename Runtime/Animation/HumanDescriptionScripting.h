#pragma once
// The script side's value structs of a human description, as the engine
// assembly lays them out on this 64-bit host (string and array references are
// 8 bytes), and the conversions to and from the engine records. The layouts
// are checked against the loaded classes; a mismatch makes the conversions
// refuse.
#include "Runtime/Animation/HumanDescription.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstdint>

struct MonoSkeletonBone
{
    MonoString* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::int32_t transformModified;
};

struct MonoHumanLimit
{
    Vector3f min;
    Vector3f max;
    Vector3f center;
    float length;
    // 1: the default limits apply.
    std::int32_t useDefaultValues;
};
static_assert(sizeof(MonoHumanLimit) == 44, "the script limit is eleven words");

struct MonoHumanBone
{
    MonoString* boneName;
    MonoString* humanName;
    MonoHumanLimit limit;
};

struct MonoHumanDescription
{
    MonoArray* human;
    MonoArray* skeleton;
    float armTwist;
    float foreArmTwist;
    float upperLegTwist;
    float legTwist;
    float armStretch;
    float legStretch;
    float feetSpacing;
    // The first byte of its field is the script's bool.
    std::uint8_t hasTranslationDoF;
};

void SkeletonBoneToMono(const SkeletonBone& bone, MonoSkeletonBone& mono);
void SkeletonBoneFromMono(const MonoSkeletonBone& mono, SkeletonBone& bone);
void HumanLimitToMono(const SkeletonBoneLimit& limit, MonoHumanLimit& mono);
void HumanLimitFromMono(const MonoHumanLimit& mono, SkeletonBoneLimit& limit);
void HumanBoneToMono(const HumanBone& bone, MonoHumanBone& mono);
void HumanBoneFromMono(const MonoHumanBone& mono, HumanBone& bone);

// False (nothing converted) when the engine assembly's structs do not have
// the layouts above. The arrays made by ToMono hold their string references
// through the collector's write barrier; the description itself must live in
// native memory.
bool HumanDescriptionToMono(const HumanDescription& description, MonoHumanDescription& mono);
// Leaves m_RootMotionBoneName untouched.
bool HumanDescriptionFromMono(const MonoHumanDescription& mono, HumanDescription& description);

// Whether the loaded engine assembly's SkeletonBone, HumanLimit, HumanBone and
// HumanDescription match the layouts above (checked on every assembly load).
bool HumanDescriptionScriptLayoutMatches();
