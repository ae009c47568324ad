// A sprite read out of its stored form, then used the way drawing, layout
// and physics outlines use it. Byte 0 picks the reader: bit 0 reads
// byte-swapped data, bit 1 reads by field name against the sprite's own type
// tree. The rest is the stored sprite.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
    // kSwap fixes the byte order at compile time, so it has to agree with the kInstrSwapBytes bit
    // in flags; the caller at the bottom sets both from the same control bit.
    template<bool kSwap>
    void ReadStreamed(const dynamic_array<std::uint8_t>& bytes, TransferInstructionFlags flags, Sprite& sprite)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> read;
        read.Init(flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        sprite.VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
    }

    // Two passes over the same sprite. The proxy pass reads no input: it fills the tree with the
    // sprite's own layout. The second pass then takes that tree as the description of the stored
    // bytes and matches fields against it.
    void ReadByName(const dynamic_array<std::uint8_t>& bytes, TransferInstructionFlags flags, Sprite& sprite)
    {
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &sprite, int(sizeof(Sprite)));
        sprite.VirtualRedirectTransfer(proxy);
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        // The tree has to be filled before this call, which starts from its root, and it has to
        // outlive the reader, so both are locals of this function.
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        sprite.VirtualRedirectTransfer(reader);
        cache.End();
    }

    // AwakeFromLoad comes first, as it does after a real load; the queries after it then see a
    // sprite that has been through its load step.
    void Use(Sprite& sprite)
    {
        sprite.AwakeFromLoad(kAwakeLoadedFromFile);
        sprite.GetBounds(Vector2f(0.0F, 0.0F));
        sprite.GetPivot();
        sprite.GetSourcePivot();
        sprite.GetPadding();
        sprite.GetOuterUVs();
        sprite.GetInnerUVs();

        SpriteRenderData copy = sprite.GetRenderData(false);
        copy.CalculateUVsIfNeeded(true, sprite.GetSourcePivot(), sprite.GetRect());
        // The acquired data is held across the outline call, which reads its indices and vertices,
        // and is given back once at the end.
        SharedSpriteRenderData* data = copy.AcquireSharedData();
        OutlinePath outline(kMemTempAlloc);
        GenerateOutlineFromMeshData(data->indices, data->vertices, outline);
        data->Release();

        OutlinePathList paths;
        sprite.GenerateOutline(-1.0F, 0, true, paths, -1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    // The control byte must exist before it is read. An input of one byte passes and gives the
    // reader an empty buffer.
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    TransferInstructionFlags flags = kInstrReadingSerializedFile;
    if (control & 1)
        flags = TransferInstructionFlags(flags | kInstrSwapBytes);

    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    if (sprite == nullptr)
        return 0;
    // Bit 1 is tested first, so a control byte of 3 reads by name and still carries the swap flag,
    // 1 takes ReadStreamed<true>, and 0 or 4 takes ReadStreamed<false>.
    if (control & 2)
        ReadByName(bytes, flags, *sprite);
    else if (control & 1)
        ReadStreamed<true>(bytes, flags, *sprite);
    else
        ReadStreamed<false>(bytes, flags, *sprite);
    Use(*sprite);
    DestroySingleObject(sprite);
    return 0;
}
