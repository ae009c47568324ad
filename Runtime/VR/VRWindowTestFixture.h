#pragma once
// For VR device tests that draw: a recording device with render textures,
// cameras, a pool of temporaries, an 800 x 600 window and (for the window
// fixture) the copy shader.
#include <string>
#include <vector>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"

// Cameras, a pool of temporaries and an 800 x 600 window, without the copy
// shader; the pool goes while the device is installed.
struct VRPoolFixture : cameratest::CameraFixture
{
    VRPoolFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
    {
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        screen.width = 800;
        screen.height = 600;
    }
    ~VRPoolFixture() override
    {
        RenderTexture::SetActiveBackBuffer();
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
    }

    bool ownsPool;
    // Shaders; the window fixture registers the copy shader here.
    materialtest::MaterialFixture materials;
    // Made after the shader set-up, so the cameras' device is the one installed.
    ScopedGfxDeviceForTests cameraDevice{&device, &device};
};

// With the copy shader too, which goes before the pool.
struct VRWindowFixture : VRPoolFixture
{
    VRWindowFixture()
    {
        const std::string copy = shadertest::ShaderText(
            "Hidden/BlitCopy", materialtest::PropertiesBlock() + " SubShader { " + shadertest::PassWith("") + " }");
        materials.Register(materials.Make(copy), "Hidden/BlitCopy");
    }
    ~VRWindowFixture() override
    {
        RenderTexture::SetActiveBackBuffer();
        if (Norvo::Material* material = ImageFilters::GetBlitCopyMaterial())
            DestroySingleObject(material);
        ImageFilters::CleanupImageFilterGlobals();
        materials.DestroyMaterials();
        materials.DestroyShadersNow();
    }

    // The texture coordinates and positions of the quads drawn, in order.
    std::vector<std::string> QuadCorners() const
    {
        std::vector<std::string> corners;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            if (std::string(entry.operation) == "ImmediateTexCoordAll" ||
                std::string(entry.operation) == "ImmediateVertex")
                corners.push_back(entry.arguments);
        return corners;
    }
};
