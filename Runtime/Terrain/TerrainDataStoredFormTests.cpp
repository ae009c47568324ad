/*
 * Checks the bytes a terrain asset is stored as against three references: a form built by hand
 * from its getters, its generated type tree and a fixed byte file. StoredFormBuilder makes the
 * hand-built form, Written takes the asset's own output, and ReadStreamed loads bytes into a new
 * asset, which is usually judged by writing it again. The Stored structs describe layouts with
 * fewer fields and go through ReadStoredFormSafely, which tests matching by name and version. The
 * last tests damage a valid stream and expect a logged error and a usable fallback.
 * StoredDetailPrototype::s_Version is static, so it has to be set before each safe read and
 * outlives the test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The stored form written field by field from the asset's getters, in
    // either byte order, independently of the asset's own transfer.
    class StoredFormBuilder
    {
    public:
        explicit StoredFormBuilder(bool swap) : m_Swap(swap) {}

        // Appends one value, last byte first when swapping; unswapped bytes keep the host's order.
        // On a little-endian host I32(320) gives 64, 1, 0, 0, and swapped 0, 0, 1, 64. The
        // reversal covers the whole size, so a struct has to be passed member by member or its
        // fields would change places.
        void Word(const void* value, size_t size)
        {
            const uint8_t* p = static_cast<const uint8_t*>(value);
            for (size_t i = 0; i < size; ++i)
                bytes.push_back(m_Swap ? p[size - 1 - i] : p[i]);
        }
        void I32(int32_t v) { Word(&v, 4); }
        void I64(int64_t v) { Word(&v, 8); }
        void F32(float v) { Word(&v, 4); }
        void I16(int16_t v) { Word(&v, 2); }
        // Single bytes have no byte order and bypass Word, so names, bools and byte arrays look
        // the same in both forms.
        void U8(uint8_t v) { bytes.push_back(v); }
        // Pads with zeros to a multiple of four counted from the start of the buffer, not of the
        // current field. An aligned buffer gains nothing. Bytes placed in the buffer beforehand
        // must therefore begin where the stored form begins.
        void Align()
        {
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        }
        // A reference takes 12 bytes: the instance ID in the 4-byte m_FileID and zero in the
        // 8-byte m_PathID. The 64-bit half follows directly, with no padding to an 8-byte
        // boundary.
        void Reference(int instanceID)
        {
            I32(instanceID);
            I64(0);
        }
        // The count holds the real number of elements and leaves out the padding: five values give
        // 4 + 5 bytes, then three zeros.
        void Bytes(const dynamic_array<uint8_t>& values)
        {
            I32(int32_t(values.size()));
            for (uint8_t v : values)
                U8(v);
            Align();
        }

        // Follows the field order that the type tree test lists. The order is the format: a
        // streamed read has no names to go by, so a field moved here or in the asset shifts
        // whatever comes after it.
        void Write(TerrainData& data)
        {
            const char* name = data.GetName();
            // The length excludes the terminator, which is not stored. "Hills" takes 4 + 5 bytes
            // and three of padding; an empty name is just a zero count.
            I32(int32_t(std::strlen(name)));
            for (const char* c = name; *c; ++c)
                U8(uint8_t(*c));
            Align();

            SplatDatabase& splat = data.GetSplatDatabase();
            I32(int32_t(splat.GetSplatPrototypes().size()));
            for (const SplatPrototype& layer : splat.GetSplatPrototypes())
            {
                Reference(layer.texture.GetInstanceID());
                Reference(layer.normalMap.GetInstanceID());
                // The braces form one initializer list, so the listed members must share the type
                // float or the loop does not compile. Nine floats after two references make the 60
                // bytes expected for a SplatPrototype node.
                for (float v : {layer.tileSize.x, layer.tileSize.y, layer.tileOffset.x, layer.tileOffset.y,
                                layer.specularMetallic.x, layer.specularMetallic.y, layer.specularMetallic.z,
                                layer.specularMetallic.w, layer.smoothness})
                    F32(v);
            }
            I32(int32_t(splat.GetAlphaTextures().size()));
            for (const PPtr<Texture2D>& alphamap : splat.GetAlphaTextures())
                Reference(alphamap.GetInstanceID());
            I32(splat.GetAlphamapResolution());
            I32(splat.GetBaseMapResolution());
            I32(splat.GetColorSpace());
            // The two bools share one word: two bytes, then two zeros from the single Align.
            // Aligning after each of them would add four bytes and move the detail database.
            U8(splat.GetMaterialRequiresMetallic());
            U8(splat.GetMaterialRequiresSmoothness());
            Align();

            DetailDatabase& details = data.GetDetailDatabase();
            I32(int32_t(details.GetPatches().size()));
            for (const DetailPatch& patch : details.GetPatches())
            {
                for (float v : {patch.bounds.m_Center.x, patch.bounds.m_Center.y, patch.bounds.m_Center.z,
                                patch.bounds.m_Extent.x, patch.bounds.m_Extent.y, patch.bounds.m_Extent.z})
                    F32(v);
                // Both arrays vary in length and are padded separately. The second holds one byte
                // per sample for each layer, so an 8 x 8 patch with five layers has 5 indices and
                // 5 * 64 = 320 coverage bytes.
                Bytes(patch.layerIndices);
                Bytes(patch.numberOfObjects);
            }
            I32(int32_t(details.GetDetailPrototypes().size()));
            for (const DetailPrototype& p : details.GetDetailPrototypes())
            {
                Reference(p.prototype.GetInstanceID());
                Reference(p.prototypeTexture.GetInstanceID());
                // Fifteen floats, where each colour counts as four. With two references before
                // them and two words after them a prototype takes 24 + 60 + 8 = 92 bytes.
                for (float v : {p.minWidth, p.maxWidth, p.minHeight, p.maxHeight, p.noiseSpread, p.bendFactor,
                                p.healthyColor.r, p.healthyColor.g, p.healthyColor.b, p.healthyColor.a, p.dryColor.r,
                                p.dryColor.g, p.dryColor.b, p.dryColor.a, p.lightmapFactor})
                    F32(v);
                I32(p.renderMode);
                I32(p.usePrototypeMesh);
            }
            I32(details.GetPatchCount());
            I32(details.GetPatchSamples());
            // Stands for an empty array: the type tree has a Vector3f array here, and the builder
            // gives it a zero count with no elements.
            I32(0); // random rotations
            const ColorRGBAf& tint = details.GetWavingGrassTint();
            for (float v : {tint.r, tint.g, tint.b, tint.a, details.GetWavingGrassStrength(), details.GetWavingGrassAmount(),
                            details.GetWavingGrassSpeed()})
                F32(v);
            // The tree tables come from their own database object but are stored among the detail
            // database's fields, after the grass settings and before the preload atlas list.
            TreeDatabase& trees = data.GetTreeDatabase();
            I32(int32_t(trees.GetInstances().size()));
            for (const TreeInstance& t : trees.GetInstances())
            {
                for (float v : {t.position.x, t.position.y, t.position.z, t.widthScale, t.heightScale, t.rotation})
                    F32(v);
                // A packed colour goes in as one 32-bit word, so the swapped form reverses its
                // four channels together instead of leaving them as single bytes.
                I32(int32_t(t.color.GetPacked()));
                I32(int32_t(t.lightmapColor.GetPacked()));
                I32(t.index);
            }
            I32(int32_t(trees.GetTreePrototypes().size()));
            for (const TreePrototype& p : trees.GetTreePrototypes())
            {
                Reference(p.prefab.GetInstanceID());
                F32(p.bendFactor);
            }
            I32(int32_t(details.GetPreloadTextureAtlasData().size()));
            for (const PPtr<Texture2D>& texture : details.GetPreloadTextureAtlasData())
                Reference(texture.GetInstanceID());

            const Heightmap& map = data.GetHeightmap();
            I32(int32_t(map.GetRawHeights().size()));
            for (int16_t h : map.GetRawHeights())
                I16(h);
            // An odd number of 16-bit heights ends in the middle of a word; an even number needs
            // no padding.
            Align();
            I32(int32_t(map.GetPrecomputedErrors().size()));
            for (float e : map.GetPrecomputedErrors())
                F32(e);
            I32(int32_t(map.GetMinMaxPatchHeights().size()));
            for (float r : map.GetMinMaxPatchHeights())
                F32(r);
            // The dimensions are stored after the arrays, so a streamed read has already taken in
            // the heights when it learns the width and levels they should agree with.
            I32(map.GetWidth());
            I32(map.GetHeight());
            F32(map.GetThickness());
            I32(map.GetLevels());
            F32(map.GetScale().x);
            F32(map.GetScale().y);
            F32(map.GetScale().z);
        }

        // Public so that a test can put in the start of an existing stored form and append to it.
        std::vector<uint8_t> bytes;

    private:
        bool m_Swap;
    };

    std::vector<uint8_t> Written(TerrainData& data)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(data, &bytes, kNoTransferInstructionFlags);
        // Copied into a std::vector because the array lives in temporary memory, while the tests
        // keep, compare and edit the result.
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    std::vector<uint8_t> Built(TerrainData& data, bool swap)
    {
        StoredFormBuilder builder(swap);
        builder.Write(data);
        return builder.bytes;
    }

    // Loads a stored form by position alone, with no type tree to match names. kSwap selects both
    // the reader type and its flag, and the two must agree with the byte order of the input.
    template<bool kSwap>
    void ReadStreamed(const std::vector<uint8_t>& stored, TerrainData& target)
    {
        // Declared before the source and the reader, so it is destroyed after them and the bytes
        // stay valid for the whole read.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(stored.data(), stored.data() + stored.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> reader;
        CachedReader& cache = reader.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags, kMemTempAlloc);
        // The order matters: Init hands out the cache, InitRead attaches it to the bytes, and only
        // then can the transfer pull values through the reader.
        cache.InitRead(source, 0, bytes.size());
        target.VirtualRedirectTransfer(reader);
        // The read must stop exactly at the end of the input. This catches a skipped or extra
        // field even where the values that were read look plausible.
        CHECK_EQUAL(bytes.size(), cache.End());
    }

    // Returns the first match at any byte offset, aligned or not, or size_t(-1) when there is
    // none. A needle has to be distinctive enough not to occur earlier by chance.
    size_t Find(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
    {
        // The length is added on the left because subtracting it from the haystack's size would
        // wrap around for a needle longer than the haystack.
        for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
        {
            if (std::memcmp(&haystack[i], needle.data(), needle.size()) == 0)
                return i;
        }
        return size_t(-1);
    }

    // Stored forms of another layout, read by field names.
    struct StoredSplat
    {
        static const char* GetTypeString() { return "SplatDatabase"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(alphamapResolution, "m_AlphamapResolution");
            if (withColorSpace)
                transfer.Transfer(colorSpace, "m_ColorSpace");
            // The flags appear or vanish as a pair together with their padding, so the form stays
            // word-aligned either way.
            if (withMaterialFlags)
            {
                transfer.Transfer(requiresMetallic, "m_MaterialRequiresMetallic");
                transfer.Transfer(requiresSmoothness, "m_MaterialRequiresSmoothness");
                transfer.Align();
            }
        }
        // These switches shape the layout and are not stored themselves. They must have the same
        // values while the layout is described and while the data is written.
        bool withColorSpace = false, withMaterialFlags = false;
        int alphamapResolution = 256, colorSpace = 0;
        bool requiresMetallic = false, requiresSmoothness = false;
    };

    struct StoredDetailPrototype
    {
        static const char* GetTypeString() { return "DetailPrototype"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Set from the static member, so a change applies to each StoredDetailPrototype at
            // once, including ones that already exist.
            transfer.SetVersion(s_Version);
            transfer.Transfer(prototype, "prototype");
            transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
        }
        // Element nodes are described from a default element: the version
        // is the stored form's, not the element's.
        static int s_Version;
        PPtr<Norvo::GameObject> prototype;
        int usePrototypeMesh = 0;
    };

    int StoredDetailPrototype::s_Version = 1;

    struct StoredDetails
    {
        static const char* GetTypeString() { return "DetailDatabase"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Equals the version the type tree test expects of the real DetailDatabase, so only
            // the version of the prototypes inside it varies.
            transfer.SetVersion(2);
            transfer.Transfer(prototypes, "m_DetailPrototypes");
        }
        std::vector<StoredDetailPrototype> prototypes;
    };

    struct StoredTerrain
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // No height map is transferred, so a safe read finds nothing stored for that field of
            // the target.
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(splat, "m_SplatDatabase", kMetaHidden);
            transfer.Transfer(details, "m_DetailDatabase", kMetaHidden);
        }
        NorvoStr name = "Stored";
        StoredSplat splat;
        StoredDetails details;
    };

    struct StoredFormFixture : TestFixtureBase
    {
        TerrainData& NewData() { return *NewTestObject<TerrainData>(true); }

        // Heights on a 33 x 33 map (an odd sample count), five detail layers
        // in one patch and two splat layers.
        TerrainData& FilledData()
        {
            TerrainData& data = NewData();
            data.SetName("Hills");
            Heightmap& map = data.GetHeightmap();
            map.SetResolution(33);
            map.SetSize(Vector3f(64.0f, 20.0f, 32.0f));
            map.SetThickness(2.5f);
            const float heights[] = {0.25f, 0.5f, 1.0f};
            // Sets samples x = 3 to 5 in row y = 4. The 0.5 lands at (4, 4), where the read-back
            // test expects the raw height 16383.
            map.SetHeights(3, 4, 3, 1, heights, false);

            DetailDatabase& details = data.GetDetailDatabase();
            // 16 samples across with 8 per patch give 2 x 2 patches.
            details.SetDetailResolution(16, 8);
            dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
            // The prototypes must exist before SetLayer below refers to them by index.
            prototypes.resize_initialized(5);
            // One prototype gets a mode of its own, so a read that mixes up or drops elements
            // shows at index 3.
            prototypes[3].renderMode = kDetailMeshLit;
            details.SetDetailPrototypes(prototypes);
            for (int layer = 0; layer < 5; ++layer)
            {
                const int count = layer + 1;
                // Layer n puts n + 1 objects in the cell x = n, y = 2. Since x stays below 8, the
                // five cells fall in patch 0, which ends up with the layer indices 0 to 4; layer 4
                // holds 5 objects at (4, 2).
                details.SetLayer(layer, 2, 1, 1, layer, &count);
            }

            TreeDatabase& trees = data.GetTreeDatabase();
            // The instance added below needs a prototype to refer to; this one keeps its default
            // values.
            trees.GetTreePrototypes().resize_initialized(1);
            TreeInstance tree;
            tree.position = Vector3f(0.5f, 0.0f, 0.25f);
            tree.widthScale = tree.heightScale = 1.5f;
            trees.GetInstances().push_back(tree);
            return data;
        }
    };
}

namespace TerrainStoredFormDetail
{
    // The node at a path of child names separated by '/'; "" is the node itself.
    TypeTreeIterator Find(TypeTreeIterator node, const std::string& path)
    {
        // Each pass of the loop goes down one level. A name without a match makes the node null,
        // which ends the loop and is returned, so callers must test for null.
        size_t start = 0;
        while (!node.IsNull() && start < path.size())
        {
            // Without a further '/' find gives npos, and min turns that into the end of the path.
            // For "m_SplatDatabase/m_Splats" the names span 0 to 15 and 16 to 24; start then
            // becomes 25, past the size of 24, and the loop ends.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            TypeTreeIterator child = node.Children();
            while (!child.IsNull() && name != child.Name().c_str())
                child = child.Next();
            node = child;
            start = end + 1;
        }
        return node;
    }

    std::vector<std::string> ChildNames(TypeTreeIterator node)
    {
        // Keeps the stored order, so comparing with an expected list fails on a moved, added or
        // missing field alike.
        std::vector<std::string> names;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            names.push_back(child.Name().c_str());
        return names;
    }
}

SUITE(TerrainDataStoredFormTests)
{
    TEST_FIXTURE(StoredFormFixture, EmptyData_StoresElevenZeroCountsAndReadsBackEqual)
    {
        TerrainData& data = NewData();
        const std::vector<uint8_t> written = Written(data);
        // Name 4; splat 6 words and two bools with their padding; detail 15
        // words; height map 10 words.
        CHECK_EQUAL(4u + 24u + 60u + 40u, written.size());
        CHECK(written == Built(data, false));

        TerrainData& copy = NewData();
        // The copy starts out as empty as the source, so the main evidence here is that the read
        // ends at the last byte and disturbs no default.
        ReadStreamed<false>(written, copy);
        CHECK(Written(copy) == written);
    }

    // The type tree the proxy transfer builds: each table's fields in order,
    // their types, versions, byte sizes and meta flags (the hidden flag of
    // the four top fields inherited, vectors and colours marked, alignment
    // on the named nodes and child-aligns on their ancestors).
    TEST_FIXTURE(StoredFormFixture, TypeTree_NamesTypesVersionsAndFlagsFollowTheTables)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(NewData(), &tree, kNoTransferInstructionFlags);
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL("Base", std::string(root.Name().c_str()));
        CHECK_EQUAL("TerrainData", std::string(root.Type().c_str()));
        CHECK_EQUAL(1, int(root->m_Version));

        struct Fields
        {
            const char* path;
            std::vector<std::string> children;
        };
        // Each row gives the complete child list of one node. The elements of an array are reached
        // through "Array/data", which describes one element, so the tables can be checked although
        // the asset is empty.
        const Fields tables[] = {
            {"", {"m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"}},
            {"m_SplatDatabase",
             {"m_Splats", "m_AlphaTextures", "m_AlphamapResolution", "m_BaseMapResolution", "m_ColorSpace",
              "m_MaterialRequiresMetallic", "m_MaterialRequiresSmoothness"}},
            {"m_SplatDatabase/m_Splats/Array/data", {"texture", "normalMap", "tileSize", "tileOffset", "specularMetallic", "smoothness"}},
            {"m_DetailDatabase",
             {"m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples", "m_RandomRotations", "WavingGrassTint",
              "m_WavingGrassStrength", "m_WavingGrassAmount", "m_WavingGrassSpeed", "m_TreeInstances", "m_TreePrototypes",
              "m_PreloadTextureAtlasData"}},
            {"m_DetailDatabase/m_Patches/Array/data", {"bounds", "layerIndices", "numberOfObjects"}},
            {"m_DetailDatabase/m_Patches/Array/data/bounds", {"m_Center", "m_Extent"}},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data",
             {"prototype", "prototypeTexture", "minWidth", "maxWidth", "minHeight", "maxHeight", "noiseSpread", "bendFactor",
              "healthyColor", "dryColor", "lightmapFactor", "renderMode", "usePrototypeMesh"}},
            {"m_Heightmap",
             {"m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights", "m_Width", "m_Height", "m_Thickness", "m_Levels", "m_Scale"}},
            {"m_SplatDatabase/m_Splats/Array/data/texture", {"m_FileID", "m_PathID"}},
        };
        for (const Fields& table : tables)
        {
            const TypeTreeIterator node = TerrainStoredFormDetail::Find(root, table.path);
            // REQUIRE ends the test on failure; the lines below would otherwise use a null node.
            REQUIRE CHECK(!node.IsNull());
            CHECK(table.children == TerrainStoredFormDetail::ChildNames(node));
        }

        // The bits are written out as numbers, so a renumbered engine constant fails the test
        // instead of changing both sides of the comparison.
        const uint32_t hidden = 1, alignAfter = 0x4000, childAligns = 0x8000, vector = 0x200000;
        struct Node
        {
            const char* path;
            const char* type;
            int version;
            uint32_t flags;
            int byteSize;  // -1: variable
        };
        // Alignment sits in two places. Byte arrays and the name carry alignAfter on their Array
        // node and childAligns on the node above, while m_Heights carries alignAfter on the vector
        // node itself. Fixed sizes are the sums of their fields, such as 2 * 12 + 9 * 4 = 60 for
        // SplatPrototype; a node containing an array has no fixed size.
        const Node nodes[] = {
            {"m_Name", "string", 1, hidden | childAligns, -1},
            {"m_Name/Array", "Array", 1, hidden | alignAfter, -1},
            {"m_SplatDatabase", "SplatDatabase", 1, hidden | childAligns, -1},
            {"m_SplatDatabase/m_Splats", "vector", 1, hidden, -1},
            {"m_SplatDatabase/m_Splats/Array/data", "SplatPrototype", 1, hidden, 60},
            {"m_SplatDatabase/m_Splats/Array/data/normalMap", "PPtr<Texture2D>", 1, hidden, 12},
            {"m_SplatDatabase/m_Splats/Array/data/normalMap/m_FileID", "int", 1, hidden, 4},
            {"m_SplatDatabase/m_Splats/Array/data/normalMap/m_PathID", "SInt64", 1, hidden, 8},
            {"m_SplatDatabase/m_Splats/Array/data/tileSize", "Vector2f", 1, hidden | vector, 8},
            {"m_SplatDatabase/m_Splats/Array/data/tileOffset/y", "float", 1, hidden | vector, 4},
            {"m_SplatDatabase/m_Splats/Array/data/specularMetallic", "Vector4f", 1, hidden | vector, 16},
            {"m_SplatDatabase/m_Splats/Array/data/smoothness", "float", 1, hidden, 4},
            {"m_SplatDatabase/m_AlphaTextures/Array/data", "PPtr<Texture2D>", 1, hidden, 12},
            {"m_SplatDatabase/m_ColorSpace", "int", 1, hidden, 4},
            {"m_SplatDatabase/m_MaterialRequiresMetallic", "bool", 1, hidden, 1},
            {"m_SplatDatabase/m_MaterialRequiresSmoothness", "bool", 1, hidden | alignAfter, 1},
            {"m_DetailDatabase", "DetailDatabase", 2, hidden | childAligns, -1},
            {"m_DetailDatabase/m_Patches/Array/data", "DetailPatch", 1, hidden | childAligns, -1},
            {"m_DetailDatabase/m_Patches/Array/data/bounds", "AABB", 1, hidden, 24},
            {"m_DetailDatabase/m_Patches/Array/data/bounds/m_Extent", "Vector3f", 1, hidden | vector, 12},
            {"m_DetailDatabase/m_Patches/Array/data/bounds/m_Extent/z", "float", 1, hidden | vector, 4},
            {"m_DetailDatabase/m_Patches/Array/data/layerIndices", "vector", 1, hidden | childAligns, -1},
            {"m_DetailDatabase/m_Patches/Array/data/layerIndices/Array", "Array", 1, hidden | alignAfter, -1},
            {"m_DetailDatabase/m_Patches/Array/data/numberOfObjects/Array/data", "UInt8", 1, hidden, 1},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data", "DetailPrototype", 2, hidden, 92},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data/prototype", "PPtr<GameObject>", 1, hidden, 12},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data/dryColor", "ColorRGBA", 1, hidden | vector, 16},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data/dryColor/a", "float", 1, hidden | vector, 4},
            {"m_DetailDatabase/m_DetailPrototypes/Array/data/renderMode", "int", 1, hidden, 4},
            {"m_DetailDatabase/m_PatchSamples", "int", 1, hidden, 4},
            {"m_DetailDatabase/m_RandomRotations/Array/data", "Vector3f", 1, hidden | vector, 12},
            {"m_DetailDatabase/WavingGrassTint", "ColorRGBA", 1, hidden | vector, 16},
            {"m_DetailDatabase/m_WavingGrassSpeed", "float", 1, hidden, 4},
            {"m_DetailDatabase/m_TreeInstances", "vector", 1, hidden, -1},
            {"m_DetailDatabase/m_TreePrototypes", "vector", 1, hidden, -1},
            {"m_DetailDatabase/m_PreloadTextureAtlasData/Array/data", "PPtr<Texture2D>", 1, hidden, 12},
            {"m_Heightmap", "Heightmap", 1, hidden | childAligns, -1},
            {"m_Heightmap/m_Heights", "vector", 1, hidden | alignAfter, -1},
            {"m_Heightmap/m_Heights/Array/data", "SInt16", 1, hidden, 2},
            {"m_Heightmap/m_PrecomputedError/Array/data", "float", 1, hidden, 4},
            {"m_Heightmap/m_Thickness", "float", 1, hidden, 4},
            {"m_Heightmap/m_Levels", "int", 1, hidden, 4},
            {"m_Heightmap/m_Scale", "Vector3f", 1, hidden | vector, 12},
        };
        for (const Node& expected : nodes)
        {
            const TypeTreeIterator node = TerrainStoredFormDetail::Find(root, expected.path);
            REQUIRE CHECK(!node.IsNull());
            const bool matches = std::string(node.Type().c_str()) == expected.type && int(node->m_Version) == expected.version &&
                                 node->m_MetaFlag == expected.flags && node->m_ByteSize == expected.byteSize;
            CHECK(matches);
            if (!matches)
                CHECK_EQUAL(expected.path, std::string(node.Type().c_str()) + " v" + std::to_string(node->m_Version) + " flags " +
                                               std::to_string(node->m_MetaFlag) + " size " + std::to_string(node->m_ByteSize));
        }
    }

    TEST_FIXTURE(StoredFormFixture, FilledData_FollowsTheTablesWithTheirPadding)
    {
        TerrainData& data = FilledData();
        const std::vector<uint8_t> written = Written(data);
        CHECK(written == Built(data, false));

        // 1089 heights: two zero bytes before the error count.
        StoredFormBuilder heights(false);
        // The count 33 * 33 = 1089 serves as the needle that locates the height array.
        heights.I32(1089);
        const size_t at = Find(written, heights.bytes);
        REQUIRE CHECK(at != size_t(-1));
        // Skips the 4-byte count and 2178 bytes of heights. 2182 is two more than a multiple of
        // four, hence two bytes of padding.
        const size_t errorCount = at + 4 + 1089 * 2;
        CHECK_EQUAL(0, written[errorCount]);
        CHECK_EQUAL(0, written[errorCount + 1]);
        int32_t errors = 0;
        // Copied out because the buffer holds plain bytes; reading them through an int pointer
        // would break the aliasing rules.
        std::memcpy(&errors, &written[errorCount + 2], 4);
        CHECK_EQUAL(int32_t(data.GetHeightmap().GetTotalPatchCount()), errors);

        // The five layer indices of the first patch, then three zero bytes.
        const std::vector<uint8_t> indices = {5, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 64, 1, 0, 0};
        CHECK(Find(written, indices) != size_t(-1));

        // The two bools of the splat database, then two zero bytes, then the
        // patch count of the detail database (2 x 2 patches).
        const std::vector<uint8_t> bools = {1, 1, 0, 0, 4, 0, 0, 0};
        CHECK(Find(written, bools) != size_t(-1));
    }

    TEST_FIXTURE(StoredFormFixture, WrittenData_ReadsBackEveryField)
    {
        TerrainData& data = FilledData();
        const std::vector<uint8_t> written = Written(data);
        TerrainData& copy = NewData();
        ReadStreamed<false>(written, copy);
        // Writing the copy again covers the fields that are not checked by value below.
        CHECK(Written(copy) == written);
        CHECK_EQUAL(2.5f, copy.GetHeightmap().GetThickness());
        CHECK_EQUAL(1, copy.GetHeightmap().GetLevels());
        CHECK_EQUAL(16383, copy.GetHeightmap().GetRawHeight(4, 4));
        CHECK_EQUAL(2, copy.GetDetailDatabase().GetPatchCount());
        CHECK_EQUAL(kDetailMeshLit, copy.GetDetailDatabase().GetDetailPrototypes()[3].renderMode);
        int cell = 0;
        // Layer 4 at (4, 2) was filled with 5 objects; zero here would mean that the indices or
        // the coverage were lost.
        copy.GetDetailDatabase().GetLayer(4, 2, 1, 1, 4, &cell);
        CHECK_EQUAL(5, cell);
        REQUIRE CHECK_EQUAL(1u, copy.GetTreeDatabase().GetInstances().size());
        CHECK_EQUAL(1.5f, copy.GetTreeDatabase().GetInstances()[0].heightScale);
    }

    TEST_FIXTURE(StoredFormFixture, SwappedData_ReadsLikeNativeData)
    {
        TerrainData& data = FilledData();
        const std::vector<uint8_t> swapped = Built(data, true);
        // Guards the test itself: if the builder ignored its flag, both forms would be equal and
        // nothing would be swapped.
        CHECK(swapped != Built(data, false));
        TerrainData& copy = NewData();
        // The result is compared in native order, since Written passes no swap flag.
        ReadStreamed<true>(swapped, copy);
        CHECK(Written(copy) == Written(data));
    }

    TEST_FIXTURE(StoredFormFixture, ReferenceFileOfTheScript_ReadsEveryField)
    {
        // The included file is pasted between the braces, so it has to be a comma-separated list
        // of byte values.
        const std::vector<uint8_t> reference = {
#include "ReferenceTerrainData.inc"
        };
        TerrainData& data = NewData();
        ReadStreamed<false>(reference, data);
        CHECK_EQUAL("Ref", std::string(data.GetName()));
        SplatDatabase& splat = data.GetSplatDatabase();
        REQUIRE CHECK_EQUAL(1u, splat.GetSplatPrototypes().size());
        const SplatPrototype& layer = splat.GetSplatPrototypes()[0];
        // The two sizes differ, so exchanged components would show.
        CHECK_EQUAL(20.0f, layer.tileSize.x);
        CHECK_EQUAL(10.0f, layer.tileSize.y);
        CHECK_EQUAL(0.25f, layer.specularMetallic.y);
        CHECK_EQUAL(1.0f, layer.specularMetallic.w);
        CHECK_EQUAL(0.75f, layer.smoothness);
        CHECK_EQUAL(64, splat.GetAlphamapResolution());
        CHECK_EQUAL(128, splat.GetBaseMapResolution());
        CHECK_EQUAL(1, splat.GetColorSpace());
        CHECK(!splat.GetMaterialRequiresMetallic());
        CHECK(splat.GetMaterialRequiresSmoothness());

        DetailDatabase& details = data.GetDetailDatabase();
        CHECK_EQUAL(2, details.GetPatchCount());
        CHECK_EQUAL(8, details.GetPatchSamples());
        REQUIRE CHECK_EQUAL(1u, details.GetDetailPrototypes().size());
        CHECK_EQUAL(int(kDetailBillboard), details.GetDetailPrototypes()[0].renderMode);
        CHECK_EQUAL(10.0f, details.GetDetailPrototypes()[0].noiseSpread);
        int cell = 0;
        // With 8 samples per patch, the cell (10, 9) lies in patch (1, 1). This shows that the
        // coverage of a patch other than the first reaches its place.
        details.GetLayer(10, 9, 1, 1, 0, &cell);
        CHECK_EQUAL(9, cell);
        CHECK_CLOSE(0.7f, details.GetWavingGrassTint().r, 1e-6f);

        TreeDatabase& trees = data.GetTreeDatabase();
        REQUIRE CHECK_EQUAL(1u, trees.GetInstances().size());
        CHECK_EQUAL(0.75f, trees.GetInstances()[0].position.z);
        CHECK_EQUAL(3.0f, trees.GetInstances()[0].heightScale);
        CHECK(trees.GetInstances()[0].color == ColorRGBA32(255, 255, 255, 255));
        REQUIRE CHECK_EQUAL(1u, trees.GetTreePrototypes().size());
        CHECK_EQUAL(0.5f, trees.GetTreePrototypes()[0].bendFactor);

        const Heightmap& map = data.GetHeightmap();
        CHECK_EQUAL(33, map.GetWidth());
        CHECK_EQUAL(1, map.GetLevels());
        CHECK_EQUAL(2.0f, map.GetThickness());
        CHECK_EQUAL(1234, map.GetRawHeight(5, 7));
        // The mirrored position must be empty, which rules out rows and columns being exchanged.
        CHECK_EQUAL(0, map.GetRawHeight(7, 5));
        CHECK_EQUAL(100.0f, map.GetScale().y);
        // What the asset writes again is the script's file, byte for byte.
        CHECK(Written(data) == reference);
    }

    TEST_FIXTURE(StoredFormFixture, SafeRead_MissingFieldsKeepTheirDefaults)
    {
        struct Case
        {
            bool withColorSpace, withMaterialFlags;
            int storedColorSpace;
            // The values expected after the read. The first case stores no flags and keeps true;
            // the second stores the struct's false, which differs from that default, so a skipped
            // read could not pass.
            bool requiresMetallic, requiresSmoothness;
        } cases[] = {{false, false, 0, true, true}, {true, true, 1, false, false}};
        for (const Case& c : cases)
        {
            StoredTerrain stored;
            stored.splat.withColorSpace = c.withColorSpace;
            stored.splat.colorSpace = c.storedColorSpace;
            stored.splat.withMaterialFlags = c.withMaterialFlags;
            TerrainData& data = NewData();
            // Awaking the new asset builds its base map where textures can be
            // made (after other suites started graphics), which records the
            // active colour space; a missing field keeps whatever was there.
            const int colorSpaceBefore = data.GetSplatDatabase().GetColorSpace();
            ReadStoredFormSafely(stored, "TerrainData", data);
            CHECK_EQUAL("Stored", std::string(data.GetName()));
            // StoredSplat stores 256 in both cases, so this field is present even when the
            // optional ones are missing.
            CHECK_EQUAL(256, data.GetSplatDatabase().GetAlphamapResolution());
            CHECK_EQUAL(c.withColorSpace ? c.storedColorSpace : colorSpaceBefore, data.GetSplatDatabase().GetColorSpace());
            CHECK_EQUAL(c.requiresMetallic, data.GetSplatDatabase().GetMaterialRequiresMetallic());
            CHECK_EQUAL(c.requiresSmoothness, data.GetSplatDatabase().GetMaterialRequiresSmoothness());
            // The base map resolution and the height map are not part of the stored layout, so 512
            // and a width of 0 are what the new asset had already.
            CHECK_EQUAL(512, data.GetSplatDatabase().GetBaseMapResolution());
            CHECK_EQUAL(0, data.GetHeightmap().GetWidth());
        }
    }

    TEST_FIXTURE(StoredFormFixture, SafeRead_VersionOneDetailPrototypeUsesAMeshWhenItsPrototypeResolves)
    {
        // Supplies an instance ID that resolves to a live object for as long as the cases run.
        Norvo::GameObject& prefab = *NewTestObject<Norvo::GameObject>(true);
        struct Case
        {
            // Version 1 ignores the stored flag and asks whether the prototype resolves: the
            // prefab gives 1 despite a stored 0, while ID 0 and the unknown ID 987654321 give 0
            // despite a stored 1. Version 2 takes the stored flag as it is, with or without a
            // prototype.
            int version, prototypeID, stored, expected;
        } cases[] = {{1, prefab.GetInstanceID(), 0, 1}, {1, 0, 1, 0}, {1, 987654321, 1, 0}, {2, 0, 1, 1}, {2, prefab.GetInstanceID(), 0, 0}};
        for (const Case& c : cases)
        {
            StoredTerrain stored;
            StoredDetailPrototype prototype;
            // Has to be set before the read below, which describes the stored layout with whatever
            // version is current.
            StoredDetailPrototype::s_Version = c.version;
            prototype.prototype = PPtr<Norvo::GameObject>(c.prototypeID);
            prototype.usePrototypeMesh = c.stored;
            stored.details.prototypes.push_back(prototype);
            TerrainData& data = NewData();
            ReadStoredFormSafely(stored, "TerrainData", data);
            REQUIRE CHECK_EQUAL(1u, data.GetDetailDatabase().GetDetailPrototypes().size());
            const DetailPrototype& read = data.GetDetailDatabase().GetDetailPrototypes()[0];
            CHECK_EQUAL(c.expected, read.usePrototypeMesh);
            // maxWidth is not in the stored prototype, so 2 is the default of a new element.
            CHECK_EQUAL(2.0f, read.maxWidth);
        }
        // The value would otherwise carry over into later tests, because the member is static.
        StoredDetailPrototype::s_Version = 1;
    }

    TEST_FIXTURE(StoredFormFixture, DamagedHeightmapSizes_GiveAFlatMapOfTheClampedResolution)
    {
        struct Case
        {
            int width, levels, heights;
            // A map of n levels is 16 * 2^n + 1 samples wide: 33 for 1, 65 for 2, 129 for 3.
            // Levels of -2 and 0 rise to 1, and 3 stays although 1089 heights fill only 33 x 33.
            // Too many levels are cut down: 11 without heights to 3, and 9 with 257 * 257 heights
            // to 4, since 16 * 16 + 1 = 257.
            int expectedLevels;
        } cases[] = {
            {33, 1, 1000, 1},                         // too few heights
            {65, 1, 65 * 65, 1},                      // width of another level count
            {33, -2, 33 * 33, 1},                     // levels out of range
            {33, 3, 33 * 33, 3},                      // width of fewer levels
            {33, 0, 33 * 33, 1},   {32769, 11, 0, 3}, // the most levels and no heights: a small map, not 2 GB
            {65, 9, 257 * 257, 4},                    // the heights fill a map of 4 levels
        };
        for (const Case& c : cases)
        {
            StoredFormBuilder builder(false);
            TerrainData& empty = NewData();
            std::vector<uint8_t> bytes = Built(empty, false);
            // Replace the empty height map (the last 40 bytes) by a damaged one.
            bytes.resize(bytes.size() - 40);
            builder.bytes = bytes;
            builder.I32(c.heights);
            // A rising ramp instead of zeros, so that a flat map afterwards proves a reset. The
            // mask keeps the values from 0 to 16383, within the range of int16_t.
            for (int i = 0; i < c.heights; ++i)
                builder.I16(int16_t(i & 0x3FFF));
            builder.Align();
            // Five patch errors and ten bounds, two for each patch, so these arrays agree with
            // each other whatever the case does to the heights and sizes.
            builder.I32(5);
            for (int i = 0; i < 5; ++i)
                builder.F32(0.0f);
            builder.I32(10);
            for (int i = 0; i < 10; ++i)
                builder.F32(0.0f);
            // Written twice, as width and as height: the damaged maps are still square.
            builder.I32(c.width);
            builder.I32(c.width);
            builder.F32(1.0f);
            builder.I32(c.levels);
            builder.F32(1.0f);
            builder.F32(1.0f);
            builder.F32(1.0f);

            TerrainData& target = NewData();
            // Announced before the read, because the read is what logs the error.
            ExpectLogMessageTriggeredByTest(LogType_Error, "it is reset to a flat map");
            // ReadStreamed also checks the end position, so even a damaged height map must be
            // consumed completely.
            ReadStreamed<false>(builder.bytes, target);
            const Heightmap& map = target.GetHeightmap();
            const int side = 16 * (1 << c.expectedLevels) + 1;
            CHECK_EQUAL(c.expectedLevels, map.GetLevels());
            CHECK_EQUAL(side, map.GetWidth());
            CHECK_EQUAL(size_t(side) * side, map.GetRawHeights().size());
            CHECK_EQUAL(size_t(map.GetTotalPatchCount()) * 2, map.GetMinMaxPatchHeights().size());
            // The far corner is the last sample of the new map. A partly kept ramp would leave a
            // value there, such as 1088 at the end of 33 x 33 heights.
            CHECK_EQUAL(0, map.GetRawHeight(side - 1, side - 1));
        }
    }

    TEST_FIXTURE(StoredFormFixture, DamagedDetailPatches_DropTheirLayers)
    {
        TerrainData& data = FilledData();
        // Patch 0 claims five layers but holds one layer's coverage.
        std::vector<uint8_t> written = Written(data);
        // The little-endian count 320. Its first match belongs to patch 0, the only patch that
        // FilledData gives any layers.
        const std::vector<uint8_t> coverageCount = {64, 1, 0, 0};
        const size_t at = Find(written, coverageCount);
        REQUIRE CHECK(at != size_t(-1));
        const std::vector<uint8_t> shorter = {64, 0, 0, 0};
        std::copy(shorter.begin(), shorter.end(), written.begin() + at);
        // Keeps the first 64 coverage bytes and removes the other 256. The stream gets shorter by
        // a multiple of four, so the fields behind it keep their alignment and can still be read.
        written.erase(written.begin() + at + 4 + 64, written.begin() + at + 4 + 320);

        TerrainData& copy = NewData();
        ExpectLogMessageTriggeredByTest(LogType_Error, "its layers are dropped");
        ReadStreamed<false>(written, copy);
        CHECK(copy.GetDetailDatabase().IsPatchEmpty(0, 0));
        // The damaged patch is emptied but stays in the list, so the 2 x 2 grid remains complete.
        REQUIRE CHECK_EQUAL(4u, copy.GetDetailDatabase().GetPatches().size());
        int none = 0;
        CHECK_EQUAL(0, copy.GetDetailDatabase().GetSupportedLayers(0, 0, 8, 8, nullptr));
        // The same cell held 5 objects before the damage.
        copy.GetDetailDatabase().GetLayer(4, 2, 1, 1, 4, &none);
        CHECK_EQUAL(0, none);
    }
}
