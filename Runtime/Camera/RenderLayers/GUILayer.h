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
#include <set>
#include <utility>
#include <vector>

class Camera;
class GUIElement;

// Set nodes come one per block from the shared pool of their size.
template<class T>
using GUILayerNodeAllocator = MemoryPoolNodeAllocator<T>;

// An ordered set whose insertions and removals wait in arrival order until
// apply_delayed.
template<class T, class Compare = std::less<T> >
class delayed_set : public std::set<T, Compare, GUILayerNodeAllocator<T> >
{
public:
    void add_delayed(const T& value) { m_Pending.push_back(std::make_pair(true, value)); }
    void remove_delayed(const T& value) { m_Pending.push_back(std::make_pair(false, value)); }
    void apply_delayed()
    {
        for (const std::pair<bool, T>& change : m_Pending)
        {
            if (change.first)
                this->insert(change.second);
            else
                this->erase(change.second);
        }
        m_Pending.clear();
    }
    size_t pending_count() const { return m_Pending.size(); }

private:
    std::vector<std::pair<bool, T> > m_Pending;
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
