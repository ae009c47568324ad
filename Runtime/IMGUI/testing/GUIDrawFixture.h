/*
 * Swaps the globals that GUI drawing depends on for test versions, and puts them back or clears
 * them in the destructor. A test draws with style while the constructor's OnGUI bracket is open,
 * then reads the recorded draws from device through Vertex and Alpha. The order matters at both
 * ends: shaders and the text renderer are in place before the cached GUI resources are reset, and
 * the bracket is closed before anything it may use is taken away.
 */
#pragma once
// Drawing on a device that keeps each draw's vertices: the three GUI
// shaders served as built-ins, a style with the fixture font and a
// background, inside an OnGUI call of a repaint event.
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/IMGUI/testing/GUIStyleFixture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <cstring>

struct GUIDrawFixture : materialtest::MaterialFixture, GUIStateFixture
{
    // The GUI texture routine loads its own shader first.
    static constexpr const char* kShaders[4] = {"Internal-GUITextureClip.shader", "Internal-GUITextureBlit.shader",
                                                "Internal-GUITextureClipText.shader", "Internal-GUITexture.shader"};

    GUIDrawFixture()
        : savedText(TextRendering::GetITextRendering()), savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager))
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, NewTestObject<TimeManager>(true));
        // Keeps the vertex colour layout fixed, because Alpha reads the top byte.
        GetGraphicsCaps().swizzleVertexColors = false;
        builtintex::GenerateBuiltinTextures();
        GUITexture::CleanupClass();
        for (const char* name : kShaders)
        {
            Shader* shader = MakeShader(std::string("Hidden/") + name);
            // Registered under the bare file name, while the shader itself is named with "Hidden/"
            // in front.
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, name, shader->GetInstanceID());
        }
        font = NewTestObject<TextRenderingPrivate::Font>(true);
        FontTestBuilder::FillFixtureFont(*font);
        TextRendering::SetITextRendering(&text);
        // Resets the cached style and clip state after the replacements are in, so that nothing
        // kept from an earlier test is used.
        ResetGUIStyleStaticsForTests();
        ResetGUIClipResourcesForTests();
        background = NewTestObject<Texture2D>(true);
        background->InitTexture(8, 8, kTexFormatARGB32, 0, 1, -1, 0);
        style.font = font->GetInstanceID();
        style.normal.background = background->GetInstanceID();
        SetEvent(InputEvent::kRepaint);
        Begin(owner);
        // Drops draws recorded during the setup, so a test counts from zero.
        device.draws.clear();
    }
    ~GUIDrawFixture() override
    {
        End();
        // Materials and the clip texture are fetched through their getters and destroyed before
        // the reset below clears the state behind them.
        for (Norvo::Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial(), GetGUITextMaterial()})
            if (material != nullptr)
                DestroySingleObject(material);
        if (Norvo::Material* material = GetGUITextureMaterial())
            DestroySingleObject(material);
        GUITexture::CleanupClass();
        if (Texture2D* clip = GetGUIClipTexture())
            DestroySingleObject(clip);
        ResetGUIClipResourcesForTests();
        // ID 0 replaces the fixture's shader IDs, so the manager does not go on naming this test's
        // objects.
        for (const char* name : kShaders)
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, name, 0);
        TextRendering::SetITextRendering(savedText);
        TextRenderingPrivate::TextMeshGenerator::Flush();
        ResetGUIStyleStaticsForTests();
        builtintex::CleanupBuiltinTextures();
        SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
    }

    // Copies a vertex out of the raw bytes. An index past the end gives a zeroed vertex: with four
    // vertices recorded, index 3 is the last that is read.
    static GUITextureVertex Vertex(const SpriteDrawDevice::Draw& draw, size_t index)
    {
        GUITextureVertex vertex{};
        if ((index + 1) * sizeof(vertex) <= draw.vertexBytes.size())
            std::memcpy(&vertex, draw.vertexBytes.data() + index * sizeof(vertex), sizeof(vertex));
        return vertex;
    }
    // For a colour of 0x80FFFFFF this gives 128.
    static int Alpha(const GUITextureVertex& vertex) { return int(vertex.color >> 24); }

    SpriteDrawDevice device;
    // Declared after device, which it points to, and so destroyed before it. It outlasts the
    // destructor's body, so the clean-up there still runs with the test device.
    ScopedGfxDeviceForTests scope{&device, &device};
    TextRendering::ITextRendering* savedText;
    Object* savedTime;
    RecordingTextRendering text;
    TextRenderingPrivate::Font* font = nullptr;
    Texture2D* background = nullptr;
    ObjectGUIState owner;
    GUIStyle style;
};
