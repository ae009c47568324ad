// Seeds of the stored-texture reader: 2-D textures with and without mips
// and pixel blocks, a cube map, a volume texture and a sparse texture, and
// headers that claim far more pixels than they hold.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include <cstring>

namespace
{

    template<class T>
    T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    }

    void PutWord(SeedBytes& seed, size_t offset, std::uint32_t value)
    {
        if (offset + 4 <= seed.size())
            memcpy(seed.data() + offset, &value, 4);
    }
}

void WriteTextureSeeds(SeedSet& seeds)
{
    Texture2D* empty = Make<Texture2D>();
    seeds.AddValid("texture2d-empty", StoredObjectSeed(0, *empty));
    Texture2D* texture = Make<Texture2D>();
    texture->InitTexture(8, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0);
    const SeedBytes plain = StoredObjectSeed(0, *texture);
    seeds.AddValid("texture2d-8x4-mips", plain);
    texture->InitTexture(4, 4, kTexFormatRGB565, 0, 1, -1, 0);
    seeds.AddValid("texture2d-rgb565", StoredObjectSeed(0, *texture));
    Cubemap* cube = Make<Cubemap>();
    cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag, 6, -1, 0);
    seeds.AddValid("cubemap-4", StoredObjectSeed(1, *cube));
    Texture3D* volume = Make<Texture3D>();
    volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true);
    seeds.AddValid("texture3d-4", StoredObjectSeed(2, *volume));
    SparseTexture* sparse = Make<SparseTexture>();
    seeds.AddValid("sparse", StoredObjectSeed(3, *sparse));

    // The name is "" in every seed: the header words sit at fixed offsets.
    SeedBytes huge = plain;
    PutWord(huge, 1 + 12, 4);          // image size 4
    PutWord(huge, 1 + 28, 0x40000001); // image count
    seeds.AddHostile("texture2d-count-wraps", huge);
    SeedBytes wide = plain;
    PutWord(wide, 1 + 4, 0x7FFFFFFF);
    seeds.AddHostile("texture2d-width-huge", wide);
    SeedBytes volumeHuge = StoredObjectSeed(2, *volume);
    PutWord(volumeHuge, 1 + 4, 2048);
    PutWord(volumeHuge, 1 + 8, 2048);
    PutWord(volumeHuge, 1 + 12, 2048);
    seeds.AddHostile("texture3d-claims-8gb", volumeHuge);

    for (Object* object : {static_cast<Object*>(empty), static_cast<Object*>(texture), static_cast<Object*>(cube), static_cast<Object*>(volume),
                           static_cast<Object*>(sparse)})
        DestroySingleObject(object);
}
