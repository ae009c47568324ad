#pragma once
// Tracked input fed by the run time's eye poses.
#include "Runtime/VR/VRInput.h"

struct OVRPlugin;

class VRInputOculus : public VRInput
{
public:
    void SetOculusPlugin(const OVRPlugin* plugin) { m_Plugin = plugin; }
    // Refreshes tracking for the frame and converts both eye poses into this
    // engine's space; the centre eye and head sit between them.
    void Update(unsigned frame) override;

private:
    const OVRPlugin* m_Plugin = nullptr;
};
