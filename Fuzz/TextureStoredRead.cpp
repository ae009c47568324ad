// Stored textures through the streamed readers into live 2-D textures, cube
// maps, volume and sparse textures, then their pixel queries, as loading
// reads them.
//   byte 0: bits 0-1 the class (Texture2D, Cubemap, Texture3D,
//           SparseTexture), bit 2 the byte-swapping reader
//   the rest: the object's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include <vector>

namespace
{
    // The order is part of the input format: the low two bits of byte 0 index this table, so its
    // four entries cover every masked value, and reordering them changes what saved inputs mean.
    const ClassIDType kClasses[4] = {Texture2D::kClassID, Cubemap::kClassID, Texture3D::kClassID, SparseTexture::kClassID};


    // The volume case is tried first and returns; an object that is neither a Texture3D nor a
    // Texture2D gets no queries.
    void QueryPixels(Object& object)
    {
        if (Texture3D* volume = dynamic_cast<Texture3D*>(&object))
        {
            for (int level = 0; level < volume->CountMipmaps() && level < 16; ++level)
            {
                // Each side halves per level but stays at least 1: an 8x4x1 volume at level 2
                // counts 2 * 1 * 1 = 2 pixels. The sides are widened before multiplying, since two
                // sides of 65536 would already wrap 32 bits.
                const std::uint64_t pixels = std::uint64_t(std::max(1, volume->GetDataWidth() >> level)) *
                                             std::uint64_t(std::max(1, volume->GetDataHeight() >> level)) *
                                             std::uint64_t(std::max(1, volume->GetDepth() >> level));
                // Bounds the buffer allocated below. 128x128x64 is exactly 1 << 20 and passes;
                // 128x128x128 ends the loop, so its smaller levels are not read either.
                if (pixels == 0 || pixels > (1u << 20) || volume->GetData() == nullptr)
                    break;
                std::vector<ColorRGBA32> out(static_cast<size_t>(pixels));
                volume->GetPixels32(out.data(), level);
            }
            return;
        }
        if (Texture2D* texture = dynamic_cast<Texture2D*>(&object))
        {
            const SharedTextureData* data = texture->GetTexData();
            // GetPixel is asked for single pixels, so block-compressed formats and textures
            // without data stop here.
            if (data == nullptr || !data->HasData() || IsCompressedTextureFormat(data->GetFormat()))
                return;
            for (int image = 0; image < data->GetImageCount() && image < 6; ++image)
                for (int level = 0; level < data->GetMipCount(); ++level)
                {
                    ImageReference view;
                    // The view is used only once the call has filled it. The pixel asked for is
                    // the last one of that level, (3, 1) for a 4x2 image, where an error in the
                    // bounds would show first.
                    if (texture->GetImageReferenceInternal(&view, image, level))
                        texture->GetPixel(image, view.GetWidth() - 1, view.GetHeight() - 1);
                }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    if (size < 1)
        return 0;
    Object* object = Object::Produce(kClasses[data[0] & 3], 0, kMemBaseObject, kObjectCreationMainThread);
    if (object == nullptr)
        return 0;
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    // Bit 2 is independent of the class bits: a first byte of 6 reads a Texture3D through the
    // swapping reader.
    if ((data[0] & 4) != 0)
        fuzz::ReadSwapped(*object, bytes);
    else
        ReadObjectFromVector(object, bytes, kNoTransferInstructionFlags);
    QueryPixels(*object);
    DestroySingleObject(object);
    return 0;
}
