#pragma once
// Components that can be switched on and off and take part in the frame's
// update phases. A behaviour is registered with its update managers exactly
// while it is enabled and its game object is active; each concrete class
// decides which managers it joins through its own list nodes.
#include "Runtime/BaseClasses/Component.h"
#include <cstdint>

class Behaviour : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Norvo::Component, 8)
    DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode);
    ~Behaviour() override;

    // After the component's awake, joins or leaves the managers by the game
    // object's state.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Leaves the managers when in them; the operation kind is not looked at.
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void ThreadedCleanup() {}

    // The phase calls.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // An unchanged value does nothing, even when the behaviour is not in its
    // managers; otherwise it joins or leaves them by the game object's state.
    virtual void SetEnabled(bool enabled);
    // Links the concrete class's nodes into its managers, and unlinks them
    // (also when they are not linked).
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager != 0; }
    // Joins or leaves the managers for the given active state.
    void UpdateEnabledState(bool active);

    // Create and delete the four update managers.
    static void InitializeClass();
    static void CleanupClass();

private:
    bool IsGameObjectActive() const;

    uint8_t m_Enabled;
    uint8_t m_AddedToManager;
};

// Stores the class hooks.
void RegisterClass_Behaviour();
