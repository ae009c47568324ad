#pragma once
// The camera component that draws the GUI elements over its camera's image,
// by depth (the local z of each element's transform), and finds the element
// under a screen point. Every element of every scene is in one global set
// whose changes are queued and applied at the next render of any layer.
#include "Runtime/Allocator/MemoryPoolNodeAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2.h"
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class Camera;
class GUIElement;

// Set nodes come one per block from the shared pool of their size.
template<class T>
using GUILayerNodeAllocator = MemoryPoolNodeAllocator<T>;

// An ordered set whose insertions and removals wait until apply_delayed.
// Only the last change of each value counts and a change that would leave
// the set as it is waits not at all, so the queue stays within the elements
// that exist, however long no layer renders.
template<class T, class Compare = std::less<T> >
class delayed_set : public std::set<T, Compare, GUILayerNodeAllocator<T> >
{
public:
    void add_delayed(const T& value) { queue_change(true, value); }
    void remove_delayed(const T& value) { queue_change(false, value); }
    void apply_delayed()
    {
        for (const std::pair<const T, bool>& change : m_Pending)
        {
            if (change.second)
                this->insert(change.first);
            else
                this->erase(change.first);
        }
        m_Pending.clear();
    }
    size_t pending_count() const { return m_Pending.size(); }

private:
    void queue_change(bool add, const T& value)
    {
        if ((this->count(value) != 0) == add)
            m_Pending.erase(value);
        else
            m_Pending[value] = add;
    }

    std::map<T, bool, Compare> m_Pending;
};

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef delayed_set<PPtr<GUIElement> > ElementSet;

    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void ThreadedCleanup() {}

    static void InitializeClass();
    static void CleanupClass();

    // The layer itself joins no manager.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the queued element changes, then draws the elements of the
    // camera's culling mask, lowest depth first.
    void RenderGUILayer();
    // The deepest element under the point of the current membership (queued
    // changes not applied); layer 2 never hits. Null without a camera.
    GUIElement* HitTest(const Vector2f& screenPosition);

    // Queues add (true) or remove (false) of an element.
    static void QueueElementChange(bool add, GUIElement* element);
    // Null before class initialisation and after clean-up.
    static ElementSet* GetElementSet() { return ms_GUIElements; }

private:
    Camera* GetLayerCamera() const;

    static ElementSet* ms_GUIElements;
};

// The camera's GUI, when its object carries an enabled GUI layer.
void RenderCameraGUILayer(Camera& camera);

void RegisterClass_GUILayer();
