#pragma once
// For VR device tests that draw: a recording device with render textures,
// cameras, a pool of temporaries, an 800 x 600 window and the copy shader.
#include <string>
#include <vector>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"

// The pool and the shader go while the device is installed.
struct VRWindowFixture : cameratest::CameraFixture
{
    VRWindowFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
    {
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        screen.width = 800;
        screen.height = 600;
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
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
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

    bool ownsPool;
    materialtest::MaterialFixture materials;
    ScopedGfxDeviceForTests cameraDevice{&device, &device};
};
