#pragma once
// The base of everything that sits on a game object: holds the link back to
// its game object and the four operations the game object calls on each of
// its components.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PPtr.h"

struct MessageIdentifier;
struct GarbageCollectorThreadState;

// Owner links and child lists: an owning, hidden reference; 0x10000 is the
// class code's own marker, carried into type trees unchanged.
inline constexpr TransferMetaFlags kOwnerLinkMetaFlags = TransferMetaFlags(0x10000) | kMetaOwningReference | kMetaHidden;

namespace Norvo
{
    class GameObject;

    enum DeactivateOperation
    {
        // The game object or an ancestor became inactive.
        kDeactivateNormal = 0,
        // This component is about to be destroyed; its game object stays.
        kDeactivateComponentDestroyed = 1,
        // The whole game object is about to be destroyed.
        kDeactivateGameObjectDestroyed = 2
    };

    // What components return from CalculateSupportedMessages; the game
    // object keeps the OR of them.
    enum SupportedMessages
    {
        kSupportsCollisionStay = 1 << 0,
        kSupportsCollisionEnterExit = 1 << 1,
        kSupportsTransformChanged = 1 << 3,
        kSupportsWillRenderObject = 1 << 4,
        kSupportsVelocityChange = 1 << 5,
        kSupportsAnimatorMove = 1 << 6,
        kSupportsAnimatorIK = 1 << 7,
        kSupportsCollision2D = 1 << 8,
        kSupportsTriggerStay = 1 << 9
    };

    class Component : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(Component, EditorExtension, 2)
        DECLARE_OBJECT_SERIALIZE()
    public:
        Component(MemLabelId label, ObjectCreationMode mode);
        ~Component() override { ThreadedCleanup(); }

        static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

        void AwakeFromLoad(AwakeFromLoadMode) override {}
        // A component naming a game object that does not list it is added
        // back to that game object.
        void CheckConsistency() override;
        // The game object's name when attached, else the class name.
        const char* GetName() const override;
        // Renames the game object; nothing when unattached.
        void SetName(const char* name) override;

        virtual int CalculateSupportedMessages() { return 0; }
        // The game object's combined mask changed.
        virtual void SupportedMessagesDidChange(int) {}
        virtual void WillDestroyComponent() {}
        virtual void Deactivate(DeactivateOperation) {}

        // This class's step of the destructor chain.
        void ThreadedCleanup() {}

        // Null while unattached.
        GameObject* GetGameObjectPtr() const { return m_GameObject; }
        // 0 while unattached.
        int GetGameObjectInstanceID() const;

        // To every component of the game object, this one included; nothing
        // while unattached.
        void SendMessageAny(const MessageIdentifier& message, MessageData& data);

        // The game object is a root of the unused-asset collector.
        void MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const;

    private:
        friend class GameObject;

        ImmediatePtr<GameObject> m_GameObject;
    };
}

// Stores the register hook.
void RegisterClass_Component();
