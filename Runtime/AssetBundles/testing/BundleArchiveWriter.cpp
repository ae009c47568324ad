/*
 * Builds asset bundle archives for tests out of live engine objects. Objects are created or handed
 * over, placed in one of the bundle's serialized files under a running path ID, and listed in the
 * bundle's container and preload table. Build then links the files to each other, serializes them,
 * moves chosen texture pixels to a separate resource node, destroys the live objects and packs the
 * result. It is the last call on a writer, since the bundle object is gone afterwards. For a scene
 * the first file holds the shared assets and the second the scene itself.
 */
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <algorithm>
#include <cstring>

BundleArchiveWriter::BundleArchiveWriter(const char* bundleName, const char* nodeName) : m_Bundle(nullptr)
{
    m_Files.push_back(std::make_unique<File>(nodeName));
    // Path ID 1 of the first file, where the bundle's creation looks.
    m_Bundle = &static_cast<AssetBundle&>(Make(*m_Files.front(), AssetBundle::kClassID));
    m_Bundle->m_AssetBundleName = bundleName;
}

// The shared assets' file is created first because the bundle object must be in the first file;
// the scene's file is added behind it.
std::unique_ptr<BundleArchiveWriter> BundleArchiveWriter::ForScene(const char* bundleName, const char* sceneName,
                                                                   const char* scenePath,
                                                                   const std::vector<std::string>& rootNames)
{
    // The scene's file is "BuildPlayer-<scene>", its shared assets the same
    // name with ".sharedAssets", as the scene loading looks them up.
    const std::string sceneNode = std::string("BuildPlayer-") + sceneName;
    std::unique_ptr<BundleArchiveWriter> writer(
        new BundleArchiveWriter(bundleName, (sceneNode + ".sharedAssets").c_str()));
    writer->m_Bundle->m_IsStreamedSceneAssetBundle = true;
    // The scene is listed by its path alone, with a default entry that names no asset.
    writer->m_Bundle->m_Container.insert(
        AssetBundle::Container::value_type(NorvoStr(scenePath), AssetBundle::AssetInfo()));
    writer->m_Files.push_back(std::make_unique<File>(sceneNode));
    for (const std::string& name : rootNames)
        writer->MakeGameObject(*writer->m_Files.back(), name.c_str(), nullptr);
    return writer;
}

BundleArchiveWriter::~BundleArchiveWriter()
{
    DestroyLive();
}

// Creates an object with default state, awakens it as a loaded one would be, and places it in the
// file at once, so path IDs follow the order of creation.
Object& BundleArchiveWriter::Make(File& file, ClassIDType classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    object->Reset();
    object->AwakeFromLoad(kAwakeDefault);
    Place(file, *object);
    return *object;
}

void BundleArchiveWriter::Place(File& file, Object& object)
{
    // The list and the serializer must get the same ID, so the counter moves on only in the second
    // use. The list is what later finds an object's file and maps references between files.
    file.placed.emplace_back(&object, file.nextPathID);
    file.writer.Add(file.nextPathID++, object);
}

// Searches by address; an object that was never placed is taken to belong to the first file.
BundleArchiveWriter::File& BundleArchiveWriter::FileOf(const Object& object)
{
    for (std::unique_ptr<File>& file : m_Files)
        for (const auto& [placed, pathID] : file->placed)
            if (placed == &object)
                return *file;
    return *m_Files.front();
}

// Puts the object and its Transform in the same file with neighbouring IDs: if the next ID is 5,
// the object gets 5 and the Transform 6.
Transform& BundleArchiveWriter::MakeGameObject(File& file, const char* name, Transform* parent)
{
    Norvo::GameObject& gameObject = static_cast<Norvo::GameObject&>(Make(file, Norvo::GameObject::kClassID));
    Transform& transform = static_cast<Transform&>(Make(file, Transform::kClassID));
    gameObject.AddComponentInternal(&transform);
    gameObject.SetName(name);
    if (parent != nullptr)
        transform.SetParent(parent, kLocalPositionStays);
    else
        file.roots.push_back(&gameObject);
    // Stored active, so a load awakens it active.
    gameObject.Activate();
    return transform;
}

Transform& BundleArchiveWriter::AddGameObject(const char* name, Transform* parent)
{
    return MakeGameObject(*m_Files.front(), name, parent);
}

Transform& BundleArchiveWriter::AddSceneObject(const char* name, Transform* parent)
{
    // The last file is the scene's in a scene bundle; in a writer with a single file this does the
    // same as AddGameObject.
    return MakeGameObject(*m_Files.back(), name, parent);
}

