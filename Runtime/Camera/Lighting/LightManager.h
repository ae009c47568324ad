#pragma once
// Every enabled light of an active game object, in the order they were added.
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class LightManager
{
public:
    typedef List<ListNode<Light>> Lights;

    // Appends at the end, leaving any earlier place first.
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    // Lights of the type whose culling mask includes the layer, in list order.
    dynamic_array<Light*> GetLights(LightType type, int layer) const;
    Lights& GetAllLights() { return m_Lights; }
    const Lights& GetAllLights() const { return m_Lights; }

    // Create and delete the one manager; creating twice keeps the first.
    static void InitializeClass();
    static void CleanupClass();

private:
    Lights m_Lights;
};

// Made on first use when the class set-up has not run.
LightManager& GetLightManager();
