#include "Runtime/Animation/Avatar.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/AvatarTransfer.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstring>

namespace
{
const std::size_t kAvatarBlobChunkBytes = 4096;
// The running program's own layout, usable in place.
const BuildTargetPlatform kAvatarLiveBlobTarget = BuildTargetPlatform(-2);

const kinetra::human::Human* UsableHuman(const kinetra::animation::AvatarConstant* constant)
{
    return kinetra::animation::AvatarIsHuman(constant) ? constant->m_Human.Get() : nullptr;
}
} // namespace

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_AvatarAllocator(kAvatarBlobChunkBytes), m_Avatar(nullptr), m_AvatarSize(0), m_ObjectUsers(this),
      m_ConstantGeneration(0)
{
}

Avatar::~Avatar()
{
    // The constant is plain data inside the chunks: dropping them frees it.
    m_Avatar = nullptr;
    m_AvatarAllocator.ReleaseChunks();
}

void Avatar::RegisterClass()
{
    RegisterObjectClass<Avatar>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(Avatar)

void Avatar::MainThreadCleanup()
{
    NotifyObjectUsers(kDidModifyAvatar);
    Super::MainThreadCleanup();
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kDidModifyAvatar);
}

void Avatar::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_ObjectUsers.SendMessage(message);
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    RepairHumanSkeletonIndexArray();
}

void Avatar::RepairHumanSkeletonIndexArray()
{
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull())
        return;
    const kinetra::skeleton::Skeleton* humanSkeleton = m_Avatar->m_Human->m_Skeleton.Get();
    const std::uint32_t count = humanSkeleton->m_Count;
    if (count == 0 || count == m_Avatar->m_HumanSkeletonIndexCount)
        return;
    std::int32_t* entries = static_cast<std::int32_t*>(m_AvatarAllocator.Allocate(sizeof(std::int32_t) * count, 4));
    if (entries == nullptr)
        return;
    std::memset(entries, 0, sizeof(std::int32_t) * count);
    m_Avatar->m_HumanSkeletonIndexCount = count;
    m_Avatar->m_HumanSkeletonIndexArray = entries;
    if (!m_Avatar->m_AvatarSkeleton.IsNull())
        kinetra::skeleton::SkeletonBuildIndexArray(entries, humanSkeleton, m_Avatar->m_AvatarSkeleton.Get());
    else
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i] = -1;
}

void Avatar::SetAsset(const kinetra::animation::AvatarConstant* constant, const TOSMap& tos)
{
    // The blob is written before the allocator is reset: the constant passed
    // may be this avatar's own.
    BlobBytes blob(kMemTempAlloc);
    std::uint32_t size = 0;
    if (constant != nullptr)
    {
        BlobWrite write(blob, kNoTransferInstructionFlags, kAvatarLiveBlobTarget);
        write.Transfer(*const_cast<kinetra::animation::AvatarConstant*>(constant), "Base");
        size = std::uint32_t(blob.size());
    }

    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_AvatarAllocator.ReleaseChunks();
    if (size != 0)
    {
        void* copy = m_AvatarAllocator.Allocate(size, 16);
        if (copy != nullptr)
        {
            std::memcpy(copy, blob.data(), size);
            m_Avatar = static_cast<kinetra::animation::AvatarConstant*>(copy);
            m_AvatarSize = size;
        }
    }
    if (&tos != &m_TOS)
        m_TOS = tos;
    ++m_ConstantGeneration;
    NotifyObjectUsers(kDidModifyAvatar);
}

void Avatar::DropConstant()
{
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_AvatarAllocator.ReleaseChunks();
    ++m_ConstantGeneration;
}

bool Avatar::IsHuman() const
{
    return UsableHuman(m_Avatar) != nullptr;
}

bool Avatar::HasRootMotion() const
{
    return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1;
}

float Avatar::GetHumanScale() const
{
    const kinetra::human::Human* human = UsableHuman(m_Avatar);
    return human != nullptr ? human->m_Scale : 1.0f;
}

float Avatar::GetLeftFeetBottomHeight() const
{
    const kinetra::human::Human* human = UsableHuman(m_Avatar);
    return human != nullptr ? kinetra::human::HumanGetFootHeight(human, true) : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    const kinetra::human::Human* human = UsableHuman(m_Avatar);
    return human != nullptr ? kinetra::human::HumanGetFootHeight(human, false) : 0.0f;
}

void Avatar::SetParameter(int parameter, float value)
{
    if (!IsHuman())
        return;
    kinetra::human::Human& human = *m_Avatar->m_Human;
    float* const fields[] = {&human.m_ArmTwist, &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
                             &human.m_ArmStretch, &human.m_LegStretch, &human.m_FeetSpacing};
    if (parameter >= 0 && parameter < int(sizeof(fields) / sizeof(fields[0])))
        *fields[parameter] = value;
}
