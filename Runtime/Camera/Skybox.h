#pragma once
// A camera's own sky material, and the drawing of a sky material around a
// camera: six faces for six-pass skies, a tessellated sphere for the rest.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>

class Camera;
class GfxDevice;
class Light;
namespace Norvo { class Material; }

class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour, 45)
    DECLARE_OBJECT_SERIALIZE()
public:
    Skybox(MemLabelId label, ObjectCreationMode mode);
    ~Skybox() override;
    void ThreadedCleanup() {}

    // No manager: cameras ask for the material when they draw.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void SetMaterial(Norvo::Material* material);
    // Null when unset or when the reference no longer resolves.
    Norvo::Material* GetMaterial() const;

    // Draws the sky behind everything the camera rendered; nothing for a
    // null material. The device matrices come back as they were.
    static void RenderSkybox(Norvo::Material* material, const Camera& camera);
    // The sun's direction and colour for sky shaders, no vertex lights and
    // a zero SH probe.
    static void SetupSun(const Camera* camera, GfxDevice& device);
    // Face 0..5 of the six-face cube with the pass of the same number.
    static void RenderSingleFace(Norvo::Material* material, int face);
    // The sphere, once per pass that is Always, Vertex or ForwardBase.
    static void RenderAllFaces(Norvo::Material* material);

    // While not 0 the sun colour handed to sky shaders is black (reflection
    // probes render their faces without the sun).
    static int32_t m_DisableSun;

private:
    PPtr<Norvo::Material> m_CustomSkybox;
};

// Where sky shaders see the sun: the light's transform applied to
// (0, 0, -1); (0, 0, -1) itself without a sun.
Vector3f GetSkySunDirection(const Light* sun);

// The sky material a camera draws: its enabled Skybox component's material
// when it resolves, else the render settings' one.
Norvo::Material* GetCameraSkyboxMaterial(const Camera& camera);

void RegisterClass_Skybox();
