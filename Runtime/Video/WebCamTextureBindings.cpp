// The webcam texture's internal calls.
#include "Runtime/Video/VideoBindings.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/WebCamTexture.h"

#include <iterator>

using namespace bindings;

namespace
{
    // Names this unit in the thread checks below and in the table entries that bind a member
    // function directly.
    constexpr char kWebCamTextureUnit[] = NORVO_BINDINGS_UNIT("WebCamTexture");
    BindingSite WebCamSite(int line)
    {
        return BindingSite{kWebCamTextureUnit, line};
    }

// A macro and not a function, so that __LINE__ is the line of the call that failed the check.
#define WEBCAM_MAIN_THREAD(member) CheckMainThread(member, WebCamSite(__LINE__))

    BaseWebCamTexture& WebCamOf(MonoObject* self) { return InstanceOrRaise<BaseWebCamTexture>(self); }

    // The script struct WebCamDevice.
    struct MonoWebCamDevice
    {
        // Array elements are written through this struct and sized by it, so the fields must keep
        // the order and types of the script struct.
        MonoString* name;
        int flags;
    };

    // Makes the native texture behind a new script object and stores the request in it. Nothing is
    // opened here; the device is looked up when Play runs.
    void Internal_CreateWebCamTexture(MonoObject* self, MonoString* device, int requestedWidth, int requestedHeight, int maxFramerate)
    {
        WEBCAM_MAIN_THREAD("Internal_CreateWebCamTexture");
        std::string name = ICallString(device).AsUTF8();
        BaseWebCamTexture* texture = nullptr;
        // Registered devices are asked first, so a virtual device hides a capture device of the
        // same name.
        if (IsWebCamDeviceRegistered(name))
            texture = CreateWebCamTexture(name);
        // A factory that makes nothing leaves the plain webcam texture.
        if (texture == nullptr)
        {
            texture = static_cast<WebCamTexture*>(ProduceObjectOfClass<WebCamTexture>(kMemBaseObject, kObjectCreationMainThread));
            // Only the texture made here is given an instance ID here; one from a factory is used
            // as it was returned.
            Object::AllocateAndAssignInstanceID(texture);
        }
        texture->Reset();
        // Links the script object to the native one; the other calls reach the texture through
        // self.
        Scripting::ConnectScriptingWrapperToObject(self, texture);
        texture->AwakeFromLoad(AwakeFromLoadMode(4));
        // The request is written after Reset and AwakeFromLoad, so neither of them can overwrite
        // it.
        texture->m_RequestedWidth = requestedWidth;
        texture->m_RequestedHeight = requestedHeight;
        texture->m_RequestedFPS = float(maxFramerate);
        // An empty name is replaced by the texture's default device, so that get_deviceName
        // reports a name from the start. With no capture device this default is itself a text, "no
        // camera available", which later fails the lookup like an unknown name.
        if (name.empty())
            name = texture->GetDevice();
        texture->m_DeviceName = name;
    }

    MonoString* get_deviceName(MonoObject* self)
    {
        WEBCAM_MAIN_THREAD("get_deviceName");
        return scripting_string_new(WebCamOf(self).GetDevice().c_str());
    }

    void set_deviceName(MonoObject* self, MonoString* value)
    {
        WEBCAM_MAIN_THREAD("set_deviceName");
        // Only stores the name. An open WebCamTexture keeps its current device; the new one is
        // used when Play opens a device again after Stop.
        WebCamOf(self).m_DeviceName = ICallString(value).AsUTF8();
    }

    float get_requestedFPS(MonoObject* self)
    {
        WEBCAM_MAIN_THREAD("get_requestedFPS");
        return WebCamOf(self).m_RequestedFPS;
    }

    void set_requestedFPS(MonoObject* self, float value)
    {
        WEBCAM_MAIN_THREAD("set_requestedFPS");
        // Stored as given, without a range check, and read when the device is next opened.
        WebCamOf(self).m_RequestedFPS = value;
    }

    int get_requestedWidth(MonoObject* self)
    {
        WEBCAM_MAIN_THREAD("get_requestedWidth");
        return WebCamOf(self).m_RequestedWidth;
    }

    void set_requestedWidth(MonoObject* self, int value)
    {
        WEBCAM_MAIN_THREAD("set_requestedWidth");
        // A wish, not the resulting size: the capture side picks a size the device takes, and the
        // first frame sizes the image. A change counts from the next opening on.
        WebCamOf(self).m_RequestedWidth = value;
    }

    int get_requestedHeight(MonoObject* self)
    {
        WEBCAM_MAIN_THREAD("get_requestedHeight");
        return WebCamOf(self).m_RequestedHeight;
    }

