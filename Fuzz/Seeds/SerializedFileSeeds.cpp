// Serialized files from the test builder: game objects in each format the
// reader takes, both byte orders, with and without type trees, a stored
// layout that differs from the running class (safe reads), and files whose
// header words, counts and object positions lie.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/Word.h"
#include <vector>

namespace
{
    SeedBytes ToSeed(const dynamic_array<std::uint8_t>& bytes)
    {
        return SeedBytes(bytes.begin(), bytes.end());
    }

    // Produced objects live until the set is written.
    struct GameObjects
    {
        ~GameObjects()
        {
            for (Object* object : objects)
                DestroySingleObject(object);
        }

        Object& Make(const char* name)
        {
            Object* object = Object::Produce(Norvo::GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
            static_cast<Norvo::GameObject*>(object)->SetName(name);
            objects.push_back(object);
            return *object;
        }

        std::vector<Object*> objects;
    };

    SerializedFileBuilder TwoGameObjects(GameObjects& made, int format, bool bigEndian, bool trees)
    {
        SerializedFileBuilder builder;
        builder.formatVersion = format;
        builder.bigEndian = bigEndian;
        builder.typeTrees = trees;
        builder.AddObject(1, made.Make("Player"));
        builder.AddObject(2, made.Make("A somewhat longer name for the second object"));
        builder.AddExternal("library/default resources", NorvoGUID(), 0);
        return builder;
    }

    // The game object's layout with one field the running class lacks, so
    // the file must be read by the safe reader.
    SerializedFileBuilder OlderLayout(GameObjects& made, bool bigEndian)
    {
        SerializedFileBuilder builder = TwoGameObjects(made, 15, bigEndian, true);
        TypeTree tree;
        GenerateTypeTree(made.Make("layout"), &tree, kNoTransferInstructionFlags);
        const TypeTreeIterator extra = tree.AddChild(tree.Root());
        tree.AssignNameString(extra, "m_Removed");
        tree.AssignTypeString(extra, "int");
        tree.GetNode(tree.GetNodeCount() - 1).m_ByteSize = 4;
        if (SerializedFileBuilder::TypeEntry* type = builder.FindType(Norvo::GameObject::kClassID))
            type->tree = tree;
        return builder;
    }

    void AddValidFiles(SeedSet& seeds)
    {
        GameObjects made;
        for (int format : {9, 14, 15})
            for (bool bigEndian : {false, true})
                for (bool trees : {false, true})
                    seeds.AddValid(Format("format%d-%s-%s", format, bigEndian ? "big" : "little", trees ? "trees" : "notrees"),
                                   ToSeed(TwoGameObjects(made, format, bigEndian, trees).Build()));
        seeds.AddValid("format15-older-layout", ToSeed(OlderLayout(made, false).Build()));
        seeds.AddValid("format15-older-layout-big", ToSeed(OlderLayout(made, true).Build()));
    }

