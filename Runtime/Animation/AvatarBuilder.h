#pragma once
// Turns the transform hierarchy under a game object, read through a human
// description, into an avatar constant stored in an Avatar: a human model
// with hands, axes, masses, colliders and limits for human avatars; the
// skeleton and an optional root-motion transform for generic ones. The rig is
// checked against the description first and the first problem is reported as
// one message. Also offers a T-pose match report, the removal of non-human
// leaves and the collection of a transform's ancestors.
#include "Runtime/Animation/HumanDescription.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <vector>

class Avatar;
class Transform;
namespace Norvo { class GameObject; }
namespace kinetra { namespace animation { struct AvatarConstant; } }

enum AvatarType
{
    kGeneric = 2,
    kHumanoid = 3
};

class AvatarBuilder
{
public:
    struct NamedTransform
    {
        NorvoStr name;
        // '/'-joined names below the topmost ancestor; empty for the topmost transform.
        NorvoStr path;
        Transform* transform;
    };
    // Depth-first pre-order, parents before their children.
    typedef std::vector<NamedTransform> NamedTransformMap;

    struct Options
    {
        // Any type but the two above builds a generic avatar without the root-motion check.
        AvatarType avatarType = kGeneric;
        bool readTransform = false;
        // Only transforms named in the description's skeleton enter the map.
        bool useMask = false;
    };

    // Empty on success; else "AvatarBuilder '<game object>': <message>" with the avatar untouched.
    static NorvoStr BuildAvatar(Avatar& avatar, const Norvo::GameObject& gameObject, bool doOptimizeTransformHierarchy,
                                const HumanDescription& description, Options options);
    static NorvoStr GenerateAvatarMap(const Norvo::GameObject& gameObject, NamedTransformMap& map, const HumanDescription& description,
                                      bool doOptimizeTransformHierarchy, AvatarType type, bool useMask);
    static bool IsValidHumanDescription(const HumanDescription& description, NorvoStr& message);
    static bool IsValidHuman(const HumanDescription& description, const NamedTransformMap& map, Transform& root, NorvoStr& message);

    // Appends the transform and its descendants (filtered by name, when a filter is given).
    static void GetAllChildren(Transform& transform, NamedTransformMap& map, const std::vector<NorvoStr>& filter);
    // Appends the transform's ancestors top-down, then itself when includeSelf.
    static void GetAllParent(Transform& transform, NamedTransformMap& map, const std::vector<NorvoStr>& filter, bool includeSelf);

    static Transform* GetHipsNode(const HumanDescription& description, const NamedTransformMap& map);
    static Transform* GetRootMotionNode(const HumanDescription& description, const NamedTransformMap& map);
    // The first map transform named by the description's bone for humanBoneNames[humanBoneIndex].
    static Transform* GetTransform(int humanBoneIndex, const HumanDescription& description, const NamedTransformMap& map,
                                   const std::vector<NorvoStr>& humanBoneNames);
    static void ReadFromLocalTransformToSkeletonPose(kinetra::skeleton::SkeletonPose& pose, const NamedTransformMap& map);

    // One pass; true when an entry was removed.
    static bool RemoveAllNoneHumanLeaf(NamedTransformMap& map, const HumanDescription& description);
    // Compares the scene pose of the map the avatar was built from with the
    // human's reference pose; reports are appended to. False also when the
    // map does not have one entry per avatar node.
    static bool TPoseMatch(const kinetra::animation::AvatarConstant& constant, const NamedTransformMap& map, NorvoStr& positionReport,
                           NorvoStr& rotationReport);
};
