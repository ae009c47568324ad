#pragma once
// Writes an asset bundle archive from live objects, as a build writes one:
// its serialized file holds the bundle object at path ID 1 and the game
// objects and components made here, each written by its own transfer
// function; every prefab's entry lists its whole hierarchy as its preload
// run. For the suites that load prefabs from bundles.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <string>
#include <vector>

class AssetBundle;

class PrefabBundleWriter
{
public:
    // A bundle named bundleName, its file the archive's node nodeName.
    PrefabBundleWriter(const char* bundleName, const char* nodeName);
    ~PrefabBundleWriter();
    PrefabBundleWriter(const PrefabBundleWriter&) = delete;
    PrefabBundleWriter& operator=(const PrefabBundleWriter&) = delete;

    // A game object with a transform, under parent when given.
    Transform& AddGameObject(const char* name, Transform* parent = nullptr);
    // A component of the class on owner's game object.
    Norvo::Component& AddComponent(Transform& owner, ClassIDType classID);
    // The hierarchy under root is the bundle's asset at path (lower case,
    // as a build stores it).
    void AddPrefab(const char* path, Transform& root);

    // The archive, uncompressed; the live objects are gone after.
    TestArchive::Bytes Build();

private:
    Object& Make(ClassIDType classID);
    void AppendHierarchy(Transform& transform, std::vector<Object*>& out) const;
    void DestroyLive();

    std::string m_NodeName;
    SerializedFileBuilder m_Builder;
    ObjectFileWriter m_Writer;
    AssetBundle* m_Bundle;
    std::vector<Object*> m_Objects;
    std::vector<Norvo::GameObject*> m_Roots;
};
