#pragma once
// Test support: a recording device keeping each draw's chunk, a one-pass
// GUI shader served as the built-in GUI texture shader, fresh GUI classes,
// and GUI textures on game objects of their own.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include <cstring>
#include <string>
#include <vector>

namespace guitest
{
    // Copies the bytes out, since the recorded buffer need not be aligned for the vertex type. An
    // index past the recorded data gives a vertex of zeros.
    inline GUITextureVertex VertexAt(const SpriteDrawDevice::Draw& draw, size_t index)
    {
        GUITextureVertex vertex{};
        if ((index + 1) * sizeof(vertex) <= draw.vertexBytes.size())
            std::memcpy(&vertex, draw.vertexBytes.data() + index * sizeof(vertex), sizeof(vertex));
        return vertex;
    }

    struct GUIFixture : renderlooptest::LoopFixture
    {
        GUIFixture()
        {
            // Keeps red in the colour's lowest byte, where tests read it: a red of 0.2 is recorded
            // as 51.
            GetGraphicsCaps().swizzleVertexColors = false;
            GUITexture::CleanupClass();
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
            guiShader = Make(shadertest::ShaderText("Hidden/Internal-GUITexture", "SubShader { " + shadertest::PassWith("") + " }"));
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", guiShader->GetInstanceID());
        }
        ~GUIFixture() override
        {
            // IDs are kept instead of pointers because a test may already have destroyed an
            // object; its ID then resolves to null and is skipped.
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            gameObjects.clear();
            // The built-in material is made by the code under test.
            if (Norvo::Material* material = GetGUITextureMaterial())
                DestroySingleObject(material);
            GUITexture::CleanupClass();
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", 0);
            // Done in the destructor's body, while drawScope still keeps the recording device in
            // place.
            GetMeshVertexFormatManager().ReleaseAll();
        }

        Texture2D* NewTexture(int width, int height)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(width, height, kTexFormatRGBA32, 0);
            return texture;
        }

        // The object is returned without being activated, so that the caller can add and set up
        // components first.
        Norvo::GameObject& NewGUIObject(const Vector3f& position, const Vector3f& scale, unsigned layer = 0)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Transform& transform = *static_cast<Transform*>(gameObject->QueryComponentTransform());
            transform.SetLocalPosition(position);
            transform.SetLocalScale(scale);
            gameObject->SetLayer(layer);
            return *gameObject;
        }

        // An active GUI texture of a 16 x 16 texture.
        GUITexture& NewGUITexture(const Vector3f& position, const Vector3f& scale, unsigned layer = 0)
        {
            Norvo::GameObject& gameObject = NewGUIObject(position, scale, layer);
            std::string error;
            GUITexture* element = static_cast<GUITexture*>(AddComponent(gameObject, GUITexture::kClassID, nullptr, &error));
            // The texture is set before activation, so the element is complete when it is queued
            // for the layer.
            element->SetTexture(NewTexture(16, 16));
            gameObject.Activate();
            return *element;
        }

        SpriteDrawDevice drawDevice;
        // Declared after drawDevice, so the scope ends before the device it points to is
        // destroyed.
        ScopedGfxDeviceForTests drawScope{&drawDevice, &drawDevice};
        Shader* guiShader = nullptr;
    };
}