Norvo::Component& BundleArchiveWriter::AddComponent(Transform& owner, ClassIDType classID)
{
    // A component goes into the file of its owner, so the two refer to each other without crossing
    // files.
    Norvo::Component& component = static_cast<Norvo::Component&>(Make(FileOf(*owner.GetGameObjectPtr()), classID));
    owner.GetGameObjectPtr()->AddComponentInternal(&component);
    return component;
}

// Collects depth first: the object, its components with the Transform among them, then each child
// in the same way.
void BundleArchiveWriter::AppendHierarchy(Transform& transform, std::vector<Object*>& out) const
{
    Norvo::GameObject& gameObject = *transform.GetGameObjectPtr();
    out.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(gameObject.GetComponentPtrAtIndex(i));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AppendHierarchy(*transform.GetChild(i), out);
}

void BundleArchiveWriter::AddPrefab(const char* path, Transform& root, const std::vector<Object*>& refersTo)
{
    std::vector<Object*> run;
    AppendHierarchy(root, run);
    run.insert(run.end(), refersTo.begin(), refersTo.end());
    AssetBundle::AssetInfo info;
    // Taken before the run is appended, so it points at the run's first entry. With 5 entries in
    // the table, a root with two components and one extra reference give index 5 and size 4.
    info.preloadIndex = std::int32_t(m_Bundle->m_PreloadTable.size());
    info.preloadSize = std::int32_t(run.size());
    info.asset = PPtr<Object>(root.GetGameObjectPtr()->GetInstanceID());
    for (Object* object : run)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(object->GetInstanceID()));
    m_Bundle->m_Container.insert(AssetBundle::Container::value_type(NorvoStr(path), info));
}

// The writer takes over the asset and destroys it in DestroyLive. It is stored but cannot be
// loaded by a path until ListAsset names it.
void BundleArchiveWriter::AddAsset(Object& asset)
{
    m_Assets.push_back(&asset);
    Place(*m_Files.front(), asset);
}

void BundleArchiveWriter::ListAsset(const char* path, Object& asset, const std::vector<Object*>& refersTo)
{
    AssetBundle::AssetInfo info;
    info.preloadIndex = std::int32_t(m_Bundle->m_PreloadTable.size());
    // The asset itself comes first in its run, hence the 1: with two references the size is 3.
    info.preloadSize = std::int32_t(1 + refersTo.size());
    info.asset = PPtr<Object>(asset.GetInstanceID());
    m_Bundle->m_PreloadTable.push_back(PPtr<Object>(asset.GetInstanceID()));
    for (Object* object : refersTo)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(object->GetInstanceID()));
    m_Bundle->m_Container.insert(AssetBundle::Container::value_type(NorvoStr(path), info));
}

// Told to each file, since objects in any of them may hold the reference.
void BundleArchiveWriter::MapToExternal(const Object& object, const std::string& path, std::int64_t pathID)
{
    for (std::unique_ptr<File>& file : m_Files)
        file->writer.MapToExternal(object, path, pathID);
}

void BundleArchiveWriter::StreamPixels(Texture2D& texture)
{
    // Counts 4 bytes for each pixel, so 4 by 4 gives 64. MoveStreamedPixels compares this with the
    // stored count and gives up when they differ.
    const std::uint32_t bytes = std::uint32_t(texture.GetDataWidth()) * std::uint32_t(texture.GetDataHeight()) * 4u;
    m_Streamed.emplace_back(&texture, bytes);
}

namespace
{
    std::uint32_t ReadU32(const std::vector<std::uint8_t>& data, size_t at)
    {
        // Copied bytewise because the offset need not be aligned for a 32-bit read.
        std::uint32_t value = 0;
        std::memcpy(&value, data.data() + at, sizeof(value));
        return value;
    }

    size_t Aligned(size_t size)
    {
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        return (size + 3) & ~size_t(3);
    }
}

