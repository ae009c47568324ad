#include "Runtime/NScreen/NScreenBridge.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/SimulatedInputEvents.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/NScreen/NScreenSharedMem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const int kMouseButtonCount = 3;
    // Longer than any host holds the lock to write its header; a host past
    // it is hung or gone.
    const double kHostLockSeconds = 1.0;
}

std::string NScreenSegmentName(int clientNumber)
{
    return "NorvoRemoteGameNScreen" + std::to_string(clientNumber);
}

NScreenBridge::NScreenBridge(MemLabelId label, ObjectCreationMode mode) : Object(label, mode)
{
}

NScreenBridge::~NScreenBridge()
{
    Shutdown();
    ThreadedCleanup();
}

void NScreenBridge::RegisterClass()
{
    RegisterObjectClass<NScreenBridge>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(NScreenBridge)

bool NScreenBridge::InitClient(int clientNumber)
{
    Shutdown();
    m_ClientNumber = clientNumber;
    m_SharedMem = NORVO_NEW(NScreenSharedMem, kMemBaseObject)(nscreen::kImageBytes, false, NScreenSegmentName(clientNumber));
    if (m_SharedMem->Init())
        return true;
    // Never touched again: the bridge goes inactive.
    Shutdown();
    return false;
}

void NScreenBridge::Update()
{
    if (m_ClientNumber >= 0 && m_SharedMem != nullptr && m_SharedMem->IsMapped())
        UpdateClient();
}

void NScreenBridge::UpdateClient()
{
    NScreenSharedMem& memory = *m_SharedMem;
    ScreenManager& screen = GetScreenManager();
    const int width = screen.GetWidth();
    const int height = screen.GetHeight();
    GfxDevice* device = GetGfxDevicePtr();
    InputManager& input = GetInputManager();
    const NScreenSharedMem::LockResult locked = memory.Lock(kHostLockSeconds);
    if (locked != NScreenSharedMem::kLocked)
    {
        if (locked == NScreenSharedMem::kHolderDied)
            memory.Unlock();
        ErrorString(Format("NScreenBridge: the remote-screen host of segment '%s' %s; the remote screen is detached",
                           memory.GetName().c_str(),
                           locked == NScreenSharedMem::kHolderDied
                               ? "ended while holding the segment's lock"
                               : "has held the segment's lock for more than a second")
                        .c_str());
        Shutdown();
        return;
    }

    const std::int32_t requestedWidth = memory.ReadInt(nscreen::kRequestedWidth);
    const std::int32_t requestedHeight = memory.ReadInt(nscreen::kRequestedHeight);
    if (requestedWidth != width || requestedHeight != height)
    {
        // A size the image area cannot hold is refused outright.
        const std::int64_t texels = std::int64_t(requestedWidth) * std::int64_t(requestedHeight);
        if (requestedWidth > 0 && requestedHeight > 0 && texels <= nscreen::kImageTexels)
            screen.SetResolutionImmediate(requestedWidth, requestedHeight, false, 0);
    }
    else if (device != nullptr && device->IsValidState() && width > 0 && height > 0 &&
             std::int64_t(width) * std::int64_t(height) <= nscreen::kImageTexels)
    {
        std::uint8_t* image = memory.GetPayload();
        if (device->CaptureScreenshot(0, 0, width, height, image))
        {
            const size_t bytes = size_t(width) * size_t(height) * 4;
            for (size_t i = 3; i < bytes; i += 4)
                image[i] = 255;
        }
    }

    // The header is the host's: only buttons 0 to 2 and known keys count.
    const std::int32_t button = memory.ReadInt(nscreen::kMouseButton);
    const std::int32_t buttonState = memory.ReadInt(nscreen::kMouseButtonState);
    if (button >= 0 && button < kMouseButtonCount && (buttonState == 0 || buttonState == 1))
        input.SetKeyState(kFirstMouseButtonKey + button, buttonState == 0);

    std::int32_t count = memory.ReadInt(nscreen::kKeyEventCount);
    if (count < 0 || count > nscreen::kMaxKeyEvents)
        count = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t key = memory.ReadInt(nscreen::kKeyCodes + size_t(i) * 4);
        const std::int32_t type = memory.ReadInt(nscreen::kKeyEventTypes + size_t(i) * 4);
        if (key < 1 || key >= kKeyCodeCount)
            continue;
        if (type == InputEvent::kKeyUp)
            input.SetKeyState(key, false);
        else if (type == InputEvent::kKeyDown)
            input.SetKeyState(key, true);
    }
    memory.WriteInt(nscreen::kKeyEventCount, 0);

    const Vector2f position(float(memory.ReadInt(nscreen::kMouseX)), float(memory.ReadInt(nscreen::kMouseY)));
    input.SetMousePosition(position);
    // The host sends no wheel: the scroll the window left is not the host's.
    input.SetMouseDelta(
        InputManager::MouseDelta{position.x - m_PreviousMousePosition.x, position.y - m_PreviousMousePosition.y, 0.0f, 0.0f});
    m_PreviousMousePosition = position;

    if (memory.ReadInt(nscreen::kResetInput) != 0)
    {
        input.ResetInputAxes();
        input.Reset();
        memory.WriteInt(nscreen::kMouseButtonState, 2);
        memory.WriteInt(nscreen::kKeyEventCount, 0);
        memory.WriteInt(nscreen::kResetInput, 0);
    }

    SendGUIEvents(0);
    memory.Unlock();
}

void NScreenBridge::Shutdown()
{
    m_ClientNumber = -1;
    if (m_SharedMem != nullptr)
        NORVO_DELETE(m_SharedMem, kMemBaseObject);
    m_SharedMem = nullptr;
}
