#pragma once
// The abstract bases of the engine's managers: objects of which at most one
// is active at a time, reached by slot through the manager context. Global
// managers come from the global settings file and live for the whole run;
// level managers come with each scene.
#include "Runtime/BaseClasses/BaseObject.h"

class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager, Object, 9)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    ~GameManager() override { ThreadedCleanup(); }

    // Leaves no context slot pointing at a destroyed manager.
    void MainThreadCleanup() override;

    // Whether the manager goes into built data.
    virtual bool ShouldWriteForBuild() const { return true; }
    // The network managers override these two.
    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}

    void ThreadedCleanup() {}
};

class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6)
    DECLARE_OBJECT_SERIALIZE()
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~GlobalGameManager() override { ThreadedCleanup(); }

    // A manager is named after its class.
    const char* GetName() const override;

    void ThreadedCleanup() {}
};

class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, 3)
    DECLARE_OBJECT_SERIALIZE()
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~LevelGameManager() override { ThreadedCleanup(); }

    const char* GetName() const override;

    void ThreadedCleanup() {}
};

// Store the register hooks.
void RegisterClass_GameManager();
void RegisterClass_GlobalGameManager();
void RegisterClass_LevelGameManager();
