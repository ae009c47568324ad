#include "Samples/Playground/PlaygroundAnnex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include <cstdint>
#include <functional>

const char* const kPlaygroundSceneName = "Playground";
const char* const kPlaygroundAnnexName = "Annex";

namespace PlaygroundAnnexDetail
{
    const char* const kAnnexSceneFile = "level1";
    const char* const kAnnexAssetsFile = "sharedassets1.assets";
    const char* const kResourcesFile = "resources.assets";

    // Path IDs of the resources file: each game object with its transform.
    const std::int64_t kCrateID = 1;
    const std::int64_t kLidID = 3;
    const std::int64_t kKeelID = 5;

    struct ResourceEntry
    {
        const char* path;
        std::int64_t pathID;
    };
    const ResourceEntry kResources[] = {{"crate", kCrateID}, {"keel", kKeelID}};

    // The resource manager's stored form: the table by path (sorted, as a
    // build stores it) with each asset's reference, then no dependencies.
    struct ResourcesForm
    {
        std::int32_t fileIndex;

        void Transfer(StreamedBinaryWrite<false>& transfer)
        {
            std::int32_t count = std::int32_t(sizeof(kResources) / sizeof(kResources[0]));
            transfer.Transfer(count, "size");
            for (const ResourceEntry& entry : kResources)
            {
                NorvoStr path(entry.path);
                transfer.Transfer(path, "first");
                std::int32_t fileID = fileIndex;
                std::int64_t pathID = entry.pathID;
                transfer.Transfer(fileID, "m_FileID");
                transfer.Transfer(pathID, "m_PathID");
            }
            std::int32_t dependencies = 0;
            transfer.Transfer(dependencies, "size");
        }
    };

    // Game objects stored active, so a load awakens them active.
    bool WriteObjects(SampleSceneObjects& objects, ObjectFileWriter& writer, SerializedFileBuilder& builder,
                      const std::string& path)
    {
        for (Norvo::GameObject* gameObject : objects.gameObjects)
            gameObject->Activate();
        writer.Write();
        return builder.WriteToFile(path);
    }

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
    for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
    {
        if (entry.classID != ResourceManager::kClassID)
            continue;
        managers.AddExternal(kResourcesFile);
        ResourcesForm form{std::int32_t(managers.GetExternals().size())};
        entry.data = WriteStoredForm<false>(form);
        return true;
    }
    return false;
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
                         AddSampleGameObject(objects, writer, 1, "Hull", zero, zero);
                     }) &&
           WriteFile(AppendPathName(dataFolder, kResourcesFile), [&](SampleSceneObjects& objects,
                                                                     ObjectFileWriter& writer) {
               Norvo::GameObject& crate = AddSampleGameObject(objects, writer, kCrateID, "Crate", zero, zero);
               Norvo::GameObject& lid = AddSampleGameObject(objects, writer, kLidID, "Lid", Vector3f(0, 1, 0), zero);
               lid.GetTransformPtr()->SetParent(crate.GetTransformPtr(), kLocalPositionStays);
               AddSampleGameObject(objects, writer, kKeelID, "Keel", zero, zero);
           });
}

std::vector<std::string> PlaygroundAnnexFiles()
{
    return {kAnnexSceneFile, kAnnexAssetsFile, kResourcesFile};
}
