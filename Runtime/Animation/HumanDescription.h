#pragma once
// How a rig of transforms is read as a human: which transform (by name)
// plays which human bone with what limits, the reference pose of the rig's
// transforms, the human's twist, stretch and feet tuning, the root-motion
// transform of generic avatars and whether translation is animated.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <vector>

struct SkeletonBoneLimit
{
    // Degrees; applied to the bone's axes only when m_Modified is set.
    Vector3f m_Min = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Max = Vector3f(0.0f, 0.0f, 0.0f);
    // Carried, not used by building.
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Length = 0.0f;
    bool m_Modified = false;
};

struct HumanBone
{
    // The rig transform that plays the bone.
    NorvoStr m_BoneName;
    // One of the 54 human bone names.
    NorvoStr m_HumanName;
    SkeletonBoneLimit m_Limit;

    HumanBone() = default;
    explicit HumanBone(const NorvoStr& humanName) : m_HumanName(humanName) {}
};

struct SkeletonBone
{
    NorvoStr m_Name;
    Vector3f m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_Rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    // Carried through the script conversions; building does not read it.
    bool m_TransformModified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> m_Human;
    std::vector<SkeletonBone> m_Skeleton;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    NorvoStr m_RootMotionBoneName;
    bool m_HasTDoF = false;
};
