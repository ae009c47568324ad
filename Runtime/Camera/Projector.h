#pragma once
// A slide projector: draws its material again over every visible renderer
// inside a frustum placed at its game object, with "_Projector",
// "_ProjectorDistance" and "_ProjectorClip" mapping the receivers' vertices
// into its texture, distance and clip ranges. A camera renderable while
// enabled, at its material's queue when it was enabled.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include <cstdint>

namespace Norvo { class Material; }

struct ProjectorRenderSettings
{
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    // World to the projector's clip space.
    Matrix4x4f frustumMatrix;
    Norvo::Material* material;
    int32_t subShaderIndex;
    int32_t passCount;
};

class Projector : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour, 119)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        // Opaque projector materials draw after the opaque geometry they land on.
        kOpaqueQueue = 2000,
        kQueueAfterOpaque = 2501,
    };

    Projector(MemLabelId label, ObjectCreationMode mode);
    ~Projector() override;
    void ThreadedCleanup() {}

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Keeps the frustum drawable: near and far at least 0.01 apart (near at
    // least 0.01 in perspective), no angle, aspect or size below 1e-8.
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void RenderRenderable(const CullResults& results, ShaderPassContext& context) override;

    // The queue a material puts the projector at (no material: after opaque).
    static int CalculateRenderQueue(const Norvo::Material* material);
    Matrix4x4f CalculateProjectionMatrix() const;
    // World to the projector's clip space.
    Matrix4x4f GetProjectorToPerspectiveMatrix() const;
    void SetupProjectorSettings(Norvo::Material* material, ProjectorRenderSettings& settings) const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    // Takes effect on the draw; the queue follows at the next enable.
    Norvo::Material* GetMaterial() const;
    void SetMaterial(Norvo::Material* material);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }

private:
    Matrix4x4f GetWorldToLocalNoScale() const;

    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Norvo::Material> m_Material;
    uint32_t m_IgnoreLayers;
};

void RegisterClass_Projector();
