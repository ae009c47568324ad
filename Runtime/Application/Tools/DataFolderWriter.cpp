/*
 * Produces managers as live objects, serializes them into one file, and packs finished loose files
 * into an archive. The setters take any manager and act only when the cast to BuildSettings
 * succeeds, so a customizer can call them for every slot without checking which manager it holds.
 * WriteGlobalManagers takes each slot's class from the manager context, which must be filled in
 * beforehand. PackIntoDataArchive reads its files from disk, so they must be written first.
 */
#include "Runtime/Application/Tools/DataFolderWriter.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include <cstdint>

namespace
{
    const std::int16_t kPreloadDataClassID = 150;
    const uint32_t kSerializedFileNode = 4;
}

void SetBuildVersion(Object& manager, const char* version)
{
    if (BuildSettings* settings = dynamic_cast<BuildSettings*>(&manager))
        settings->m_Version = NorvoStr(version);
}

void SetDebugBuildFlag(Object& manager, bool debugBuild)
{
    if (BuildSettings* settings = dynamic_cast<BuildSettings*>(&manager))
        settings->isDebugBuild = debugBuild;
}

void SetGraphicsAPIs(Object& manager, const std::vector<std::int32_t>& renderers)
{
    if (BuildSettings* settings = dynamic_cast<BuildSettings*>(&manager))
        settings->m_GraphicsAPIs.assign(renderers.data(), renderers.data() + renderers.size());
}

void SetBuildScenes(Object& manager, const std::vector<std::string>& sceneNames)
{
    BuildSettings* settings = dynamic_cast<BuildSettings*>(&manager);
    if (settings == nullptr)
        return;
    // Cleared first, so a second call replaces the list instead of adding to it and build indices
    // keep matching the names given.
    settings->scenes.clear();
    for (const std::string& name : sceneNames)
        settings->scenes.push_back(NorvoStr(("Assets/" + name + ".scene").c_str()));
}

bool WriteGlobalManagers(const std::string& path, int omittedSlot, const ManagerCustomizer& customize,
                         const ManagersFinisher& finish)
{
    SerializedFileBuilder managers;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const ClassIDType classID = GetManagerContext().m_ManagerClassIDs[slot];
        if (slot == omittedSlot || classID == kUndefinedClassID)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (manager == nullptr)
            continue;
        manager->Reset();
        // Written by this engine, as its serialized files say: the settings'
        // own default is older than what the player gates messages on.
        SetBuildVersion(*manager, kSerializedFileEngineVersion);
        if (customize)
            customize(slot, *manager);
        // Enters a class's type once, even if two slots share the class, and before the object
        // that uses it.
        if (managers.FindType(classID) == nullptr)
            managers.AddType(classID);
        // The ID follows the slot, not the number of managers written, so a skipped slot leaves a
        // gap: with slot 2 omitted, slots 1 and 3 still get IDs 2 and 4.
        managers.AddObject(slot + 1, *manager);
        DestroySingleObject(manager);
    }
    // The live managers are already destroyed here, so the finisher works on the builder's
    // entries.
    if (finish)
        finish(managers);
    return managers.WriteToFile(path);
}

void AddEmptyPreloadList(SerializedFileBuilder& assets)
{
    // Three 32-bit zeros, 12 bytes in all, one for each empty part.
    const std::int32_t fields[] = {0, 0, 0};
    assets.AddType(kPreloadDataClassID);
    assets.AddObject(1, kPreloadDataClassID, reinterpret_cast<const std::uint8_t*>(fields), sizeof(fields));
}

bool PackIntoDataArchive(const std::string& folder, const std::vector<std::string>& names, bool removeLoose)
{
    ArchiveStorageCreator creator;
    bool packed = creator.Initialize(AppendPathName(folder, kPlayerDataBundleFilename).c_str(), true, false) &&
                  creator.BeginBlock(kCompressionLz4, 5, 65536);
    for (const std::string& name : names)
    {
        const std::string extension = GetPathNameExtension(name);
        // The extension is compared without its dot: "level0" has none and gets flag 4, while
        // "a.resS" gets 0.
        const uint32_t flags = extension == "resource" || extension == "resS" ? 0 : kSerializedFileNode;
        // After a first failure the short circuit skips the remaining appends and the Finalize
        // below.
        packed = packed && creator.AppendDataFromFile(AppendPathName(folder, name).c_str(), name.c_str(), flags);
    }
    packed = packed && creator.Finalize(nullptr);
    if (removeLoose)
    {
        for (const std::string& name : names)
            packed = DeleteFile(AppendPathName(folder, name)) && packed;
    }
    return packed;
}
