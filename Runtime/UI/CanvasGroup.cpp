#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include <algorithm>

namespace
{
    const TransferMetaFlags kGroupFieldMeta = TransferMetaFlags(2048);

    void OnHierarchyMoved(void* receiver, int, MessageData&)
    {
        static_cast<UI::CanvasGroup*>(static_cast<Object*>(receiver))->SendCanvasGroupChanged();
    }

    float ClampAlpha(float alpha)
    {
        return std::min(std::max(alpha, 0.0F), 1.0F);
    }
}

namespace UI
{
    CanvasGroup::CanvasGroup(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_Alpha(1.0F), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
    {
    }

    CanvasGroup::~CanvasGroup() = default;

    void CanvasGroup::RegisterClass()
    {
        RegisterObjectClass<CanvasGroup>(kClassSealed);
    }

    void CanvasGroup::RegisterMessageCallbacks()
    {
        Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformParentChanged, &OnHierarchyMoved, 0);
        Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChildrenChanged, &OnHierarchyMoved, 0);
    }

    void CanvasGroup::InitializeClass()
    {
        RegisterMessageCallbacks();
    }

    template<class TransferFunction>
    void CanvasGroup::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Alpha, "m_Alpha", kGroupFieldMeta);
        transfer.Transfer(m_Interactable, "m_Interactable", kGroupFieldMeta);
        transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kGroupFieldMeta);
        transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kGroupFieldMeta);
        transfer.Align();
    }

    void CanvasGroup::SendCanvasGroupChanged()
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive())
            return;
        if (Transform* transform = gameObject->GetTransformPtr())
        {
            MessageData data;
            transform->BroadcastMessageAny(kCanvasGroupChanged, data);
        }
    }

    void CanvasGroup::SetAlpha(float alpha)
    {
        if (alpha == m_Alpha)
            return;
        m_Alpha = ClampAlpha(alpha);
        SendCanvasGroupChanged();
    }

    void CanvasGroup::SetFlag(bool& stored, bool value)
    {
        if (stored == value)
            return;
        stored = value;
        SendCanvasGroupChanged();
    }

    void CanvasGroup::SetInteractable(bool value)
    {
        SetFlag(m_Interactable, value);
    }

    void CanvasGroup::SetBlocksRaycasts(bool value)
    {
        SetFlag(m_BlocksRaycasts, value);
    }

    void CanvasGroup::SetIgnoreParentGroups(bool value)
    {
        SetFlag(m_IgnoreParentGroups, value);
    }

    void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        const int bits = int(mode);
        if ((bits & 1) == 0 || (bits & 4) == 0)
            SendCanvasGroupChanged();
    }

    void CanvasGroup::CheckConsistency()
    {
        Super::CheckConsistency();
        m_Alpha = ClampAlpha(m_Alpha);
    }

    void CanvasGroup::AddToManager()
    {
        SendCanvasGroupChanged();
    }

    void CanvasGroup::RemoveFromManager()
    {
        SendCanvasGroupChanged();
    }

    void RegisterClass_CanvasGroup()
    {
        RegisterInitializeClassCallback(CanvasGroup::kClassID, &CanvasGroup::RegisterClass, &CanvasGroup::InitializeClass,
                                        nullptr, &CanvasGroup::CleanupClass);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)
