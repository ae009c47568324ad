/*
 * Holds the GUI's input events in a deque, appending at the back and popping from the front. One
 * shared manager is created and destroyed through the runtime's initialise and clean-up callbacks.
 */
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    GUIEventManager* gGUIEventManager = nullptr;

    void CreateGUIEventManager(void*)
    {
        gGUIEventManager = NORVO_NEW_AS_ROOT(GUIEventManager, kMemInput, "GUIEventManager", nullptr);
    }

    void DestroyGUIEventManager(void*)
    {
        NORVO_DELETE(gGUIEventManager, kMemInput);
    }

    RegisterRuntimeInitializeAndCleanup gGUIEventManagerRegistration(CreateGUIEventManager, DestroyGUIEventManager, 0);
}

GUIEventManager& GetGUIEventManager()
{
    // Dereferences without a test, so it must not be called before the create callback or after
    // the destroy one.
    return *gGUIEventManager;
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kUnnamed16)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    // Copied out before pop_front destroys the element.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEventAtIndex(size_t index)
{
    // Later events move down by one, so a loop that removes must not advance its index.
    m_Events.erase(m_Events.begin() + std::ptrdiff_t(index));
}

const InputEvent* GUIEventManager::GetLastEventForDisplay(int display) const
{
    // Searches from the back, so the first match is the newest. The returned pointer is valid only
    // until the queue changes.
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        if (it->displayIndex == display)
            return &*it;
    }
    return nullptr;
}
