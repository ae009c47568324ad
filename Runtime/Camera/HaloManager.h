#pragma once
// Halos: soft camera-facing discs around points. One manager holds every
// halo of the lights and Halo components (handle and push) and draws all
// that a camera sees in one strip at render queue 3000; its vertices are
// written by geometry jobs of up to 64 halos.
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Object;
namespace Norvo { class Material; }

struct HaloManagerGeometryJob;

class HaloManager : public Renderable
{
public:
    enum
    {
        kRenderQueue = 3000,
        kHalosPerJob = 64,
        kVerticesPerHalo = 21,
        kVertexStride = 24,
    };

    struct Halo
    {
        explicit Halo(int id);
        Halo(const Vector3f& position, const ColorRGBA32& color, float size, int id, unsigned int layers);

        Vector3f position;
        // Written by each render: the position in that camera's space.
        Vector3f cameraPosition;
        ColorRGBA32 color;
        float size;
        int id;
        uint32_t layers;
    };

    HaloManager();
    ~HaloManager() override;
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // 1 for an empty list, else one above the last halo's ID.
    int AddHalo();
    // IDs no halo has change nothing; the owner is not kept.
    void UpdateHalo(int id, const Vector3f& position, const ColorRGBA32& color, float size, unsigned int layers,
                    const Object* owner);
    void DeleteHalo(int id, const Object* owner);

    void RenderRenderable(const CullResults& results, ShaderPassContext& context) override;

    // In increasing order of ID.
    const dynamic_array<Halo>& GetHalos() const { return m_Halos; }
    // Null when no halo has the ID.
    const Halo* FindHalo(int id) const;

    // One job's vertices: 21 per halo of the block, then the block is freed.
    static void RenderGeometryJob(HaloManagerGeometryJob* job);
    // Colour bytes after the fade of halos nearer than twice their size
    // (z is the camera-space depth, negative in front).
    static ColorRGBA32 FadeNearColor(ColorRGBA32 color, float z, float size);

private:
    dynamic_array<Halo> m_Halos;
};

// What one vertex job reads: a copy of up to 64 halos behind the device's
// job header, whose first word receives the vertex write pointer.
struct alignas(16) HaloManagerGeometryJob
{
    GeometryJobData header;
    HaloManager::Halo halos[HaloManager::kHalosPerJob];
    uint32_t count;
};

// The manager's life follows the render manager's class set-up; before it
// (and for suites without a render manager) the first use makes an
// unregistered one.
void InitializeHaloManager();
void CleanupHaloManager();
HaloManager& GetHaloManager();
// Null before the first use and after CleanupHaloManager.
HaloManager* GetHaloManagerPtr();

// The material of "Hidden/Internal-Halo", made on first need; null while the
// shader is missing, and tried again on the next call.
Norvo::Material* LoadHaloMaterial();

class Halo : public Behaviour
{
    DECLARE_OBJECT_CLASS(Halo, Behaviour, 122)
    DECLARE_OBJECT_SERIALIZE()
public:
    Halo(MemLabelId label, ObjectCreationMode mode);
    ~Halo() override;
    void ThreadedCleanup() {}

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Pushes position, colour, size and layer to the manager's entry.
    void TransformChanged();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    // 0 while it holds no halo.
    int GetHaloID() const { return m_HaloID; }

private:
    ColorRGBA32 m_Color;
    float m_Size;
    int m_HaloID;
};

// Marks cameras that show halos in older content; halos draw without it.
class HaloLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(HaloLayer, Behaviour, 125)
    DECLARE_OBJECT_SERIALIZE()
public:
    HaloLayer(MemLabelId label, ObjectCreationMode mode);
    ~HaloLayer() override;
    void ThreadedCleanup() {}

    void AddToManager() override {}
    void RemoveFromManager() override {}
};

void RegisterClass_Halo();
void RegisterClass_HaloLayer();
