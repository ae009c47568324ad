#pragma once
// Every lens flare that may appear on screen, whoever owns it (lens-flare
// components, lights): owners take a slot, push their state into it and give
// it back. Cameras with an enabled flare layer keep a fade per slot; their
// render tests each flare with a physics ray on job workers, moves its fade
// and draws the visible ones as camera-facing quads along the line from the
// flare through the view centre.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>

class Camera;
namespace Norvo { class Material; }
struct FlareManagerUpdateData;
struct FlareManagerGeometryJob;

class FlareManager
{
public:
    enum
    {
        kFlaresPerUpdateJob = 10,
        kElementsPerGeometryJob = 64,
        kFlareVertexStride = 24,
    };

    struct FlareEntry
    {
        ColorRGBAf color;
        // The world direction the owner points to, for a directional flare.
        Vector3f position;
        // Instance ID of the asset; 0 for none.
        int flare = 0;
        // The owner's layer bit: kept, read by neither occlusion nor drawing.
        uint32_t layers = ~0u;
        uint32_t ignoreLayers = ~0u;
        float brightness = 0;
        float fadeSpeed = 3;
        // At infinity, opposite to the stored direction.
        bool directional = false;
        bool used = true;
    };

    FlareManager();

    // The lowest free slot, its fade 0 for every camera; a new one when none is free.
    int AddFlare();
    // Overwrites the slot but its used flag; fades stay. Handles outside the
    // slots are ignored.
    void UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers);
    void UpdateFlare(int handle, const Flare& flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers)
    {
        UpdateFlare(handle, &flare, position, directional, brightness, color, fadeSpeed, layers, ignoreLayers);
    }
    // Frees the slot for reuse; its fades stay. Handles outside the slots are ignored.
    void DeleteFlare(int handle);

    // (Re)starts the camera's fades at 0.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Occlusion, fades and drawing for the render manager's current camera.
    void RenderFlares();

    // Made from "Hidden/Internal-Flare" on first use that finds the shader; null before.
    Norvo::Material* GetMaterial();
    const dynamic_array<FlareEntry>& GetFlares() const { return m_Flares; }
    // The camera's fades, one per slot; null for a camera without a flare layer.
    const dynamic_array<float>* GetCameraFades(const Camera& camera) const;

    // The occlusion job of up to ten flares, and the vertex job of up to 64
    // elements; each frees its block.
    static void UpdateFunction(FlareManagerUpdateData* data);
    static void RenderGeometryJob(FlareManagerGeometryJob* job);

private:
    void Update(Camera& camera);

    std::map<const Camera*, dynamic_array<float> > m_Cameras;
    dynamic_array<FlareEntry> m_Flares;
    PPtr<Norvo::Material> m_Material;
};

struct FlareManagerUpdateData
{
    FlareManager::FlareEntry* entries[FlareManager::kFlaresPerUpdateJob];
    float* fades[FlareManager::kFlaresPerUpdateJob];
    Vector3f viewportPoints[FlareManager::kFlaresPerUpdateJob];
    int count;
    float farClip;
    Vector3f cameraPosition;
    // The frame's delta time in play, 1 outside it: read once on the main thread.
    float stepScale;
};

struct FlareManagerGeometryJob
{
    // The device writes the vertex pointer into it before the job runs.
    GeometryJobData header;
    Flare::FlareElement elements[FlareManager::kElementsPerGeometryJob];
    float brightness[FlareManager::kElementsPerGeometryJob];
    ColorRGBAf colors[FlareManager::kElementsPerGeometryJob];
    int32_t layouts[FlareManager::kElementsPerGeometryJob];
    Vector3f positions[FlareManager::kElementsPerGeometryJob];
    Vector2f halfTexels[FlareManager::kElementsPerGeometryJob];
    uint32_t elementCount;
    uint32_t elementTotal;
    // Taken on the main thread: bytes go linear, and in the device's colour order.
    bool linearColors;
    bool swizzleColors;
};

// Created on first use.
FlareManager& GetFlareManager();
