/*
 * Holds the platform-independent part of screen handling: pending resolution requests, cursor
 * permissions, allowed orientations and the global manager pointer. A resolution change is
 * recorded by RequestResolution and carried out later by SetRequestedResolution, which fills the
 * unrequested parts from the current state. Orientation settings pass through one small mapping
 * table before they are set or requested. InitScreenManager has to run, or a manager be installed
 * by SetScreenManagerPtr, before GetScreenManager is used.
 */
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManagerBatchMode.h"
#include "Runtime/Misc/PlayerSettings.h"
#include <cstdlib>

namespace
{
    ScreenManager* gScreenManager = nullptr;

    const int kBlitObjectHideFlags = 61;

    // ScreenOrientation of the player settings' default orientations 0 to 3.
    int ConcreteOrientation(int defaultOrientation)
    {
        // The last two are not in counting order: setting 2 gives 4 and setting 3 gives 3. Other
        // settings give -1, which the callers take as leaving the orientation alone.
        static const int kOrientations[] = {1, 2, 4, 3};
        return defaultOrientation >= 0 && defaultOrientation < 4 ? kOrientations[defaultOrientation] : -1;
    }
}

void LowerResBlitTexture::SetDataSize(int width, int height)
{
    m_DataWidth = width;
    m_DataHeight = height;
    // The size of one texel as a fraction of the texture, 0.25 for a width of 4. A zero size gives
    // 1 and avoids the division.
    m_TexelSizeX = width != 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height != 0 ? 1.0f / float(height) : 1.0f;
}

ScreenManager::~ScreenManager()
{
    // The blit texture lives as long as the screen manager.
    if (m_BlitTexture != nullptr)
        DestroySingleObject(m_BlitTexture);
}

// Just records the request; a later call replaces one still pending. A width, height or refresh
// rate of -1 means keep the current value.
void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::SetRequestedResolution()
{
    // -1 in all four fields means nothing is pending.
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;

    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullScreen();
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    // A failed switch still ends the requests.
    SetResolutionImmediate(width, height, fullscreen, refreshRate);

    m_RequestedWidth = -1;
    m_RequestedHeight = -1;
    m_RequestedFullscreen = -1;
    m_RequestedRefreshRate = -1;
    return true;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    // No rate is known at this level, so 0 is reported, and it is also what a switch without a
    // requested rate passes on.
    resolution.refreshRate = 0;
    return resolution;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    // Stored before the cursor is reapplied, so that the new state is the one in force; the two
    // permission setters below keep the same order.
    m_CursorInsideWindow = inside;
    ReapplyCursor();
}

void ScreenManager::SetIsOrientationEnabled(int orientations, bool enabled)
{
    // orientations is a bit mask, so several can be switched in one call while the other bits keep
    // their state.
    if (enabled)
        m_EnabledOrientations |= orientations;
    else
        m_EnabledOrientations &= ~orientations;
}

void ScreenManager::SetIsFullScreenImmediate(bool fullscreen)
{
    if (fullscreen == IsFullScreen())
        return;
    SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, GetCurrentResolution().refreshRate);
}

// Distance is the width difference plus the height difference. For 1000x700, 1024x768 scores 24 +
// 68 = 92 and beats 1280x720 with 280 + 20 = 300. The first of equals wins, and an empty list
// gives -1.
int ScreenManager::FindClosestResolution(const Resolutions& resolutions, int width, int height)
{
    int closest = -1;
    long bestDistance = 0;
    for (size_t i = 0; i < resolutions.size(); ++i)
    {
        const long distance = std::labs(long(width) - resolutions[i].width) + std::labs(long(height) - resolutions[i].height);
        if (closest == -1 || distance < bestDistance)
        {
            closest = int(i);
            bestDistance = distance;
        }
    }
    return closest;
}

void ScreenManager::SetAllowCursorHide(bool allow)
{
    m_AllowCursorHide = allow;
    ReapplyCursor();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    ReapplyCursor();
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    PlayerSettings& settings = GetPlayerSettings();
    SetIsOrientationEnabled(kAutorotateToPortrait, settings.GetAutoRotationAllowed(0));
    SetIsOrientationEnabled(kAutorotateToPortraitUpsideDown, settings.GetAutoRotationAllowed(1));
    SetIsOrientationEnabled(kAutorotateToLandscapeRight, settings.GetAutoRotationAllowed(2));
    SetIsOrientationEnabled(kAutorotateToLandscapeLeft, settings.GetAutoRotationAllowed(3));
}

void ScreenManager::SetConcreteOrientationFromPlayerSettings(int defaultOrientation)
{
    const int orientation = ConcreteOrientation(defaultOrientation);
    if (orientation != -1)
        SetScreenOrientation(orientation);
}

void ScreenManager::RequestConcreteOrientationFromPlayerSettings(int defaultOrientation)
{
    const int orientation = ConcreteOrientation(defaultOrientation);
    if (orientation != -1)
        RequestOrientation(orientation);
}

// Created on first use, then reused until the manager's destructor destroys it. The member is set
// last, after the object has been given its ID, reset and awakened.
LowerResBlitTexture& ScreenManager::GetBlitTexture()
{
    if (m_BlitTexture == nullptr)
    {
        // Made the way code makes an object: instance ID, reset, awake.
        LowerResBlitTexture* texture =
            static_cast<LowerResBlitTexture*>(ProduceObjectOfClass<LowerResBlitTexture>(kMemBaseObject, kObjectCreationMainThread));
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->AwakeFromLoad(kAwakeCreatedByCode);
        texture->SetHideFlags(kBlitObjectHideFlags);
        m_BlitTexture = texture;
    }
    return *m_BlitTexture;
}

void InitScreenManager()
{
    // Keeps a manager that is already installed, including one set through SetScreenManagerPtr.
    if (gScreenManager == nullptr)
        gScreenManager = NORVO_NEW(ScreenManagerBatchMode, kMemRenderer)();
}

void ReleaseScreenManager()
{
    if (gScreenManager == nullptr)
        return;
    // Deletes whichever manager is installed, so one passed to SetScreenManagerPtr and left there
    // must have been allocated with the same label.
    NORVO_DELETE(gScreenManager, kMemRenderer);
    // Cleared so that a second release does nothing and InitScreenManager can create a new
    // manager.
    gScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

// Swaps the pointer without deleting the previous manager, which the caller has to keep track of.
void SetScreenManagerPtr(ScreenManager* manager)
{
    gScreenManager = manager;
}
