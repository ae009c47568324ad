#pragma once
// The loading splash in the headset: the splash image on a quad three units
// in front of the starting view, in a small scene of its own, shown for a
// fixed time while the first scene loads in the background.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class PreloadManagerOperation;
class Texture2D;
class Transform;
namespace Norvo { class GameObject; }

// What the splash asks of the player core, which sits above this module.
struct VRSplashHooks
{
    // Starts the first scene; asynchronously it returns the operation, of
    // which the caller owns one reference (null when none could be made).
    PreloadManagerOperation* (*startFirstScene)(bool async) = nullptr;
    // Unloads the start-up scene's objects.
    void (*unloadGameScene)() = nullptr;
    // Seconds since start-up; the platform clock when not installed.
    double (*now)() = nullptr;
};
extern HookSlot<VRSplashHooks> gVRSplashHooks;

class VRSplashScreen
{
public:
    VRSplashScreen(bool loadAsync, float duration, const ColorRGBAf& background, const Vector3f& position, float scale);
    // Destroys nothing: the objects belong to the start-up scene.
    virtual ~VRSplashScreen();
    VRSplashScreen(const VRSplashScreen&) = delete;
    VRSplashScreen& operator=(const VRSplashScreen&) = delete;

    // One step; false once finished.
    bool Update();
    void CreateSplashObjects();

    Norvo::GameObject* GetCameraObject() const;
    Norvo::GameObject* GetRootObject() const;
    int GetImageMaterial() const { return m_ImageMaterial; }
    bool IsShowing() const { return m_Showing; }

private:
    void Finish();

    int m_CameraObject = 0;
    int m_RootObject = 0;
    PreloadManagerOperation* m_LoadOperation = nullptr;
    int m_ImageMaterial = 0;
    bool m_Started = false;
    bool m_Showing = true;
    bool m_LoadAsync;
    double m_StartTime = 0.0;
    double m_Duration;
};

// The project's splash image, when it names a texture.
Texture2D* GetVRSplashImage();
// Unit-diagonal scale of an image quad keeping the image's aspect ratio.
Vector3f GetSplashQuadScale(float width, float height);
// A quad under parent showing texture; returns its material's instance ID.
int CreateSplashQuad(Transform& parent, PPtr<Texture2D> texture, const Vector3f& position, const Vector3f& scale);
