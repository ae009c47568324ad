// The cursors' view of textures: a 2-D texture's ID and size, from the
// texture itself, and its RGBA32 pixels, read back only where a hardware
// cursor is made of it (a software cursor is drawn from the texture on the
// device, which holds no CPU copy once uploaded without one); and the
// built-in black texture that hides the system cursor under a software
// cursor.
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    bool DescribeCursorTexture(Object* object, Cursors::CursorTexture& info)
    {
        const Texture2D* texture = dynamic_cast<Texture2D*>(object);
        if (texture == nullptr)
            return false;
        info.textureID = texture->GetTextureID().m_ID;
        info.width = texture->GetGLWidth();
        info.height = texture->GetGLHeight();
        return info.width > 0 && info.height > 0;
    }

    bool ReadCursorTexture(Object* object, Cursors::CursorTexture& info, std::vector<std::uint8_t>& pixels)
    {
        if (!DescribeCursorTexture(object, info))
            return false;
        pixels.assign(size_t(info.width) * size_t(info.height) * 4, 0);
        ImageReference image(info.width, info.height, info.width * 4, kTexFormatRGBA32, pixels.data());
        // An unreadable texture is reported by the texture itself.
        return static_cast<Texture2D*>(object)->ExtractImageImpl(&image, ImageReference::kBlitScaleBilinear, true, 0);
    }

    Object* BuiltinBlackTexture()
    {
        return builtintex::GetBlackTexture();
    }

    void InstallCursorTextureReading(void*)
    {
        PlayerCursorTextures textures;
        textures.describe = &DescribeCursorTexture;
        textures.read = &ReadCursorTexture;
        textures.blackTexture = &BuiltinBlackTexture;
        gPlayerCursorTextureHooks.Install(textures);
    }

    void RemoveCursorTextureReading(void*)
    {
        gPlayerCursorTextureHooks.Install(PlayerCursorTextures());
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterCursorTextureReading(InstallCursorTextureReading, RemoveCursorTextureReading);
}
