#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace Norvo
{
    GameObjectManager* GameObjectManager::s_Instance = nullptr;

    void GameObjectManager::StaticInitialize()
    {
        if (s_Instance == nullptr)
            s_Instance = NORVO_NEW(GameObjectManager, kMemBaseObject)();
    }

    // Every game object has left the lists by now: MainThreadCleanup unlinks
    // it. The lists unlink whatever is left.
    void GameObjectManager::StaticDestroy()
    {
        NORVO_DELETE(s_Instance, kMemBaseObject);
    }
}
