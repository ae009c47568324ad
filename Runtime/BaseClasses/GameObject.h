#pragma once
// The container of scene content: an ordered list of components, a layer, a
// tag, a name and an own active flag. Also home of the message handler and
// the class-level message registration and sends.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <utility>

class AwakeFromLoadQueue;
class Transform;

namespace Norvo
{
    // Transform and RectTransform, the classes that place a game object.
    inline bool IsTransformClassID(ClassIDType classID)
    {
        return classID == 4 || classID == 224;
    }

    class GameObject : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1)
        DECLARE_OBJECT_SERIALIZE()
    public:
        // The stored class ID is the component's; queries test it without
        // touching the component.
        typedef std::pair<ClassIDType, ImmediatePtr<Component> > ComponentPair;
        typedef dynamic_array<ComponentPair> Container;
        typedef void SetGONameCallback(GameObject& gameObject);
        typedef void DestroyedCallback(GameObject& gameObject);

        GameObject(MemLabelId label, ObjectCreationMode mode);
        // Leaves the active-list node alone: it may run on the batch-deletion
        // worker, and MainThreadCleanup has unlinked it.
        ~GameObject() override;

        static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

        // Layer and tag 0.
        void Reset() override;
        // Refreshes the supported messages, enters the matching active list
        // when active, and calls the name hook.
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        // Load-time repair of the component list: duplicates, unloadable and
        // foreign components go, and one transform ends up at index 0.
        void CheckConsistency() override;
        // Leaves the active lists, whatever path destroys the game object.
        void MainThreadCleanup() override;
        const char* GetName() const override { return m_Name.c_str(); }
        void SetName(const char* name) override;
        // Also on every component.
        void SetHideFlags(int flags) override;

        // Component list.
        int GetComponentCount() const { return int(m_Component.size()); }
        // Indices below the count.
        Component* GetComponentPtrAtIndex(int index) const { return m_Component[size_t(index)].second; }
        ClassIDType GetComponentClassIDAtIndex(int index) const { return m_Component[size_t(index)].first; }
        // -1 when absent.
        int GetComponentIndex(const Component* component) const;
        const Container& GetComponentContainer() const { return m_Component; }
        // For readers and load-time repair, which fill and fix the list as stored.
        Container& GetComponentContainerInternal() { return m_Component; }

        // Appends, attaches, passes on the hide flags, awakes the component
        // (activated when the game object is active) and refreshes the
        // supported messages. Sends nothing.
        void AddComponentInternal(Component* component);
        // Appends and attaches only, with the game object as allocation root.
        static void AddComponentInternal(GameObject& gameObject, Component& component);
        // Detaches the component, then tells the remaining ones
        // ("OnDidRemoveComponent" with the removed component as data).
        void RemoveComponentAtIndex(int index);
        // Detaches without messages.
        static void RemoveComponentFromGameObjectInternal(Component& component);
        // The entry takes the referenced object and its class ID; a reference
        // to nothing, or to no component, leaves the entry as it was.
        void SetComponentAtIndexInternal(PPtr<Component> component, int index);
        // Enabled behaviours at both places then leave and re-enter their
        // update lists, so they run in the new order.
        void SwapComponents(int a, int b);

        Component* QueryComponentExactTypeImplementation(ClassIDType classID) const;
        // The first component of the class or a derived one.
        Component* QueryComponentImplementation(ClassIDType classID) const;
        // The first Transform or RectTransform.
        Component* QueryComponentTransform() const;
        // The same as a transform; null when there is none.
        Transform* GetTransformPtr() const;
        int CountDerivedComponents(ClassIDType classID) const;

        // Supported messages.
        // Recomputes the mask; when it changed every component is told.
        void SetSupportedMessagesDirty();
        // Recomputes the mask without telling anybody.
        int GetSupportedMessagesRecalculate();
        void InvalidateSupportedMessages() { m_SupportedMessageMask = 0; }
        int GetSupportedMessages() const { return int(m_SupportedMessageMask); }

        // Active state.
        // Active in the hierarchy: the own flag, not part of a loaded asset,
        // and the parent's game object active. Cached until the next
        // activation walk over this game object.
        bool IsActive() const;
        bool IsSelfActive() const { return m_IsActive; }
        // The own flags of this game object and its ancestors only.
        bool IsActiveIgnoreImplicitPrefab() const;
        void Activate();
        void Deactivate(DeactivateOperation operation);
        void SetSelfActive(bool active);
        // Recomputes the states of the subtree: components of game objects
        // that became inactive are deactivated during the walk, those of
        // newly active ones awoken together afterwards.
        void ActivateAwakeRecursively(DeactivateOperation operation);
        void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue);
        // Sets the own flags of the subtree (children first) only; nobody is
        // told, and IsActive keeps its cache.
        void MarkActiveRecursively(bool active);
        void SetActiveRecursivelyDeprecated(bool active);
        // The transform's parent changed; a state never computed is left alone.
        void TransformParentHasChanged();
        // Relinks the node into the active list of its tag, or none.
        void UpdateActiveGONode();
        bool IsInActiveList() const { return m_ActiveListNode.IsInList(); }
        ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }

        // Properties.
        unsigned GetLayer() const { return m_Layer; }
        // 0 to 31; also an unchanged layer tells the components.
        void SetLayer(int layer);
        unsigned GetTag() const { return m_Tag; }
        void SetTag(unsigned tag);
        // Layer, tag, own active flag and name; dest recomputes its state.
        void CopyProperties(GameObject& dest) const;
        bool GetIsStaticDeprecated() const { return false; }
        void SetIsStaticDeprecated(bool) {}
        bool IsStaticBatchable() const { return false; }

        // Load-time repair.
        // Merges surplus transforms into one and moves it to index 0; adds
        // one when there is none. True when exactly one was there. Refuses
        // (false, unchanged) on a persistent game object unless forced.
        bool EnsureUniqueTransform(bool preferLater, bool force);

        // Life cycle.
        // From now on the supported-message mask stays 0.
        void WillDestroyGameObject();
        bool IsDestroying() const { return m_IsDestroying; }
        bool IsActivating() const { return m_IsActivating; }
        void MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const;

        static void InvokeDestroyedCallback(GameObject& gameObject);

        // Class functions.
        static void InitializeClass();
        static void CleanupClass();

        // Messages. InitializeMessageIdentifiers numbers the messages before
        // the classes' initialisation registers their callbacks;
        // InitializeMessageHandlers builds the table afterwards. Nothing may
        // be sent before that.
        static void InitializeMessageIdentifiers();
        static void InitializeMessageHandlers();
        // Destroys the handler and the registrations.
        static void CleanupMessageHandlers();
        static void RegisterMessageHandler(ClassIDType classID, const MessageIdentifier& message, MessageCallback* callback,
                                           int expectedParameter);
        static void RegisterAllMessagesHandler(ClassIDType classID, MessageCallback* callback, CanHandleMessageCallback* canHandle);
        static MessageHandler& GetMessageHandler() { return *s_MessageHandler; }

        // To every component whose class handles the message, in list order;
        // the count is read again after each call.
        void SendMessageAny(const MessageIdentifier& message, MessageData& data);
        // The same, passing by one component: the one that made the change the
        // message tells of and needs no word of it (null passes nobody by).
        void SendMessageAnyPassingBy(const MessageIdentifier& message, MessageData& data, const Component* passedBy);
        // Whether some component would handle the message.
        bool WillHandleMessage(const MessageIdentifier& message);

        static MessageHandler* s_MessageHandler;

    private:
        // m_ActiveCache before IsActive has worked the state out.
        static const uint8_t kActiveCacheUnknown = 255;

        void SendNoArgumentMessage(const MessageIdentifier& message);
        void RemoveDuplicateComponentEntries();
        void RemoveUnloadableComponentEntries();
        void RepairComponentOwnerLinks();

        Container m_Component;
        uint32_t m_Layer;
        uint16_t m_Tag;
        bool m_IsActive;
        // 0 inactive, 1 active, 255 not computed.
        mutable uint8_t m_ActiveCache;
        bool m_IsDestroying;
        bool m_IsActivating;
        uint32_t m_SupportedMessageMask;
        // The object table's version when a message last found this object in it (none yet: the largest).
        uint64_t m_FoundInTableAtVersion = UINT64_MAX;
        ConstantString m_Name;
        ListNode<GameObject> m_ActiveListNode;
    };

    // Told of a game object's name when it is loaded or renamed, and of a game
    // object being destroyed. Nothing in the player keeps either aside; suites
    // watch them.
    extern HookSlot<GameObject::SetGONameCallback*> gGameObjectNamedHook;
    extern HookSlot<GameObject::DestroyedCallback*> gGameObjectDestroyedHook;

    // Hands from's place in the hierarchy (parent slot and children) to to;
    // with copyLocal also its local pose, as pending changes. No message;
    // the caller removes and destroys from.
    void MergeTransformComponents(Transform& from, Transform& to, bool copyLocal);

    // Registrations, indexed by class ID, until the handler is built.
    extern MessageForwarders* s_RegisteredMessageForwarders;

    // The largest class ID deriving from Component, computed once.
    ClassIDType GetHighestGOComponentClassID();
    // To one object of any class, when its class handles the message.
    void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);
    bool CheckMessageDataType(int messageID, const MessageData& data);
}

// Stores the class hooks.
void RegisterClass_GameObject();
