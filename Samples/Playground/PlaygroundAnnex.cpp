/*
 * Writes three serialized files and gives out the names and path IDs by which the build's tables
 * find their prefabs. WriteFile makes a fresh object list, builder and writer, lets a callback add
 * the objects, then activates and stores them. The tables and the writing code share the same
 * constants, so an entry points at an object that is really written.
 */
#include "Samples/Playground/PlaygroundAnnex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include <cstdint>
#include <functional>
#include <iterator>

const char* const kPlaygroundSceneName = "Playground";
const char* const kPlaygroundAnnexName = "Annex";

namespace PlaygroundAnnexDetail
{
    const char* const kAnnexSceneFile = "level1";
    const char* const kAnnexAssetsFile = "sharedassets1.assets";
    const char* const kResourcesFile = "resources.assets";

    // Path IDs of the resources file: each game object with its transform.
    const std::int64_t kCrateID = 1;
    // Steps of two leave the ID after each game object for its transform.
    const std::int64_t kLidID = 3;
    const std::int64_t kKeelID = 5;

    // The path ID of the annex's prefab in its shared assets.
    const std::int64_t kHullID = 1;

    // Lid has no entry of its own: it comes along as Crate's child.
    const SampleResourceEntry kResources[] = {{"crate", kCrateID}, {"keel", kKeelID}};

    // Game objects stored active, so a load awakens them active.
    bool WriteObjects(SampleSceneObjects& objects, ObjectFileWriter& writer, SerializedFileBuilder& builder,
                      const std::string& path)
    {
        // Must come before Write, which stores the objects in the state they have then.
        for (Norvo::GameObject* gameObject : objects.gameObjects)
            gameObject->Activate();
        writer.Write();
        return builder.WriteToFile(path);
    }

    // Path IDs need to be unique only within one call, so AnnexRoot, Hull and Crate can all be 1.
    // The callback runs before this returns, so it may capture by reference.
    bool WriteFile(const std::string& path, const std::function<void(SampleSceneObjects&, ObjectFileWriter&)>& add)
    {
        SampleSceneObjects objects;
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        add(objects, writer);
        return WriteObjects(objects, writer, builder, path);
    }
}

using namespace PlaygroundAnnexDetail;

std::vector<std::string> PlaygroundSceneNames() { return {kPlaygroundSceneName, kPlaygroundAnnexName}; }

bool ListPlaygroundResources(SerializedFileBuilder& managers)
{
    return ListSampleResources(managers, kResourcesFile,
                               std::vector<SampleResourceEntry>(std::begin(kResources), std::end(kResources)));
}

std::vector<SampleNetworkPrefab> PlaygroundNetworkPrefabs()
{
    // The file name is part of the key: kCrateID and kHullID are both 1 and differ only by file.
    return {{kResourcesFile, kCrateID}, {kResourcesFile, kKeelID}, {kAnnexAssetsFile, kHullID}};
}

bool WritePlaygroundAnnex(const std::string& dataFolder)
{
    const Vector3f zero(0, 0, 0);
    return WriteFile(AppendPathName(dataFolder, kAnnexSceneFile),
                     [&](SampleSceneObjects& objects, ObjectFileWriter& writer) {
                         AddSampleGameObject(objects, writer, 1, "AnnexRoot", Vector3f(0, -50, 0), zero);
                     }) &&
           WriteFile(AppendPathName(dataFolder, kAnnexAssetsFile),
                     [&](SampleSceneObjects& objects, ObjectFileWriter& writer) {
                         AddSampleGameObject(objects, writer, kHullID, "Hull", zero, zero);
                     }) &&
           WriteFile(AppendPathName(dataFolder, kResourcesFile), [&](SampleSceneObjects& objects,
                                                                     ObjectFileWriter& writer) {
               Norvo::GameObject& crate = AddSampleGameObject(objects, writer, kCrateID, "Crate", zero, zero);
               Norvo::GameObject& lid = AddSampleGameObject(objects, writer, kLidID, "Lid", Vector3f(0, 1, 0), zero);
               // Lid keeps (0, 1, 0) as its local position, so it sits one unit up in Crate's own
               // space.
               lid.GetTransformPtr()->SetParent(crate.GetTransformPtr(), kLocalPositionStays);
               AddSampleGameObject(objects, writer, kKeelID, "Keel", zero, zero);
           });
}

std::vector<std::string> PlaygroundAnnexFiles()
{
    // Kept by hand: a file added to WritePlaygroundAnnex has to be added here too.
    return {kAnnexSceneFile, kAnnexAssetsFile, kResourcesFile};
}