    void set_requestedHeight(MonoObject* self, int value)
    {
        WEBCAM_MAIN_THREAD("set_requestedHeight");
        // Like the width, it has no effect on a device that is already open.
        WebCamOf(self).m_RequestedHeight = value;
    }

    MonoArray* get_devices()
    {
        WEBCAM_MAIN_THREAD("get_devices");
        std::vector<WebCamDeviceEntry> devices;
        // Must come before the registered devices are added, because it clears the list. The
        // second call then appends only names the capture devices don't use.
        WebCamTexture::GetDeviceNames(devices);
        GetRegisteredWebCamDevices(devices);
        MonoClass* klass = GetAudioScriptingClasses().webCamDevice;
        // Without the script class no array can be made, so the script gets null here and not an
        // empty array.
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = scripting_array_new(klass, sizeof(MonoWebCamDevice), uint32_t(devices.size()));
        for (size_t i = 0; i < devices.size(); ++i)
        {
            MonoWebCamDevice& element = *static_cast<MonoWebCamDevice*>(scripting_array_element_ptr(array, int(i), sizeof(MonoWebCamDevice)));
            element.flags = devices[i].flags;
            // The string is a managed reference stored inside a managed array, so it goes through
            // the write barrier; a plain assignment could hide it from the garbage collector. The
            // flags are a plain int and need none.
            scripting_gc_wbarrier_set_arrayref(array, &element.name, reinterpret_cast<MonoObject*>(scripting_string_new(devices[i].name.c_str())));
        }
        return array;
    }

    // Logs why pixels cannot be read; true when they can.
    bool CanReadPixels(const BaseWebCamTexture& texture)
    {
        // For a WebCamTexture, running means that the device is open. A paused camera passes, and
        // its last image can still be read.
        if (!texture.IsRunning())
        {
            ErrorString("Cannot get pixels when webcam is not running");
            return false;
        }
        if (!texture.IsReadable())
        {
            ErrorString("Cannot get pixels when webcam is non-readable");
            return false;
        }
        return true;
    }

    // Reads one pixel into color. The colour is set to transparent black first, so a texture that
    // can't be read, or one without an image yet, still gives a defined result.
    void INTERNAL_CALL_GetPixel(MonoObject* self, int x, int y, ColorRGBAf* color)
    {
        WEBCAM_MAIN_THREAD("INTERNAL_CALL_GetPixel");
        BaseWebCamTexture& texture = WebCamOf(self);
        *color = ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
        if (!CanReadPixels(texture))
            return;
        // Keeps the capture queue from writing a frame during the read. The early return above
        // comes before the lock, so each lock taken here is released below.
        texture.LockImageBuffer();
        if (const std::uint32_t* image = texture.GetImageBuffer())
            *color = GetImagePixel<ColorRGBAf>(reinterpret_cast<const std::uint8_t*>(image), texture.GetDataWidth(), texture.GetDataHeight(),
                                               texture.GetBufferTextureFormat(), TextureWrapMode(texture.GetSettings().m_WrapMode), x, y);
        texture.UnlockImageBuffer();
    }

