#pragma once
// The scene component that makes a game object emit light. Its parameters
// live in a shared, copy-on-write record (SharedLightData) that render code
// reads; every change first makes the record private. While enabled on an
// active game object the light is linked in the light manager and keeps its
// halo and lens flare registered.
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108)
    DECLARE_OBJECT_SERIALIZE()
public:
    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

    // Replaces the record by a private copy when anybody else holds it.
    void UnshareLightData();
    // The current record; a reader that keeps it adds a reference.
    const SharedLightData& GetLightData() const { return *m_LightData; }
    SharedLightData* GetSharedLightData() const { return m_LightData; }
    // A reference for a holder that outlives this frame's changes (render
    // jobs); the holder releases it.
    SharedLightData* AcquireSharedLightData() const
    {
        m_LightData->AddRef();
        return m_LightData;
    }
    SharedLightData& GetWritableLightData();

    void Precalc();
    void TransformChanged();
    void SetupHalo();
    void SetupFlare();

    LightType GetType() const { return LightType(m_LightData->m_Type); }
    void SetType(LightType type);
    const ColorRGBAf& GetColor() const { return m_LightData->m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_LightData->m_Intensity; }
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    float GetRange() const { return m_LightData->m_Range; }
    float GetSpotAngle() const { return m_LightData->m_SpotAngle; }
    float GetCookieSize() const { return m_LightData->m_CookieSize; }
    bool GetDrawHalo() const { return m_LightData->m_DrawHalo; }
    int GetShadowType() const { return m_LightData->m_Shadows.m_Type; }
    void SetShadowType(int type);
    bool GetActuallyLightmapped() const { return m_LightData->m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped);
    Flare* GetFlare() const;
    void SetFlare(Flare* flare);
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // Command buffers of the light's events.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    void ExecuteCommandBuffers(int event, ShaderPassContext& context) const;

    ListNode<Light>& GetListNode() { return m_ListNode; }

    bool IsEnabledAndActive() const;
    Transform* GetTransformPtr() const;

private:

    ListNode<Light> m_ListNode;
    SharedLightData* m_LightData;
    float m_BounceIntensity;
    int m_HaloHandle;
    int m_FlareHandle;
};

// The render settings' halo and flare values that lights use; the render
// settings install their own. The defaults are theirs.
struct LightEffectSettings
{
    float haloStrength = 0.5F;
    float flareStrength = 1.0F;
    float flareFadeSpeed = 3.0F;
};
LightEffectSettings& GetLightEffectSettings();

void RegisterClass_Light();
