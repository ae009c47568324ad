#include "Runtime/VR/VRSplashScreen.h"
#include <cmath>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
const int kHideAndDontSave = 61;
const float kImageDistance = 3.0F;

double Now()
{
    const auto now = gVRSplashHooks.Get().now;
    return now != nullptr ? now() : GetTimeSinceStartup();
}

template <class T>
T* ComponentOf(Norvo::GameObject& gameObject)
{
    return static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
}

Transform* TransformOf(Norvo::GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}
}

constinit HookSlot<VRSplashHooks> gVRSplashHooks;

Texture2D* GetVRSplashImage()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    PPtr<Texture2D> image(settings->m_VirtualRealitySplashScreen.GetInstanceID());
    return image;
}

Vector3f GetSplashQuadScale(float width, float height)
{
    const float length = std::sqrt(width * width + height * height + 1.0F);
    return Vector3f(width / length, height / length, 1.0F);
}

int CreateSplashQuad(Transform& parent, PPtr<Texture2D> texture, const Vector3f& position, const Vector3f& scale)
{
    Norvo::GameObject& quad = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // A missing mesh or shader leaves the quad without it; the splash still times.
    if (MeshFilter* filter = ComponentOf<MeshFilter>(quad))
        filter->SetSharedMesh(PPtr<Object>(resources.GetResource(Mesh::kClassID, "Quad.fbx")));
    Shader* shader = dynamic_cast<Shader*>(resources.GetResource(Shader::kClassID, "Internal-GUITexture.shader"));
    Norvo::Material* material = shader != nullptr ? Norvo::Material::CreateMaterial(*shader, kHideAndDontSave)
                                                  : Norvo::Material::CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    material->SetHideFlags(kHideAndDontSave);
    Prismal::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, static_cast<Texture2D*>(texture));
    if (MeshRenderer* renderer = ComponentOf<MeshRenderer>(quad))
        renderer->SetMaterial(PPtr<Norvo::Material>(material), 0);
    if (Transform* transform = quad.GetTransformPtr())
    {
        transform->SetParent(&parent, kWorldPositionStays);
        transform->SetLocalPosition(position);
        transform->SetLocalScale(scale);
    }
    return material->GetInstanceID();
}

VRSplashScreen::VRSplashScreen(bool loadAsync, float duration, const ColorRGBAf& background, const Vector3f& position,
                               float scale)
    : m_LoadAsync(loadAsync), m_Duration(duration)
{
    Norvo::GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_CameraObject = cameraObject.GetInstanceID();
    if (Camera* camera = ComponentOf<Camera>(cameraObject))
    {
        camera->SetBackgroundColor(background);
        camera->Clear();
    }
    // Tracking and presentation run during the splash.
    if (IVRDevice* device = GetIVRDevice())
        device->EnterPlayMode();

    Norvo::GameObject& root = CreateGameObject("SplashRootObject", "Transform", nullptr);
    m_RootObject = root.GetInstanceID();
    Transform* rootTransform = root.GetTransformPtr();
    Transform* cameraTransform = cameraObject.GetTransformPtr();
    if (rootTransform != nullptr && cameraTransform != nullptr)
    {
        // Placed in front of the starting view, then left fixed in the world
        // while head tracking moves the camera.
        rootTransform->SetParent(cameraTransform, kWorldPositionStays);
        rootTransform->SetLocalPosition(position);
        rootTransform->SetLocalScale(Vector3f(scale, scale, 1.0F));
        rootTransform->SetParent(nullptr, kWorldPositionStays);
    }
}

VRSplashScreen::~VRSplashScreen()
{
    // A splash that goes before it finished (its device rebuilt) must not
    // leave the first scene waiting for an activation nobody will allow.
    if (m_LoadOperation != nullptr)
    {
        m_LoadOperation->SetAllowSceneActivation(true);
        m_LoadOperation->Release();
    }
}

Norvo::GameObject* VRSplashScreen::GetCameraObject() const
{
    return dynamic_cast<Norvo::GameObject*>(Object::IDToPointer(m_CameraObject));
}

Norvo::GameObject* VRSplashScreen::GetRootObject() const
{
    return dynamic_cast<Norvo::GameObject*>(Object::IDToPointer(m_RootObject));
}

void VRSplashScreen::CreateSplashObjects()
{
    Texture2D* image = GetVRSplashImage();
    Transform* root = TransformOf(GetRootObject());
    if (image == nullptr || root == nullptr)
        return;
    const Vector3f scale = GetSplashQuadScale(float(image->GetDataWidth()), float(image->GetDataHeight()));
    m_ImageMaterial = CreateSplashQuad(*root, PPtr<Texture2D>(image), Vector3f(0.0F, 0.0F, kImageDistance), scale);
}

void VRSplashScreen::Finish()
{
    m_CameraObject = 0;
    m_RootObject = 0;
}

bool VRSplashScreen::Update()
{
    if (m_CameraObject == 0)
        return false;
    if (!m_Started)
    {
        CreateSplashObjects();
        const auto startFirstScene = gVRSplashHooks.Get().startFirstScene;
        if (m_LoadAsync && startFirstScene != nullptr)
        {
            m_LoadOperation = startFirstScene(true);
            if (m_LoadOperation != nullptr)
                m_LoadOperation->SetAllowSceneActivation(false);
        }
        m_StartTime = Now();
        m_Started = true;
        return true;
    }
    if (Now() < m_StartTime + m_Duration)
        return true;
    const bool async = m_LoadAsync && m_LoadOperation != nullptr;
    if (m_Showing)
    {
        if (async && m_LoadOperation->GetStatus() == PreloadManagerOperation::kStatusWaiting)
            return true;
        if (Norvo::GameObject* root = GetRootObject())
            root->Deactivate(Norvo::kDeactivateNormal);
        m_Showing = false;
        return true;
    }
    if (async)
    {
        m_LoadOperation->SetAllowSceneActivation(true);
        if (!m_LoadOperation->IsDone())
            return true;
        Finish();
        m_LoadOperation->Release();
        m_LoadOperation = nullptr;
        return false;
    }
    Finish();
    if (const auto unloadGameScene = gVRSplashHooks.Get().unloadGameScene)
        unloadGameScene();
    if (const auto startFirstScene = gVRSplashHooks.Get().startFirstScene)
        startFirstScene(false);
    return false;
}