    // Returns a block of pixels as floating-point colours. An unreadable texture still gives an
    // array of the asked size, left at zero; only a block too large for one array gives null.
    MonoArray* GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
    {
        WEBCAM_MAIN_THREAD("GetPixels");
        // Negative sizes count as 0. Without that, -2 by -3 would multiply to 6 and look like a
        // real block. The product is formed in 64 bits because two large ints overflow 32.
        const std::int64_t count = std::int64_t(std::max(blockWidth, 0)) * std::int64_t(std::max(blockHeight, 0));
        // Array indices are ints, so 2^31 elements is the first refused count: 65536 by 32768 is
        // exactly that and fails, while 46340 by 46340, or 2147395600, passes.
        if (count >= (std::int64_t(1) << 31))
        {
            ErrorString(Format("GetPixels failed: %lld pixels cannot be one array", static_cast<long long>(count)));
            return nullptr;
        }
        // Allocated before the image is locked, so the capture queue never waits for the garbage
        // collector.
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), uint32_t(count));
        BaseWebCamTexture& texture = WebCamOf(self);
        if (!CanReadPixels(texture))
            return array;
        texture.LockImageBuffer();
        const std::uint32_t* image = texture.GetImageBuffer();
        // The image is null until the first frame has been handled. An empty block is skipped too,
        // as its array has no element 0 to write to.
        if (image != nullptr && blockWidth > 0 && blockHeight > 0)
            GetImagePixelBlock<ColorRGBAf>(reinterpret_cast<const std::uint8_t*>(image), texture.GetDataWidth(), texture.GetDataHeight(),
                                           texture.GetBufferTextureFormat(), x, y, blockWidth, blockHeight,
                                           static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
        texture.UnlockImageBuffer();
        return array;
    }

    // Fills the caller's array, or a new one if none is given, with the whole image as 8-bit RGBA.
    MonoArray* GetPixels32(MonoObject* self, MonoArray* colors)
    {
        WEBCAM_MAIN_THREAD("GetPixels32");
        BaseWebCamTexture& texture = WebCamOf(self);
        const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
        const std::int64_t count = std::int64_t(std::max(width, 0)) * std::int64_t(std::max(height, 0));
        if (colors != nullptr)
        {
            // The length must match exactly; a longer array is refused as well. A 640 by 480 image
            // needs 307200 elements.
            const std::int64_t length = mono_array_length_safe(colors);
            if (length != count)
            {
                ErrorString(Format("Input color array length needs to match width * height, but %d != %d * %d", int(length), width, height));
                return nullptr;
            }
        }
        else
            colors = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), uint32_t(count));
        // Four bytes per pixel: 307200 pixels ask for 1228800 bytes. An empty image has no element
        // 0 to point at, so null and 0 are passed, and the texture still runs its own checks. The
        // array is returned whether or not pixels were copied.
        if (count > 0)
            texture.GetPixels(kTexFormatRGBA32, scripting_array_element_ptr(colors, 0, sizeof(ColorRGBA32)), size_t(count) * 4);
        else
            texture.GetPixels(kTexFormatRGBA32, nullptr, 0);
        return colors;
    }

    // Ties script method names to native functions. The names must match the script side exactly.
    // Entries with Invoke or Get call the member function directly and so need no wrapper above.
    const ICallEntry kWebCamCalls[] = {
        NORVO_ICALL("NorvoEngine.WebCamTexture::Internal_CreateWebCamTexture", Internal_CreateWebCamTexture),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::INTERNAL_CALL_Play", kWebCamTextureUnit,
                          Invoke<&BaseWebCamTexture::Play>),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::INTERNAL_CALL_Pause", kWebCamTextureUnit,
                          Invoke<&BaseWebCamTexture::Pause>),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::INTERNAL_CALL_Stop", kWebCamTextureUnit,
                          Invoke<&BaseWebCamTexture::Stop>),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::get_isPlaying", kWebCamTextureUnit,
                          Get<&BaseWebCamTexture::IsPlaying>),
        NORVO_ICALL("NorvoEngine.WebCamTexture::get_deviceName", get_deviceName),
        NORVO_ICALL("NorvoEngine.WebCamTexture::set_deviceName", set_deviceName),
        NORVO_ICALL("NorvoEngine.WebCamTexture::get_requestedFPS", get_requestedFPS),
        NORVO_ICALL("NorvoEngine.WebCamTexture::set_requestedFPS", set_requestedFPS),
        NORVO_ICALL("NorvoEngine.WebCamTexture::get_requestedWidth", get_requestedWidth),
        NORVO_ICALL("NorvoEngine.WebCamTexture::set_requestedWidth", set_requestedWidth),
        NORVO_ICALL("NorvoEngine.WebCamTexture::get_requestedHeight", get_requestedHeight),
        NORVO_ICALL("NorvoEngine.WebCamTexture::set_requestedHeight", set_requestedHeight),
        NORVO_ICALL("NorvoEngine.WebCamTexture::get_devices", get_devices),
        NORVO_ICALL("NorvoEngine.WebCamTexture::INTERNAL_CALL_GetPixel", INTERNAL_CALL_GetPixel),
        NORVO_ICALL("NorvoEngine.WebCamTexture::GetPixels", GetPixels),
        NORVO_ICALL("NorvoEngine.WebCamTexture::GetPixels32", GetPixels32),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::get_videoRotationAngle", kWebCamTextureUnit,
                          Get<&BaseWebCamTexture::GetVideoRotationAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::get_videoVerticallyMirrored", kWebCamTextureUnit,
                          Get<&BaseWebCamTexture::IsVideoVerticallyMirrored>),
        NORVO_ICALL_OF_AT("NorvoEngine.WebCamTexture::get_didUpdateThisFrame", kWebCamTextureUnit,
                          Get<&BaseWebCamTexture::DidUpdateThisFrame>),
    };
    // Fails the build when an entry is added or dropped without changing this number.
    static_assert(std::size(kWebCamCalls) == 20, "every call of the webcam texture");
}

void ExportNorvoEngineWebCamTextureBindings()
{
    // Until this has run, the calls in the table are not registered with the scripting backend.
    RegisterICalls(kWebCamCalls);
}
