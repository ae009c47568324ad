#pragma once
// The global LOD group manager's pointer, in a library of its own
// (norvo_lodgroup_manager) below the quality settings. The manager itself
// (LODGroupManager.h) is in the camera library above them, so the quality
// settings write its bias and maximum level through the setters the camera
// library hands over with the manager.
class LODGroupManager;

// How the global manager's bias and maximum level are written.
struct LODGroupManagerQualitySetters
{
    void (*setLODBias)(LODGroupManager& manager, float bias);
    void (*setMaximumLODLevel)(LODGroupManager& manager, int level);
};

// Null outside the span between runtime initialisation and clean-up.
LODGroupManager* GetLODGroupManagerPtr();
LODGroupManager& GetLODGroupManager();
// For the unit that creates the global manager; the setters must outlive it.
void SetLODGroupManagerPtr(LODGroupManager* manager, const LODGroupManagerQualitySetters* setters = nullptr);

// Write the global manager's values; nothing while there is no manager.
void SetGlobalLODBias(float bias);
void SetGlobalMaximumLODLevel(int level);
