/*
 * Builds a small asset bundle in memory out of live engine objects that its caller makes through
 * it. Each new object takes the next path ID and is handed to the file writer at once, while the
 * bundle object gathers a container entry and a preload run for each prefab. Build serializes
 * them, destroys the live objects and wraps the file in an archive, so it has to come last: after
 * it there is no bundle object to add to.
 */
#include "Runtime/AssetBundles/testing/PrefabBundleWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    // The constructor makes the bundle object before any other, which is what gives it this ID.
    const std::int64_t kBundlePathID = 1;
}

PrefabBundleWriter::PrefabBundleWriter(const char* bundleName, const char* nodeName)
    : m_NodeName(nodeName), m_Writer(m_Builder), m_Bundle(nullptr)
{
    // Without hashes a build's types match whatever this build's are.
    m_Builder.typeTrees = true;
    m_Bundle = &static_cast<AssetBundle&>(Make(AssetBundle::kClassID));
    m_Bundle->m_AssetBundleName = bundleName;
}

PrefabBundleWriter::~PrefabBundleWriter()
{
    DestroyLive();
}

Object& PrefabBundleWriter::Make(ClassIDType classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    object->Reset();
    object->AwakeFromLoad(kAwakeDefault);
    m_Objects.push_back(object);
    // The list already holds the new object, hence the minus one: the first gets 1, the second 2.
    m_Writer.Add(kBundlePathID + std::int64_t(m_Objects.size()) - 1, *object);
    return *object;
}

Transform& PrefabBundleWriter::AddGameObject(const char* name, Transform* parent)
{
    Norvo::GameObject& gameObject = static_cast<Norvo::GameObject&>(Make(Norvo::GameObject::kClassID));
    Transform& transform = static_cast<Transform&>(Make(Transform::kClassID));
    gameObject.AddComponentInternal(&transform);
    gameObject.SetName(name);
    // Only parentless objects are kept as roots; DestroyLive reaches the others through them.
    if (parent != nullptr)
        transform.SetParent(parent, kLocalPositionStays);
    else
        m_Roots.push_back(&gameObject);
    // Stored active, so a load awakens it active.
    gameObject.Activate();
    return transform;
}

Norvo::Component& PrefabBundleWriter::AddComponent(Transform& owner, ClassIDType classID)
{
    Norvo::Component& component = static_cast<Norvo::Component&>(Make(classID));
    owner.GetGameObjectPtr()->AddComponentInternal(&component);
    return component;
}

// Depth first, each game object before its components and then its children: a bare root with one
// bare child gives root, its transform, child, its transform.
void PrefabBundleWriter::AppendHierarchy(Transform& transform, std::vector<Object*>& out) const
{
    Norvo::GameObject& gameObject = *transform.GetGameObjectPtr();
    out.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(gameObject.GetComponentPtrAtIndex(i));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AppendHierarchy(*transform.GetChild(i), out);
}

void PrefabBundleWriter::AddPrefab(const char* path, Transform& root)
{
    std::vector<Object*> run;
    AppendHierarchy(root, run);
    AssetBundle::AssetInfo info;
    // Taken before the run is appended, so it is the run's start: after one prefab of four objects
    // the next starts at 4.
    info.preloadIndex = std::int32_t(m_Bundle->m_PreloadTable.size());
    info.preloadSize = std::int32_t(run.size());
    info.asset = PPtr<Object>(root.GetGameObjectPtr()->GetInstanceID());
    for (Object* object : run)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(object->GetInstanceID()));
    m_Bundle->m_Container.insert(AssetBundle::Container::value_type(NorvoStr(path), info));
}

TestArchive::Bytes PrefabBundleWriter::Build()
{
    m_Writer.Write();
    DestroyLive();
    const dynamic_array<std::uint8_t> file = m_Builder.Build();
    TestArchive::Builder archive;
    archive.AddFile(m_NodeName, TestArchive::Bytes(file.begin(), file.end()), TestArchive::kNodeSerializedFile);
    archive.PlanChunks(TestArchive::kNone, 65536);
    return archive.BuildCurrent({});
}

// Clears what it destroyed, so the destructor's call after Build finds nothing left.
void PrefabBundleWriter::DestroyLive()
{
    for (Norvo::GameObject* root : m_Roots)
        DestroyObjectHighLevel(root);
    if (m_Bundle != nullptr)
        DestroySingleObject(m_Bundle);
    m_Roots.clear();
    m_Objects.clear();
    m_Bundle = nullptr;
}
