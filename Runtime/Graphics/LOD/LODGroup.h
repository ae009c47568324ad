#pragma once
// Gathers the renderers of one hierarchy into at most 8 levels of detail.
// It selects nothing itself: it registers a record with the global LOD group
// manager, which picks per camera the shown levels, and writes each claimed
// renderer's membership into its scene node for the culling loops.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

class Renderer;
struct LODGroupParameters;
struct SceneNode;

class LODGroup : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(LODGroup, Norvo::Component, 205)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum LODFadeMode
    {
        kFadeModeNone = 0,
        kFadeModeCrossFade = 1,
        kFadeModeSpeedTree = 2
    };

    struct LODRenderer
    {
        static const char* GetTypeString() { return "LODRenderer"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(renderer, "renderer"); }
        PPtr<Renderer> renderer;
    };

    struct LOD
    {
        DECLARE_SERIALIZE(LOD)
        float screenRelativeHeight = 0.0f;
        float fadeTransitionWidth = 0.0f;
        dynamic_array<LODRenderer> renderers;
    };

    // A level as the first stored version kept it, with a fade mode per level.
    struct LODStruct50
    {
        DECLARE_SERIALIZE(LODStruct50)
        float screenRelativeHeight = 0.0f;
        int fadeMode = 0;
        float fadeTransitionWidth = 0.0f;
        dynamic_array<LODRenderer> renderers;
    };

    LODGroup(MemLabelId label, ObjectCreationMode mode);
    ~LODGroup() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    // Keeps the first 8 levels.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    // The unregister steps, as deactivation runs them.
    void Cleanup();

    void Create();
    void UpdateEnabledState(bool active);
    // Re-registers when registered: levels and reference geometry changed.
    void SyncLODGroupManager();
    // The manager moved this group's record (through the notifier of the
    // group's parameters).
    void NotifyLODGroupManagerIndexChange(int index);
    // What the manager, which sits below the renderers, reads of this group.
    LODGroupParameters GetLODGroupParameters();
    void RegisterCachedRenderers();
    void ClearCachedRenderers();
    void RemoveFromCachedRenderers(Renderer* renderer);
    void GetLODGroupIndexAndMask(Renderer* renderer, unsigned* index, unsigned* mask) const;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    void SetLODArray(const std::vector<LOD>& lods);
    int GetFadeMode() const { return int(m_FadeMode); }
    void SetFadeMode(LODFadeMode mode);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate);

    int GetLODCount() const { return int(m_LODs.size()); }
    const LOD& GetLOD(int index) const { return m_LODs[size_t(index)]; }
    LOD& GetLOD(int index) { return m_LODs[size_t(index)]; }
    int GetLODGroupManagerIndex() const { return m_LODGroupManagerIndex; }
    size_t GetCachedRendererCount() const { return m_CachedRenderers.size(); }
    const dynamic_array<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceScale() const;
    float GetWorldSpaceSize() const { return GetWorldSpaceScale() * m_Size; }
    void OnTransformChanged(int mask);

private:
    void Unregister();
    bool IsOwnerActive() const;
    void UpgradeFrom50Asset(const std::vector<LODStruct50>& old);

    Vector3f m_LocalReferencePoint;
    float m_Size;
    LODFadeMode m_FadeMode = kFadeModeNone;
    bool m_AnimateCrossFading = false;
    std::vector<LOD> m_LODs;
    int m_LODGroupManagerIndex = -1;
    bool m_Enabled = true;
    dynamic_array<Renderer*> m_CachedRenderers;
};

void RegisterClass_LODGroup();
