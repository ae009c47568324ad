#pragma once
// The asset of one built avatar: the avatar constant as a relocatable blob in
// the avatar's own chained allocator, and the table of strings that maps name
// hashes back to the transform paths they were made from. Animators are its
// users and hear "OnDidModifyAvatar" whenever the constant changes.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/UserList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <cstdint>
#include <map>

namespace kinetra { namespace animation { struct AvatarConstant; } }
namespace math { struct Axes; }

class Avatar : public NamedObject
{
    DECLARE_OBJECT_CLASS(Avatar, NamedObject, 90)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<std::uint32_t, NorvoStr> TOSMap;

    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    void ThreadedCleanup() {}
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Gives a human skeleton index array of the wrong length its full length back.
    void CheckConsistency() override;

    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetObjectUsers() { return m_ObjectUsers; }

    // Stores a copy of the constant (which stays the caller's) and of the table.
    void SetAsset(const kinetra::animation::AvatarConstant* constant, const TOSMap& tos);
    kinetra::animation::AvatarConstant* GetAsset() { return m_Avatar; }
    const kinetra::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    const TOSMap& GetTOS() const { return m_TOS; }
    std::uint32_t GetAvatarSize() const { return m_AvatarSize; }
    // Counts every replacement or loss of the constant, so that holders of
    // pointers into it know when to let them go.
    std::uint32_t GetConstantGeneration() const { return m_ConstantGeneration; }
    // Inspection of the constant's storage, for statistics and tests.
    const kinetra::memory::ChainedAllocator& GetAvatarAllocator() const { return m_AvatarAllocator; }

    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // 0-6: arm, forearm, upper leg and leg twist, arm and leg stretch, feet
    // spacing; stored as given. Other parameters change nothing.
    void SetParameter(int parameter, float value);

    // Axis queries of one human bone; neutral results for bones without axes.
    float GetAxisLength(int bone) const;
    Quaternionf GetPreRotation(int bone) const;
    Quaternionf GetPostRotation(int bone) const;
    Vector3f GetLimitSign(int bone) const;
    Quaternionf GetZYRoll(int bone, const Vector3f& muscles) const;
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parentQ, const Quaternionf& q) const;
    // Degrees; edits the constant in place and tells nobody.
    void SetMuscleMinMax(int muscle, float minDegrees, float maxDegrees);

private:
    math::Axes* GetBoneAxes(int bone) const;
    void DropConstant();
    void RepairHumanSkeletonIndexArray();
    template<class TransferFunction> void ReadConstant(TransferFunction& transfer);

    kinetra::memory::ChainedAllocator m_AvatarAllocator;
    kinetra::animation::AvatarConstant* m_Avatar;
    TOSMap m_TOS;
    std::uint32_t m_AvatarSize;
    UserList m_ObjectUsers;
    std::uint32_t m_ConstantGeneration;
};

void RegisterClass_Avatar();
