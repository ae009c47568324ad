#pragma once
// Writes an asset bundle archive from live objects, as a build writes one:
// its first serialized file holds the bundle object at path ID 1 and the
// game objects and components made here, each written by its own transfer
// function. Each prefab's entry lists its whole hierarchy as its preload
// run. A scene bundle's first file is its scene's shared assets, and its
// scene file follows; the scene's objects refer to the shared assets as a
// build's do, through the path the bundle mounts them at. For the suites
// that load prefabs and scenes from bundles, and the sample games whose
// content comes in bundles.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <memory>
#include <utility>
#include <string>
#include <vector>

class AssetBundle;
class Texture2D;

class BundleArchiveWriter
{
public:
    // An asset bundle named bundleName whose file is the node nodeName
    // ("CAB-..." as a build names it).
    BundleArchiveWriter(const char* bundleName, const char* nodeName);
    // The bundle of the scene sceneName, stored under scenePath: its shared
    // assets are the objects made here, its scene file holds a root game
    // object of each of rootNames.
    static std::unique_ptr<BundleArchiveWriter> ForScene(const char* bundleName, const char* sceneName,
                                                         const char* scenePath,
                                                         const std::vector<std::string>& rootNames);
    ~BundleArchiveWriter();
    BundleArchiveWriter(const BundleArchiveWriter&) = delete;
    BundleArchiveWriter& operator=(const BundleArchiveWriter&) = delete;

    // A game object with a transform, under parent when given, in the
    // bundle's first file (a prefab's, or a scene bundle's shared assets).
    Transform& AddGameObject(const char* name, Transform* parent = nullptr);
    // A game object of a scene bundle's scene, a root of it without parent.
    Transform& AddSceneObject(const char* name, Transform* parent = nullptr);
    // A component of the class on owner's game object, in owner's file.
    Norvo::Component& AddComponent(Transform& owner, ClassIDType classID);
    // The hierarchy under root is the bundle's asset at path (lower case,
    // as a build stores it), read with the assets it refers to.
    void AddPrefab(const char* path, Transform& root, const std::vector<Object*>& refersTo = {});
    // An asset the caller made (a texture, a sprite), in the first file;
    // the writer destroys it with the rest.
    void AddAsset(Object& asset);
    // The asset is the bundle's asset at path, read with the objects it
    // refers to (a sprite's texture), which the bundle holds.
    void ListAsset(const char* path, Object& asset, const std::vector<Object*>& refersTo = {});
    // The texture (one RGBA32 image without mipmaps, added here) keeps its
    // pixels in the bundle's resource file ("<node>.resS" beside its first
    // file) as a build streams them, its stored form naming them there.
    void StreamPixels(Texture2D& texture);
    // References to the object, in every file, point at pathID of the file
    // at path (the built-in resources, say).
    void MapToExternal(const Object& object, const std::string& path, std::int64_t pathID);

    // How a build packs a bundle: whole, in LZ4 chunks read as needed, or
    // as one LZMA stream that must be unpacked before use.
    enum class Packing
    {
        kUncompressed,
        kChunkBased,
        kLzma
    };

    // The archive, packed so; the live objects are gone after. Empty when a
    // streamed texture's stored form is not one this writer lays out.
    TestArchive::Bytes Build(Packing packing = Packing::kUncompressed);

private:
    // The objects of one serialized file of the archive.
    struct File
    {
        explicit File(const std::string& node) : nodeName(node), writer(builder) { builder.typeTrees = true; }
        std::string nodeName;
        SerializedFileBuilder builder;
        ObjectFileWriter writer;
        std::int64_t nextPathID = 1;
        std::vector<Norvo::GameObject*> roots;
        std::vector<std::pair<const Object*, std::int64_t>> placed;
    };

    Object& Make(File& file, ClassIDType classID);
    void Place(File& file, Object& object);
    Transform& MakeGameObject(File& file, const char* name, Transform* parent);
    File& FileOf(const Object& object);
    void AppendHierarchy(Transform& transform, std::vector<Object*>& out) const;
    void DestroyLive();
    // Moves each streamed texture's pixels out of its stored form into res.
    bool MoveStreamedPixels(TestArchive::Bytes& res);

    std::vector<std::unique_ptr<File>> m_Files;
    std::vector<Object*> m_Assets;
    std::vector<std::pair<Texture2D*, std::uint32_t>> m_Streamed;
    AssetBundle* m_Bundle;
};
