#pragma once
// Fades and gates a subtree of UI elements: its alpha multiplies into every
// renderer and nested canvas below it, and a group can cut off the groups
// above it. It only stores its values and tells the subtree when one
// changes ("OnCanvasGroupChanged"); the receivers read the groups again.
#include "Runtime/GameCode/Behaviour.h"

namespace UI
{
    class CanvasGroup : public Behaviour
    {
        DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour, 225)
        DECLARE_OBJECT_SERIALIZE()
    public:
        CanvasGroup(MemLabelId label, ObjectCreationMode mode);
        ~CanvasGroup() override;
        void ThreadedCleanup() {}

        static void InitializeClass();
        static void CleanupClass() {}
        static void RegisterMessageCallbacks();

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void CheckConsistency() override;
        void AddToManager() override;
        void RemoveFromManager() override;

        float GetAlpha() const { return m_Alpha; }
        // The same value (before clamping) does nothing; otherwise stored in
        // [0, 1] and announced.
        void SetAlpha(float alpha);
        bool GetInteractable() const { return m_Interactable; }
        void SetInteractable(bool value);
        bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
        void SetBlocksRaycasts(bool value);
        bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
        void SetIgnoreParentGroups(bool value);
        // Broadcasts "OnCanvasGroupChanged" when on an active game object.
        void SendCanvasGroupChanged();

    private:
        void SetFlag(bool& stored, bool value);

        float m_Alpha;
        bool m_Interactable;
        bool m_BlocksRaycasts;
        bool m_IgnoreParentGroups;
    };

    // Stores the class hooks.
    void RegisterClass_CanvasGroup();
}
