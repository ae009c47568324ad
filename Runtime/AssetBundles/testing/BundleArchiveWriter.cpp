#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Misc/GameObjectUtility.h"

BundleArchiveWriter::BundleArchiveWriter(const char* bundleName, const char* nodeName) : m_Bundle(nullptr)
{
    m_Files.push_back(std::make_unique<File>(nodeName));
    // Path ID 1 of the first file, where the bundle's creation looks.
    m_Bundle = &static_cast<AssetBundle&>(Make(*m_Files.front(), AssetBundle::kClassID));
    m_Bundle->m_AssetBundleName = bundleName;
}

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

Object& BundleArchiveWriter::Make(File& file, ClassIDType classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    object->Reset();
    object->AwakeFromLoad(kAwakeDefault);
    file.writer.Add(file.nextPathID++, *object);
    return *object;
}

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

Norvo::Component& BundleArchiveWriter::AddComponent(Transform& owner, ClassIDType classID)
{
    Norvo::Component& component = static_cast<Norvo::Component&>(Make(*m_Files.front(), classID));
    owner.GetGameObjectPtr()->AddComponentInternal(&component);
    return component;
}

void BundleArchiveWriter::AppendHierarchy(Transform& transform, std::vector<Object*>& out) const
{
    Norvo::GameObject& gameObject = *transform.GetGameObjectPtr();
    out.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(gameObject.GetComponentPtrAtIndex(i));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AppendHierarchy(*transform.GetChild(i), out);
}

void BundleArchiveWriter::AddPrefab(const char* path, Transform& root)
{
    std::vector<Object*> run;
    AppendHierarchy(root, run);
    AssetBundle::AssetInfo info;
    info.preloadIndex = std::int32_t(m_Bundle->m_PreloadTable.size());
    info.preloadSize = std::int32_t(run.size());
    info.asset = PPtr<Object>(root.GetGameObjectPtr()->GetInstanceID());
    for (Object* object : run)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(object->GetInstanceID()));
    m_Bundle->m_Container.insert(AssetBundle::Container::value_type(NorvoStr(path), info));
}

TestArchive::Bytes BundleArchiveWriter::Build()
{
    for (std::unique_ptr<File>& file : m_Files)
        file->writer.Write();
    DestroyLive();
    TestArchive::Builder archive;
    for (std::unique_ptr<File>& file : m_Files)
    {
        const dynamic_array<std::uint8_t> bytes = file->builder.Build();
        archive.AddFile(file->nodeName, TestArchive::Bytes(bytes.begin(), bytes.end()),
                        TestArchive::kNodeSerializedFile);
    }
    archive.PlanChunks(TestArchive::kNone, 65536);
    return archive.BuildCurrent({});
}

void BundleArchiveWriter::DestroyLive()
{
    for (std::unique_ptr<File>& file : m_Files)
    {
        for (Norvo::GameObject* root : file->roots)
            DestroyObjectHighLevel(root);
        file->roots.clear();
    }
    if (m_Bundle != nullptr)
        DestroySingleObject(m_Bundle);
    m_Bundle = nullptr;
}
