/*
 * Keeps a scene's baked occlusion data, an Umbra tome with the renderers and portals it refers to,
 * and hands it to the renderer scene. The tome arrives through serialization or SetUmbraTome and
 * is loaded and released by the Umbra module. The renderer scene may be using the same tome, so
 * cleanup and SetUmbraTome make it let go before the memory is freed. It fetches the current data
 * through a hook that is installed while the class is initialised.
 */
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Interfaces/IUmbra.h"
#include <cstring>

namespace
{
    // Takes the pointer by reference and clears it, so a second call on the same member does
    // nothing. That lets the cleanup paths follow one another.
    void FreeTome(const Umbra::Tome*& tome)
    {
        if (tome != nullptr && GetIUmbra() != nullptr)
            GetIUmbra()->CleanupUmbraTomeData(tome);
        tome = nullptr;
    }

    const Umbra::Tome* LoadTome(const unsigned char* data, size_t size)
    {
        // Empty data or an absent module counts as having no occlusion data, so callers must
        // accept null.
        if (size == 0 || GetIUmbra() == nullptr)
            return nullptr;
        return GetIUmbra()->LoadUmbraTome(data, size);
    }
}

SceneSettings::SceneSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_UmbraTome(nullptr), m_PVSObjectsArray(kMemDynamicArray),
      m_PVSPortalsArray(kMemDynamicArray)
{
}

void SceneSettings::MainThreadCleanup()
{
    // The renderer scene is reset only when it uses this very tome; settings being destroyed must
    // not disturb the occlusion of others. This has to come before the release, or the scene would
    // be left with a freed tome.
    if (m_UmbraTome != nullptr && RendererSceneOcclusion::GetUmbraTome() == m_UmbraTome)
        RendererSceneOcclusion::CleanupPVSAndRequestRebuild();
    FreeTome(m_UmbraTome);
    Super::MainThreadCleanup();
}

void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading may have brought a new tome or new renderer lists, so the static part has to be
    // built again from them.
    RendererSceneOcclusion::CleanupPVSAndRequestRebuild();
}

void SceneSettings::ReplaceTome(const dynamic_array<uint8_t>& data)
{
    FreeTome(m_UmbraTome);
    m_UmbraTome = LoadTome(data.data(), data.size());
}

const Umbra::Tome* SceneSettings::SetUmbraTome(const RendererArray& objects, const PortalArray& portals,
                                               const unsigned char* data, int size)
{
    // The renderer scene drops the old tome before it is freed. The new data is read only after
    // that, so it must not point into the old tome.
    RendererSceneOcclusion::CleanupPVSAndRequestRebuild();
    FreeTome(m_UmbraTome);
    // A caller may pass this object's own arrays back in; assigning an array from its own range
    // would overwrite what it is reading.
    if (&objects != &m_PVSObjectsArray)
        m_PVSObjectsArray.assign(objects.begin(), objects.end());
    if (&portals != &m_PVSPortalsArray)
        m_PVSPortalsArray.assign(portals.begin(), portals.end());
    // The size is signed, and a negative one would turn into a huge size_t. Without usable data
    // the tome stays null, and null is returned.
    if (size > 0 && data != nullptr)
        m_UmbraTome = LoadTome(data, size_t(size));
    return m_UmbraTome;
}

void SceneSettings::Cleanup() { FreeTome(m_UmbraTome); }

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The tome is stored as its own bytes, never kept in this form.
    dynamic_array<uint8_t> data(kMemDynamicArray);
    // The tome is one contiguous block whose length only the module knows, so it can be copied
    // byte for byte. With no tome an empty array is written, which reads back as no tome.
    if (transfer.IsWriting() && m_UmbraTome != nullptr && GetIUmbra() != nullptr)
    {
        const size_t size = GetIUmbra()->GetTomeSize(m_UmbraTome);
        data.resize_uninitialized(size);
        std::memcpy(data.data(), m_UmbraTome, size);
    }
    transfer.Transfer(data, "m_PVSData");
    // When the stored data has no such property, the current tome is kept and not replaced by an
    // empty one.
    if (transfer.IsReading() && transfer.DidReadLastProperty())
        ReplaceTome(data);
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::RegisterClass() { RegisterObjectClass<SceneSettings>(kClassConcrete); }

SceneSettings* GetSceneSettingsPtr()
{
    // Gives null both when no manager is registered and when it is of another type.
    return dynamic_cast<SceneSettings*>(GetGameManagerIfExists(ManagerContext::kSceneSettings));
}

namespace
{
    // The renderer scene builds its static part from the current settings'
    // tome and the instance IDs of the renderers its objects name.
    bool CurrentSceneOcclusionData(SceneOcclusionData& data)
    {
        // Static because the caller receives a raw pointer into it and reads it after this
        // function returns. The next call overwrites the contents, so the data is good only until
        // then.
        static dynamic_array<int32_t> s_RendererInstanceIDs(kMemRenderer);
        SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr || settings->GetUmbraTome() == nullptr)
            return false;
        const SceneSettings::RendererArray& renderers = settings->GetPVSObjectsArray();
        s_RendererInstanceIDs.resize_uninitialized(renderers.size());
        // The order of the objects array is kept: entry i is the instance ID of object i.
        for (size_t i = 0; i < renderers.size(); ++i)
            s_RendererInstanceIDs[i] = renderers[i].GetInstanceID();
        data.tome = settings->GetUmbraTome();
        data.rendererInstanceIDs = s_RendererInstanceIDs.data();
        data.rendererCount = int(renderers.size());
        return true;
    }

    void InitializeSceneSettingsClass()
    {
        // From here on the renderer scene can ask for the data; the class cleanup takes the
        // function out again so that it is not called afterwards.
        gSceneOcclusionDataSourceHook.Install(&CurrentSceneOcclusionData);
    }
    void CleanupSceneSettingsClass()
    {
        gSceneOcclusionDataSourceHook.Install(nullptr);
    }
}

void RegisterClass_SceneSettings()
{
    RegisterInitializeClassCallback(SceneSettings::kClassID, &SceneSettings::RegisterClass,
                                    &InitializeSceneSettingsClass, nullptr, &CleanupSceneSettingsClass);
}