// Edits the serialized bytes, so it must run after the files are written and before their builders
// produce the final data. Returns false when a texture does not end as expected.
bool BundleArchiveWriter::MoveStreamedPixels(TestArchive::Bytes& res)
{
    const std::string& node = m_Files.front()->nodeName;
    // The path must match the resource node that Build adds, the first file's name with ".resS",
    // under the prefix where the bundle is mounted.
    const std::string path = GetAbsoluteAssetBundlePrefix(node) + node + ".resS";
    // A stored texture ends with its pixels' count, the pixels and an empty
    // stream record (offset, size, a path of no characters).
    const size_t emptyRecord = 12;
    for (const auto& [texture, bytes] : m_Streamed)
    {
        File& file = FileOf(*texture);
        std::int64_t pathID = 0;
        for (const auto& [object, id] : file.placed)
            if (object == texture)
                pathID = id;
        for (SerializedFileBuilder::ObjectEntry& entry : file.builder.GetObjects())
        {
            if (entry.pathID != pathID)
                continue;
            std::vector<std::uint8_t> data(entry.data.begin(), entry.data.end());
            // For 64 pixel bytes the tail is 4 + 64 + 12 = 80. In an entry of 200 bytes the count
            // then stands at 120 and the pixels start at 124.
            const size_t tail = 4 + Aligned(bytes) + emptyRecord;
            if (data.size() < tail || ReadU32(data, data.size() - tail) != bytes)
                return false;
            const size_t pixels = data.size() - tail + 4;
            StreamingInfo info;
            // Read before the pixels are appended, so it is the start of this image in the
            // resource data.
            info.offset = std::uint32_t(res.size());
            info.size = bytes;
            info.path = NorvoStr(path.c_str(), path.size());
            res.insert(res.end(), data.begin() + std::ptrdiff_t(pixels), data.begin() + std::ptrdiff_t(pixels + bytes));
            // Each streamed image starts on a 16-byte boundary, as a build lays them.
            res.resize((res.size() + 15) & ~size_t(15));
            // Drops count, pixels and empty record together; what follows is written in their
            // place.
            data.resize(data.size() - tail);
            // No pixels stored inline, then the record: offset, size, path.
            for (std::uint32_t value : {0u, info.offset, info.size, std::uint32_t(path.size())})
            {
                const std::uint8_t* at = reinterpret_cast<const std::uint8_t*>(&value);
                data.insert(data.end(), at, at + sizeof(value));
            }
            data.insert(data.end(), path.begin(), path.end());
            // The path's characters are padded to a multiple of 4, like other stored strings: 30
            // characters take 32 bytes.
            data.resize(Aligned(data.size()));
            entry.data.assign(data.data(), data.data() + data.size());
        }
    }
    return true;
}

TestArchive::Bytes BundleArchiveWriter::Build(Packing packing)
{
    // Each file reaches the others where the loaded bundle mounts them,
    // under the prefix its first file names.
    const std::string prefix = GetAbsoluteAssetBundlePrefix(m_Files.front()->nodeName);
    // Covers each ordered pair of files, so references work in both directions; a single file has
    // nothing to map.
    for (std::unique_ptr<File>& file : m_Files)
        for (const std::unique_ptr<File>& other : m_Files)
            if (other != file)
                for (const auto& [object, pathID] : other->placed)
                    file->writer.MapToExternal(*object, prefix + other->nodeName, pathID);
    // Writing resolves the references, so the mappings above have to be complete by now.
    for (std::unique_ptr<File>& file : m_Files)
        file->writer.Write();
    TestArchive::Bytes res;
    const bool streamed = MoveStreamedPixels(res);
    // Done before the result is checked, so the live objects also go when the pixels could not be
    // moved and the archive comes back empty.
    DestroyLive();
    if (!streamed)
        return {};
    TestArchive::Builder archive;
    for (std::unique_ptr<File>& file : m_Files)
    {
        const dynamic_array<std::uint8_t> bytes = file->builder.Build();
        archive.AddFile(file->nodeName, TestArchive::Bytes(bytes.begin(), bytes.end()),
                        TestArchive::kNodeSerializedFile);
    }
    // The resource node exists only if some texture was streamed.
    if (!res.empty())
        archive.AddFile(m_Files.front()->nodeName + ".resS", res);
    TestArchive::CurrentOptions options;
    switch (packing)
    {
        // Cut into chunks of 64 KiB that are stored as they are, with the default options for the
        // directory.
        case Packing::kUncompressed: archive.PlanChunks(TestArchive::kNone, 65536); break;
        case Packing::kChunkBased:
            // A build's chunks are 128 KiB, its directory packed with them.
            archive.PlanChunks(TestArchive::kLz4HC, 131072);
            options.blobCompression = TestArchive::kLz4HC;
            break;
        case Packing::kLzma:
            // The whole content becomes one compressed stream rather than separate chunks.
            archive.PlanStream(TestArchive::kLzma);
            options.blobCompression = TestArchive::kLzma;
            break;
    }
    return archive.BuildCurrent(options);
}

// May run twice, from Build and again from the destructor: the lists are cleared and the bundle
// pointer set to null, so the second run finds nothing to destroy.
void BundleArchiveWriter::DestroyLive()
{
    for (std::unique_ptr<File>& file : m_Files)
    {
        for (Norvo::GameObject* root : file->roots)
            DestroyObjectHighLevel(root);
        file->roots.clear();
    }
    // Sprites before the textures they hold.
    std::reverse(m_Assets.begin(), m_Assets.end());
    for (Object* asset : m_Assets)
        DestroySingleObject(asset);
    m_Assets.clear();
    if (m_Bundle != nullptr)
        DestroySingleObject(m_Bundle);
    m_Bundle = nullptr;
}
