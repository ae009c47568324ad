#pragma once
// The settings every LOD selection uses: the distance bias and the most
// detailed LOD level (0..7) that a LOD group may select. The quality
// settings write both directly. The manager exists between its module's
// start and clean-up.
#include <cstdint>

class LODGroupManager
{
public:
    // The fade a renderer of the record draws with, from the camera's masks
    // and fades: each renderer of a cross-fading pair gets its own weight.
    static float CalculateLODFade(unsigned recordIndex, unsigned rendererLODMask, const uint8_t* masks, const float* fades);

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

// Null outside the manager's lifetime.
LODGroupManager* GetLODGroupManagerPtr();
LODGroupManager& GetLODGroupManager();
void InitializeLODGroupManager();
void CleanupLODGroupManager();