    void AddHostileFiles(SeedSet& seeds)
    {
        GameObjects made;
        struct Case
        {
            const char* name;
            void (*apply)(SerializedFileBuilder&);
        } const kCases[] = {
            {"metadata-size-0xFFFFFFFF", [](SerializedFileBuilder& b) { b.overrides.metadataSize = 0xFFFFFFFFu; }},
            {"file-size-0xFFFFFFFF", [](SerializedFileBuilder& b) { b.overrides.fileSize = 0xFFFFFFFFu; }},
            {"data-offset-past-end", [](SerializedFileBuilder& b) { b.overrides.dataOffset = 0x7FFFFFF0u; }},
            {"data-offset-0xFFFFFFFF", [](SerializedFileBuilder& b) { b.overrides.dataOffset = 0xFFFFFFFFu; }},
            {"type-count-2pow31", [](SerializedFileBuilder& b) { b.overrides.typeCount = INT32_MIN; }},
            {"type-count-2pow31-less-1", [](SerializedFileBuilder& b) { b.overrides.typeCount = INT32_MAX; }},
            {"object-count-2pow31", [](SerializedFileBuilder& b) { b.overrides.objectCount = INT32_MIN; }},
            {"object-count-2pow31-less-1", [](SerializedFileBuilder& b) { b.overrides.objectCount = INT32_MAX; }},
            {"script-type-count-2pow31-less-1", [](SerializedFileBuilder& b) { b.overrides.scriptTypeCount = INT32_MAX; }},
            {"external-count-2pow31-less-1", [](SerializedFileBuilder& b) { b.overrides.externalCount = INT32_MAX; }},
            {"object-start-past-end", [](SerializedFileBuilder& b) { b.GetObjects()[0].byteStart = 0x7FFFFF00u; }},
            {"object-size-0xFFFFFFFF", [](SerializedFileBuilder& b) { b.GetObjects()[0].byteSize = 0xFFFFFFFFu; }},
            {"object-start-and-size-wrap", [](SerializedFileBuilder& b) {
                 b.GetObjects()[0].byteStart = 0xFFFFFFF0u;
                 b.GetObjects()[0].byteSize = 0x20u;
             }},
        };
        for (const Case& hostile : kCases)
            for (bool trees : {false, true})
            {
                SerializedFileBuilder builder = TwoGameObjects(made, 15, false, trees);
                hostile.apply(builder);
                seeds.AddHostile(Format("%s-%s", hostile.name, trees ? "trees" : "notrees"), ToSeed(builder.Build()));
            }
    }
}

namespace
{
    // A bundle's table of contents and a manifest, whose runs and
    // dependency links the target follows after reading.
    void AddBundleFiles(SeedSet& seeds)
    {
        for (bool trees : {false, true})
            for (bool bigEndian : {false, true})
            {
                Object* bundleObject = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
                Object* manifestObject = Object::Produce(AssetBundleManifest::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
                AssetBundle& bundle = *static_cast<AssetBundle*>(bundleObject);
                AssetBundleManifest& manifest = *static_cast<AssetBundleManifest*>(manifestObject);
                bundle.m_PreloadTable.resize_initialized(3);
                const std::int32_t runs[][2] = {{0, 3}, {2, 1}, {-1, 2}, {2, 0x7FFFFFFF}};
                for (const auto& run : runs)
                {
                    AssetBundle::AssetInfo info;
                    info.preloadIndex = run[0];
                    info.preloadSize = run[1];
                    bundle.m_Container.insert(AssetBundle::Container::value_type(NorvoStr("assets/tree.prefab"), info));
                }
                bundle.m_AssetBundleName = "trees";
                bundle.m_Dependencies.push_back(ConstantString("shared", kMemString));
                for (int index = 0; index < 3; ++index)
                {
                    manifest.AssetBundleNames.insert(std::make_pair(index, NorvoStr(Format("bundle%d", index).c_str())));
                    AssetBundleManifest::AssetBundleInfo info;
                    info.AssetBundleDependencies.insert((index + 1) % 3);
                    manifest.AssetBundleInfos.insert(std::make_pair(index, info));
                }
                SerializedFileBuilder builder;
                builder.bigEndian = bigEndian;
                builder.typeTrees = trees;
                builder.AddObject(1, manifest);
                builder.AddObject(2, bundle);
                seeds.AddValid(Format("bundle-and-manifest-%s-%s", bigEndian ? "big" : "little", trees ? "trees" : "notrees"),
                               ToSeed(builder.Build()));
                DestroySingleObject(bundleObject);
                DestroySingleObject(manifestObject);
            }
    }
}

void WriteSerializedFileSeeds(SeedSet& seeds)
{
    AddValidFiles(seeds);
    AddHostileFiles(seeds);
}

void WriteSerializedObjectSeeds(SeedSet& seeds)
{
    AddValidFiles(seeds);
    AddBundleFiles(seeds);
    AddHostileFiles(seeds);
}
