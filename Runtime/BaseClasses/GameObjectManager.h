#pragma once
// The two lists of active game objects: tagged ones and untagged ones. An
// active game object is in exactly one of them, an inactive one in none, so
// searches by tag never look at untagged objects.
#include "Runtime/Utilities/LinkedList.h"

namespace Norvo
{
    class GameObject;

    class GameObjectManager
    {
    public:
        typedef List<ListNode<GameObject> > GameObjectList;

        // Tag not 0.
        GameObjectList m_TaggedNodes;
        GameObjectList m_ActiveNodes;

        // Created by the game object class's initialisation; null before and
        // after.
        static GameObjectManager* s_Instance;
        static void StaticInitialize();
        static void StaticDestroy();
    };

    // Only while the manager exists.
    inline GameObjectManager& GetGameObjectManager()
    {
        return *GameObjectManager::s_Instance;
    }
}
