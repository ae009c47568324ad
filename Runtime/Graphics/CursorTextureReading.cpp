// The cursors' view of textures: a 2-D texture's size and RGBA32 pixels,
// read back whenever a cursor is made of it, and the built-in black texture
// that hides the system cursor under a software cursor.
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    bool ReadCursorTexture(Object* object, Cursors::CursorTexture& info, std::vector<std::uint8_t>& pixels)
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(object);
        if (texture == nullptr)
            return false;
        info.textureID = texture->GetTextureID().m_ID;
        info.width = texture->GetGLWidth();
        info.height = texture->GetGLHeight();
        if (info.width <= 0 || info.height <= 0)
            return false;
        pixels.assign(size_t(info.width) * size_t(info.height) * 4, 0);
        ImageReference image(info.width, info.height, info.width * 4, kTexFormatRGBA32, pixels.data());
        // An unreadable texture is reported by the texture itself.
        return texture->ExtractImageImpl(&image, ImageReference::kBlitScaleBilinear, true, 0);
    }

    Object* BuiltinBlackTexture()
    {
        return builtintex::GetBlackTexture();
    }

    void InstallCursorTextureReading(void*)
    {
        PlayerCursorTextures textures;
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
