#pragma once
// The settings every LOD selection uses: the distance bias and the most
// detailed LOD level (0..7) that a LOD group may select. The quality
// settings write both directly. The manager exists between its module's
// start and clean-up.
class LODGroupManager
{
public:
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
