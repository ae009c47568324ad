// The stored form of a transform and what happens to one after it was read:
// the load-time repair and the awakening that puts a root into its scene.
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

namespace
{
    // The pose fields; generated type trees mark their nodes with 0x200000 too.
    const TransferMetaFlags kPoseMetaFlags = TransferMetaFlags(0x800) | TransferMetaFlags(0x200000);
    const TransferMetaFlags kFatherMetaFlags = TransferMetaFlags(0x10000) | kMetaHidden;

    // An infinity or a NaN: all exponent bits set.
    bool HasFullExponent(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return (bits & 0x7F800000u) == 0x7F800000u;
    }

    void ZeroNonFinite(float* values, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (HasFullExponent(values[i]))
                values[i] = 0.0F;
        }
    }
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kPoseMetaFlags);
    CompleteTransformTransfer(transfer);
}

template<class TransferFunction>
void Transform::CompleteTransformTransfer(TransferFunction& transfer)
{
    // Also when the safe reader found no scale: the type must match the values held.
    if (transfer.IsReading())
        RecalculateTransformType();
    // A copy between live objects keeps the links each side already has.
    if (transfer.IsCopyingObject())
        return;
    transfer.Transfer(m_Children, "m_Children", kOwnerLinkMetaFlags);
    transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    ZeroNonFinite(m_LocalRotation.GetPtr(), 4);
    ZeroNonFinite(m_LocalPosition.GetPtr(), 3);
    ZeroNonFinite(m_LocalScale.GetPtr(), 3);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    BreakParentCycle();
    if (Transform* parent = m_Father)
    {
        if (parent->Find(this) == parent->end())
            parent->m_Children.push_back(this);
    }
    RepairChildList();
}

void Transform::BreakParentCycle()
{
    // Two walkers up the parent chain, one twice as fast: the fast one meets
    // every ancestor in turn, and when both meet the chain loops somewhere
    // above without passing through this transform. No memory, no bound on depth.
    const Transform* slow = m_Father;
    const Transform* fast = m_Father;
    bool loopsBack = false;
    while (fast != nullptr && !loopsBack)
    {
        fast = fast->m_Father;
        loopsBack = fast == this;
        if (fast == nullptr || loopsBack)
            break;
        fast = fast->m_Father;
        loopsBack = fast == this;
        slow = slow->m_Father;
        if (fast == slow)
            break;
    }
    if (!loopsBack)
        return;

    // Files are read as stored, so a chain that leads back here would send
    // every walk up the hierarchy round in circles.
    ErrorStringObject("CheckConsistency: Transform is its own ancestor; removed the link to its parent", this);
    Transform* parent = m_Father;
    parent->ClearChild(this);
    m_Father = nullptr;
}

void Transform::RepairChildList()
{
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", this);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removedDuplicate = false;
        for (size_t later = i + 1; later < m_Children.size();)
        {
            if (m_Children[later] == child)
            {
                m_Children.erase(m_Children.begin() + later);
                removedDuplicate = true;
            }
            else
            {
                ++later;
            }
        }
        if (removedDuplicate)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                              child);
        ++i;
    }
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kAwakeDefault)
    {
        SetCacheDirty();
        RecalculateTransformType();
        SendTransformChanged(kSystemChange | kScaleChanged | kRotationChanged | kPositionChanged);
    }

    // Only scene objects are a scene's roots: a prefab read from an asset
    // file or a bundle is an asset, which no scene counts or destroys.
    if (m_SceneRootNode.IsInList() || IsPersistent())
        return;
    // The scene being activated, if any, else the active one.
    RuntimeSceneManager* manager = GetSceneManager();
    NorvoScene* scene = manager != nullptr ? manager->GetSceneForNewRoots() : nullptr;
    if (scene != nullptr && m_Father.IsNull())
        NorvoScene::AddRootToScene(*scene, *this);
}
