#pragma once
// One scene's baked occlusion data: the tome, which it owns, and the lists
// mapping the tome's user IDs back to the scene's static renderers and
// occlusion portals. Object user ID u names renderer u; gate user ID u names
// portal u minus the renderer count.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

namespace Umbra
{
    class Tome;
}
class Renderer;
class OcclusionPortal;

class SceneSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<PPtr<Renderer>, 4ul> RendererArray;
    typedef dynamic_array<PPtr<OcclusionPortal>, 4ul> PortalArray;

    SceneSettings(MemLabelId label, ObjectCreationMode mode);
    // Leaves the tome to MainThreadCleanup.
    ~SceneSettings() override { ThreadedCleanup(); }

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Only scenes with occlusion data go into built data.
    bool ShouldWriteForBuild() const override { return m_UmbraTome != nullptr; }
    void ThreadedCleanup() {}

    const Umbra::Tome* GetUmbraTome() const { return m_UmbraTome; }
    const RendererArray& GetPVSObjectsArray() const { return m_PVSObjectsArray; }
    const PortalArray& GetPVSPortalsArray() const { return m_PVSPortalsArray; }

    // Replaces the baked data wholesale; the new tome, or null when size is
    // 0 or the data is unusable.
    const Umbra::Tome* SetUmbraTome(const RendererArray& objects, const PortalArray& portals, const unsigned char* data,
                                    int size);
    // Frees the tome.
    void Cleanup();

private:
    void ReplaceTome(const dynamic_array<uint8_t>& data);

    const Umbra::Tome* m_UmbraTome;
    RendererArray m_PVSObjectsArray;
    PortalArray m_PVSPortalsArray;
};

// The current scene's settings; null without one.
SceneSettings* GetSceneSettingsPtr();

void RegisterClass_SceneSettings();
