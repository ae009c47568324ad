#pragma once
// The lens-flare component, which shows a flare asset at its object (or at
// infinity opposite to its forward axis) while enabled, and the flare layer,
// the marker that makes its camera render flares. Both reach the flare
// manager; every change of the lens flare is pushed to its slot at once.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include <cstdint>

class Camera;
class Flare;

class LensFlare : public Behaviour
{
    DECLARE_OBJECT_CLASS(LensFlare, Behaviour, 123)
    DECLARE_OBJECT_SERIALIZE()
public:
    LensFlare(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

    Flare* GetFlare() const;
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float fadeSpeed);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    bool GetDirectional() const { return m_Directional; }

    // -1 while the component holds no manager slot.
    int GetHandle() const { return m_Handle; }
    // Pushes the whole state to the held slot.
    void UpdateFlare();
    void TransformChanged();

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness = 1.0F;
    float m_FadeSpeed = 3.0F;
    uint32_t m_IgnoreLayers = 6;
    int m_Handle = -1;
    bool m_Directional = false;
};

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124)
    DECLARE_OBJECT_SERIALIZE()
public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}
};

// The camera's flares, when its object carries an enabled flare layer.
void RenderCameraFlareLayer(Camera& camera);

void RegisterClass_LensFlare();
void RegisterClass_FlareLayer();
