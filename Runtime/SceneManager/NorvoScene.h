#pragma once
// One loaded scene as the transform hierarchy sees it: a handle and the
// intrusive list of its root transforms. Loading will add the rest.
#include "Runtime/Utilities/LinkedList.h"

class Transform;

class NorvoScene
{
public:
    typedef List<ListNode<Transform> > RootList;

    explicit NorvoScene(int handle) : m_Handle(handle) {}
    // Unlinks the remaining roots and forgets itself in them.
    ~NorvoScene();
    NorvoScene(const NorvoScene&) = delete;
    NorvoScene& operator=(const NorvoScene&) = delete;

    int GetHandle() const { return m_Handle; }
    RootList& GetRoots() { return m_Roots; }
    const RootList& GetRoots() const { return m_Roots; }

    // Links the transform's root node at the end of the scene's roots unless
    // it is linked already; either way the transform records the scene.
    static void AddRootToScene(NorvoScene& scene, Transform& transform);
    // Unlinks the root node when it is linked; the transform keeps the scene
    // it last joined. The flag is not used.
    static void RemoveRootFromScene(Transform& transform, bool flag);

private:
    int m_Handle;
    RootList m_Roots;
};
