/*
 * Builds a game's scenes and assets as live objects and writes them as the files of its data
 * folder. Scene code asks CorpusGameWriter for assets and CorpusFile for objects, and each gets a
 * path ID in its file as it is made. Script fields are kept as a list of writes to be replayed,
 * since the script classes are not loaded here. CorpusGameWriter::Write comes last: it writes the
 * sounds and shared assets, then each scene, the resources and the streaming assets. Just before a
 * scene or the resources file is written, MapInto tells it where the objects of other files lie.
 */
#include "Samples/Corpus/Kit/CorpusSceneKit.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
    const char* const kCorpusSharedAssetsFile = "sharedassets0.assets";
    const char* const kCorpusResourcesFile = "resources.assets";
    const char* const kCorpusSoundBankFile = "sharedassets0.resource";
    // The lit shader's path ID in the shared assets; a material made without naming a shader is
    // pointed at it.
    const std::int64_t kCorpusShaderID = 1;
    // A built game ships the "Standard" shader its primitives' default
    // material is made from: the corpus's is the lit shader again.
    const std::int64_t kCorpusStandardShaderID = 2;
    // The shaders and preload lists are added as stored bytes and not from live objects, so their
    // class IDs are given here by number.
    const std::int16_t kCorpusShaderClassID = 48;
    const std::int16_t kPreloadDataClassID = 150;
}

// Each of these calls only records a write, so the order of the calls is the order of the stored
// bytes and must be that of the script's serialized fields. The value is captured by copy; the
// capture is const, so a local copy is what gets transferred.
CorpusFields& CorpusFields::Float(float value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        float stored = value;
        transfer.Transfer(stored, "value");
    });
    return *this;
}

CorpusFields& CorpusFields::Double(double value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        double stored = value;
        transfer.Transfer(stored, "value");
    });
    return *this;
}

CorpusFields& CorpusFields::Int(std::int32_t value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        std::int32_t stored = value;
        transfer.Transfer(stored, "value");
    });
    return *this;
}

// A flag takes one byte; without the alignment after it, a following Int would start at the very
// next byte and be read wrongly.
CorpusFields& CorpusFields::Bool(bool value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        std::uint8_t stored = value ? 1 : 0;
        transfer.Transfer(stored, "value");
        transfer.Align();
    });
    return *this;
}

// Text can end at any byte, so it needs the same alignment before the next field.
CorpusFields& CorpusFields::String(const std::string& value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        NorvoStr stored(value.c_str());
        transfer.Transfer(stored, "value");
        transfer.Align();
    });
    return *this;
}

// Four floats in the order r, g, b, a, with no count before them.
CorpusFields& CorpusFields::Colour(const ColorRGBAf& value)
{
    m_Writes.push_back([value](StreamedBinaryWrite<false>& transfer) {
        ColorRGBAf stored = value;
        transfer.Transfer(stored.r, "r");
        transfer.Transfer(stored.g, "g");
        transfer.Transfer(stored.b, "b");
        transfer.Transfer(stored.a, "a");
    });
    return *this;
}

// A list is its count followed by its elements, so an empty one is stored as a single 0.
CorpusFields& CorpusFields::Ints(const std::vector<std::int32_t>& values)
{
    m_Writes.push_back([values](StreamedBinaryWrite<false>& transfer) {
        std::int32_t count = std::int32_t(values.size());
        transfer.Transfer(count, "size");
        for (std::int32_t value : values)
            transfer.Transfer(value, "data");
    });
    return *this;
}

// Only the instance ID is kept, and the file's writer turns it into a file and path ID when the
// fields are written; null is stored as 0. The object is also remembered, so that MapInto can look
// for it in the resources file.
CorpusFields& CorpusFields::Reference(const Object* object)
{
    const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    if (object != nullptr)
        m_Referenced.push_back(object);
    m_Writes.push_back([instanceID](StreamedBinaryWrite<false>& transfer) {
        PPtr<Object> stored(instanceID);
        transfer.Transfer(stored, "value");
    });
    return *this;
}

// Unlike Reference, this takes no null entries, as each object is asked for its ID at once.
CorpusFields& CorpusFields::References(const std::vector<const Object*>& objects)
{
    std::vector<int> instanceIDs;
    for (const Object* object : objects)
    {
        instanceIDs.push_back(object->GetInstanceID());
        m_Referenced.push_back(object);
    }
    m_Writes.push_back([instanceIDs](StreamedBinaryWrite<false>& transfer) {
        std::int32_t count = std::int32_t(instanceIDs.size());
        transfer.Transfer(count, "size");
        for (int instanceID : instanceIDs)
        {
            PPtr<Object> stored(instanceID);
            transfer.Transfer(stored, "data");
        }
    });
    return *this;
}

// Replays the recorded writes in call order and leaves them in place, so the fields can be written
// again.
void CorpusFields::Write(StreamedBinaryWrite<false>& transfer) const
{
    for (const auto& write : m_Writes)
        write(transfer);
}

// Joins the component to its game object and gives it the next path ID of the file, so components
// are numbered in the order they are added.
void CorpusObject::Attach(Norvo::Component& component)
{
    m_GameObject.AddComponentInternal(&component);
    m_File.Place(component);
}

CorpusObject& CorpusObject::Draw(Mesh& mesh, Norvo::Material& material)
{
    Add<MeshFilter>().SetSharedMesh(PPtr<Object>(&mesh));
    MeshRenderer& renderer = Add<MeshRenderer>();
    // The slot has to exist before a material can be put into slot 0.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Norvo::Material>(&material), 0);
    return *this;
}

CorpusObject& CorpusObject::DrawSprite(Sprite& sprite, const ColorRGBAf& color)
{
    SpriteRenderer& renderer = Add<SpriteRenderer>();
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    renderer.SetColor(color);
    // A sprite renderer without a material draws nothing.
    renderer.SetMaterialCount(1);
    // This is the game's sprite material object, which is not stored in the shared assets; MapInto
    // points references to it at the built-in resource.
    renderer.SetMaterial(PPtr<Norvo::Material>(&m_File.m_Game.SpriteMaterial()), 0);
    return *this;
}

CorpusObject& CorpusObject::DrawText(const char* text, int fontSize, float characterSize, const ColorRGBA32& colour)
{
    // The text mesh puts its font's material into the renderer's empty slot.
    Add<MeshRenderer>().SetMaterialCount(1);
    TextRenderingPrivate::TextMesh& mesh = Add<TextRenderingPrivate::TextMesh>();
    mesh.SetText(text);
    mesh.SetFontSize(fontSize);
    mesh.SetCharacterSize(characterSize);
    mesh.SetAnchor(4); // middle centre
    mesh.SetColor(colour);
    return *this;
}

// The behaviour's fields are written from the recorded list, of which the lambda holds its own
// copy, so the caller's fields may go out of scope before the file is written.
CorpusObject& CorpusObject::Script(const char* className, const CorpusFields& fields)
{
    const MonoScript& script = m_File.m_Game.Script(className);
    const std::int64_t pathID = m_File.m_NextPathID++;
    AddSampleScriptBehaviour(m_GameObject, m_File.m_Writer, pathID, script, m_File.ScriptTypeIndex(script),
                             [fields](StreamedBinaryWrite<false>& transfer) { fields.Write(transfer); });
    // The behaviour is the component just added.
    const Norvo::Component& behaviour = *m_GameObject.GetComponentPtrAtIndex(m_GameObject.GetComponentCount() - 1);
    // Recording the ID lets other objects of this file, and the resource table, refer to the
    // behaviour by PathIDOf.
    m_File.m_Placed.emplace_back(behaviour.GetInstanceID(), pathID);
    m_File.m_Behaviours.push_back({&m_GameObject, className, &behaviour});
    // The file gathers what its scripts refer to, because MapInto has to find out which of these
    // objects live in the resources file.
    m_File.m_Referenced.insert(m_File.m_Referenced.end(), fields.Referenced().begin(), fields.Referenced().end());
    return *this;
}

// Finds the script by the game object it sits on and its class name; if the object carries the
// same script twice, the first one added is returned. On a miss the game object itself is
// returned, only so that the scene code can run on.
const Object& CorpusObject::Behaviour(const char* className) const
{
    for (const CorpusFile::PlacedBehaviour& placed : m_File.m_Behaviours)
        if (placed.gameObject == &m_GameObject && placed.className == className)
            return *placed.behaviour;
    // A scene writer's mistake: the game is not written.
    ErrorString(Format("The corpus object '%s' has no script '%s'", m_GameObject.GetName(), className));
    m_File.m_Game.m_Mistaken = true;
    return m_GameObject;
}

// The position given at creation is kept as the local one, so it counts from the parent. A wheel
// made at (-0.75, 0, 1.2) under an unturned, unscaled car at (10, 0, 0) ends up at (9.25, 0, 1.2).
CorpusObject& CorpusObject::Parent(const CorpusObject& parent)
{
    m_GameObject.GetTransformPtr()->SetParent(parent.m_GameObject.GetTransformPtr(), kLocalPositionStays);
    return *this;
}

CorpusObject& CorpusObject::Layer(int layer)
{
    m_GameObject.SetLayer(layer);
    return *this;
}

CorpusObject& CorpusObject::Tag(unsigned tag)
{
    m_GameObject.SetTag(tag);
    return *this;
}

// Only notes the object; CorpusFile::Write activates every game object that is not on this list,
// so the call must come before the file is written.
CorpusObject& CorpusObject::Inactive()
{
    m_File.m_Inactive.push_back(&m_GameObject);
    return *this;
}

CorpusFile::CorpusFile(CorpusGameWriter& game, std::string fileName)
    : m_Game(game), m_FileName(std::move(fileName)), m_Writer(m_Builder)
{}

// Each object takes the next number and the counter moves on, which keeps path IDs unique within
// the file. The pair is recorded so that PathIDOf can find it later.
std::int64_t CorpusFile::Place(::Object& object)
{
    const std::int64_t pathID = m_NextPathID++;
    m_Writer.Add(pathID, object);
    m_Placed.emplace_back(object.GetInstanceID(), pathID);
    return pathID;
}

// Stores a script object that belongs to no game object in this file. The live asset serves for
// its instance ID, by which others refer to it, while the stored content comes from the name and
// fields given.
const ::Object& CorpusFile::ScriptAsset(const char* className, const std::string& name, const CorpusFields& fields)
{
    const MonoScript& script = m_Game.Script(className);
    const std::int16_t typeIndex = ScriptTypeIndex(script);
    // Only the object table's entry is live, as for the shared assets' own.
    MonoBehaviour* asset = CreateObjectFromCode<MonoBehaviour>();
    m_Objects.assets.push_back(asset);
    const std::int64_t pathID = m_NextPathID++;
    // Mapping gives the asset a path ID without storing its live fields; AddStored then supplies
    // the content under the same ID.
    m_Writer.MapToPathID(*asset, pathID);
    m_Placed.emplace_back(asset->GetInstanceID(), pathID);
    m_Referenced.insert(m_Referenced.end(), fields.Referenced().begin(), fields.Referenced().end());
    const int scriptID = script.GetInstanceID();
    m_Writer.AddStored(pathID, MonoBehaviour::kClassID, typeIndex,
                       [scriptID, name, fields](StreamedBinaryWrite<false>& transfer) {
                           // These come before the script's own fields in every stored behaviour,
                           // in this order: an empty game object, the enabled flag, the script and
                           // the name.
                           PPtr<::Object> owner;
                           transfer.Transfer(owner, "m_GameObject");
                           std::uint8_t enabled = 1;
                           transfer.Transfer(enabled, "m_Enabled");
                           transfer.Align();
                           PPtr<::Object> scriptReference(scriptID);
                           transfer.Transfer(scriptReference, "m_Script");
                           NorvoStr stored(name.c_str());
                           transfer.Transfer(stored, "m_Name");
                           transfer.Align();
                           fields.Write(transfer);
                       });
    return *asset;
}

// Returns 0 for an object that is not in this file; MapInto relies on that to tell local objects
// from those elsewhere.
std::int64_t CorpusFile::PathIDOf(const ::Object& object) const
{
    for (const auto& [instanceID, pathID] : m_Placed)
        if (instanceID == object.GetInstanceID())
            return pathID;
    return 0;
}

// Gives the script's position in this file's own list of scripts, adding it on first use. The
// first script gets 0, a second one 1, and asking for the first again gives 0. Write adds the
// script types in this same order, and so the stored numbers stay right.
std::int16_t CorpusFile::ScriptTypeIndex(const MonoScript& script)
{
    const std::int64_t pathID = m_Game.AssetPathID(script);
    for (size_t i = 0; i < m_ScriptPathIDs.size(); ++i)
        if (m_ScriptPathIDs[i] == pathID)
            return std::int16_t(i);
    m_ScriptPathIDs.push_back(pathID);
    return std::int16_t(m_ScriptPathIDs.size() - 1);
}

CorpusObject CorpusFile::Object(const char* name, const Vector3f& position, const Vector3f& eulerDegrees,
                                const Vector3f& scale)
{
    const std::int64_t pathID = m_NextPathID;
    // The game object and its transform take two IDs.
    m_NextPathID += 2;
    Norvo::GameObject& gameObject = AddSampleGameObject(m_Objects, m_Writer, pathID, name, position, eulerDegrees,
                                                        scale);
    // If the next free ID is 7, the game object gets 7, its transform 8, and the next object
    // starts at 9.
    m_Placed.emplace_back(gameObject.GetInstanceID(), pathID);
    m_Placed.emplace_back(gameObject.GetTransformPtr()->GetInstanceID(), pathID + 1);
    return CorpusObject(*this, gameObject);
}

CorpusObject CorpusFile::UIObject(const char* name, const CorpusObject* parent, const Vector2f& position,
                                  const Vector2f& size)
{
    const std::int64_t pathID = m_NextPathID;
    m_NextPathID += 2;
    // The cast is unchecked, so a parent must itself come from UIObject, which gives it a rect
    // transform.
    UI::RectTransform* parentTransform = parent != nullptr
                                             ? static_cast<UI::RectTransform*>(parent->gameObject().GetTransformPtr())
                                             : nullptr;
    Norvo::GameObject& gameObject = AddSampleUIGameObject(m_Objects, m_Writer, pathID, name, parentTransform);
    // An object without a parent is a root, and its position and size arguments are ignored.
    if (parent != nullptr)
        PlaceSampleUIAtTopLeft(*static_cast<UI::RectTransform*>(gameObject.GetTransformPtr()), position, size);
    m_Placed.emplace_back(gameObject.GetInstanceID(), pathID);
    m_Placed.emplace_back(gameObject.GetTransformPtr()->GetInstanceID(), pathID + 1);
    return CorpusObject(*this, gameObject);
}

Camera& CorpusFile::MainCamera(const Vector3f& position, const Vector3f& eulerDegrees, const ColorRGBAf& background)
{
    CorpusObject object = Object("Main Camera", position, eulerDegrees);
    Camera& camera = object.Add<Camera>();
    camera.SetBackgroundColor(background);
    camera.SetClearFlags(2); // solid colour
    object.Tag(5);           // "MainCamera"
    object.Add<AudioListener>();
    return camera;
}

// A directional light shines by its rotation alone; the height of 10 has no effect on the
// lighting.
CorpusObject CorpusFile::Sun(const Vector3f& eulerDegrees)
{
    CorpusObject object = Object("Directional Light", Vector3f(0, 10, 0), eulerDegrees);
    Light& light = object.Add<Light>();
    light.SetType(kLightDirectional);
    light.SetColor(ColorRGBAf(1.0f, 0.96f, 0.84f, 1.0f));
    light.SetIntensity(1.0f);
    return object;
}

// The settings object is held with the file's other assets as well as being given a path ID.
void CorpusFile::AddSettings(::Object& settings)
{
    m_Objects.assets.push_back(&settings);
    Place(settings);
}

bool CorpusFile::Write()
{
    // References must be mapped before the writer runs. MapInto maps the shared assets before any
    // other file, which is what makes them external file 1 for the script types below.
    m_Game.MapInto(*this);
    // Objects stay inactive while the scene is being built and are switched on only now, apart
    // from those noted by Inactive.
    for (Norvo::GameObject* gameObject : m_Objects.gameObjects)
        if (std::find(m_Inactive.begin(), m_Inactive.end(), gameObject) == m_Inactive.end())
            gameObject->Activate();
    m_Writer.Write();
    // The shared assets are the file's first external file.
    for (std::int64_t scriptID : m_ScriptPathIDs)
        m_Builder.AddScriptType(1, scriptID);
    return m_Builder.WriteToFile(AppendPathName(m_Game.m_DataFolder, m_FileName));
}

CorpusGameWriter::CorpusGameWriter(std::string dataFolder, std::string sourceFolder, const SampleShaderSources& shaders)
    : m_DataFolder(std::move(dataFolder)), m_SourceFolder(std::move(sourceFolder)), m_Shaders(shaders),
      m_AssetsWriter(m_AssetsBuilder), m_Sounds(kCorpusSoundBankFile)
{
    // Stands in for the built-in sprite material sprites draw with.
    m_SpriteMaterial = CreateObjectFromCode<Norvo::Material>();
    // The material is held with the assets but gets no path ID, so it is not written with them.
    m_Assets.assets.push_back(m_SpriteMaterial);
}

CorpusGameWriter::~CorpusGameWriter() = default;

// The ID is recorded against the object's address; MapInto, the preload lists and AssetPathID all
// work from that record.
void CorpusGameWriter::AddAsset(::Object& asset)
{
    const std::int64_t pathID = m_NextAssetID++;
    m_Assets.assets.push_back(&asset);
    m_AssetsWriter.Add(pathID, asset);
    m_AssetIDs.emplace_back(&asset, pathID);
}

void CorpusGameWriter::AddMaterial(Norvo::Material& material, std::int64_t shader)
{
    // Reads the number that AddAsset is about to take, so nothing may take an ID between these two
    // lines. The shader is only noted here, and Write points the stored material at it.
    const std::int64_t pathID = m_NextAssetID;
    AddAsset(material);
    m_Materials.emplace_back(pathID, shader);
}

// Does for the shared assets what CorpusFile::ScriptAsset does for one file, but with a type list
// of its own, since a type index counts only within its file. The asset is stored with an empty
// name.
const ::Object& CorpusGameWriter::ScriptAsset(const char* className, const CorpusFields& fields)
{
    const MonoScript& script = Script(className);
    const std::int64_t scriptPathID = AssetPathID(script);
    // -1 marks a script not used by an asset so far. The list holds each script once, so the loop
    // finds at most one match.
    std::int16_t typeIndex = -1;
    for (size_t i = 0; i < m_AssetScriptPathIDs.size(); ++i)
        if (m_AssetScriptPathIDs[i] == scriptPathID)
            typeIndex = std::int16_t(i);
    if (typeIndex < 0)
    {
        typeIndex = std::int16_t(m_AssetScriptPathIDs.size());
        m_AssetScriptPathIDs.push_back(scriptPathID);
    }
    // Only the object table's entry is live; its fields belong to a class
    // the writing process does not load.
    MonoBehaviour* asset = CreateObjectFromCode<MonoBehaviour>();
    m_Assets.assets.push_back(asset);
    const std::int64_t pathID = m_NextAssetID++;
    m_AssetsWriter.MapToPathID(*asset, pathID);
    m_AssetIDs.emplace_back(asset, pathID);
    const int scriptID = script.GetInstanceID();
    m_AssetsWriter.AddStored(pathID, MonoBehaviour::kClassID, typeIndex,
                             [scriptID, fields](StreamedBinaryWrite<false>& transfer) {
                                 PPtr<Object> owner;
                                 transfer.Transfer(owner, "m_GameObject");
                                 std::uint8_t enabled = 1;
                                 transfer.Transfer(enabled, "m_Enabled");
                                 transfer.Align();
                                 PPtr<Object> scriptReference(scriptID);
                                 transfer.Transfer(scriptReference, "m_Script");
                                 NorvoStr name;
                                 transfer.Transfer(name, "m_Name");
                                 transfer.Align();
                                 fields.Write(transfer);
                             });
    return *asset;
}

// The sound bank makes the clip and takes over the file's bytes. The clip is a shared asset, while
// the bank itself is written during Write.
AudioClip& CorpusGameWriter::Sound(const char* name, audiokit::SoundType type, std::vector<std::uint8_t> file,
                                   int channels, int rate, std::uint64_t frames)
{
    AudioClip& clip = m_Sounds.Add(name, type, std::move(file), channels, rate, frames);
    AddAsset(clip);
    return clip;
}

// Searches by address and returns 0 for an object that is not a shared asset.
std::int64_t CorpusGameWriter::AssetPathID(const ::Object& asset) const
{
    for (const auto& [object, pathID] : m_AssetIDs)
        if (object == &asset)
            return pathID;
    return 0;
}

Norvo::Material& CorpusGameWriter::Material(const char* name, const ColorRGBAf& color)
{
    return Material(name, color, kCorpusShaderID);
}

// Materials are shared by name: a second request for "Tyre" returns the first one, and the colour
// and shader passed with it are ignored. Different looks therefore need different names.
Norvo::Material& CorpusGameWriter::Material(const char* name, const ColorRGBAf& color, std::int64_t shader)
{
    for (const auto& [object, pathID] : m_AssetIDs)
        if (const Norvo::Material* material = dynamic_cast<const Norvo::Material*>(object))
            if (std::strcmp(material->GetName(), name) == 0)
                return *const_cast<Norvo::Material*>(material);
    const std::int64_t pathID = m_NextAssetID++;
    Norvo::Material& material = AddSampleMaterial(m_Assets, m_AssetsWriter, pathID, name, color);
    m_AssetIDs.emplace_back(&material, pathID);
    // The stored material is pointed at this shader in Write, after the writer has turned it into
    // bytes.
    m_Materials.emplace_back(pathID, shader);
    return material;
}

// Made on first use and then shared, so a game that draws no cube stores none and one that draws
// many stores one.
Mesh& CorpusGameWriter::Cube()
{
    if (m_Cube == nullptr)
    {
        m_Cube = MakeSampleCubeMesh();
        AddAsset(*m_Cube);
    }
    return *m_Cube;
}

Mesh& CorpusGameWriter::Sphere()
{
    if (m_Sphere == nullptr)
    {
        m_Sphere = MakeSampleSphereMesh(12, 24);
        AddAsset(*m_Sphere);
    }
    return *m_Sphere;
}

// Each call adds a new texture, even under a name already used. The pixel function is asked row by
// row from y = 0, and pixel (1, 2) of a texture 4 wide lands at index 2 * 4 + 1 = 9.
Texture2D& CorpusGameWriter::MakeTexture(const char* name, int width, int height,
                                         const std::function<ColorRGBA32(int, int)>& pixel)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->SetName(name);
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
    std::vector<ColorRGBA32> pixels(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = pixel(x, y);
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    AddAsset(*texture);
    return *texture;
}

Sprite& CorpusGameWriter::MakeSprite(const char* name, int width, int height, float pixelsPerUnit,
                                     const std::function<ColorRGBA32(int, int)>& pixel)
{
    Texture2D& texture = MakeTexture(name, width, height, pixel);
    Sprite* sprite = CreateObjectFromCode<Sprite>();
    sprite->SetName(name);
    // The sprite covers the whole texture with its pivot in the middle. At 32 pixels per unit, a
    // texture 64 pixels wide is drawn 2 units wide.
    sprite->Initialize(&texture, Rectf(0, 0, float(width), float(height)), Vector2f(0.5f, 0.5f), pixelsPerUnit, 0,
                       kSpriteMeshTypeFullRect, Vector4f::zero, false);
    AddAsset(*sprite);
    return *sprite;
}

// There is one script asset for each class name, made on first request. The asset list holds
// objects of many types, hence the cast before the names are compared.
MonoScript& CorpusGameWriter::Script(const char* className)
{
    for (const auto& [object, pathID] : m_AssetIDs)
        if (const MonoScript* script = dynamic_cast<const MonoScript*>(object))
            if (std::strcmp(script->GetName(), className) == 0)
                return *const_cast<MonoScript*>(script);
    MonoScript& script = MakeSampleScript(m_Assets, className);
    const std::int64_t pathID = m_NextAssetID++;
    m_AssetsWriter.Add(pathID, script);
    m_AssetIDs.emplace_back(&script, pathID);
    return script;
}

CorpusFile& CorpusGameWriter::Scene()
{
    // The name uses the number of scenes made so far, so they become level0, level1 and on in the
    // order of the calls. Each file is held by pointer, so a reference returned earlier stays good
    // when the list grows.
    m_Scenes.push_back(std::make_unique<CorpusFile>(*this, "level" + std::to_string(m_Scenes.size())));
    return *m_Scenes.back();
}

// The file comes into being on the first request, and a game that never asks for it gets none
// written.
CorpusFile& CorpusGameWriter::Resources()
{
    if (m_Resources == nullptr)
        m_Resources = std::make_unique<CorpusFile>(*this, kCorpusResourcesFile);
    return *m_Resources;
}

void CorpusGameWriter::ListResource(const char* path, const CorpusObject& object)
{
    // The path ID is looked up at once, so the object must already be placed in the resources
    // file; otherwise the entry would hold 0.
    m_ResourceTable.emplace_back(path, Resources().PathIDOf(object.gameObject()));
}

void CorpusGameWriter::ListResource(const char* path, const ::Object& asset)
{
    m_ResourceTable.emplace_back(path, Resources().PathIDOf(asset));
}

std::vector<SampleResourceEntry> CorpusGameWriter::ResourceTable() const
{
    std::vector<SampleResourceEntry> entries;
    for (const auto& [path, pathID] : m_ResourceTable)
        entries.push_back({path, pathID});
    return entries;
}

// Only objects without a parent are listed, since a child belongs to the prefab of its root.
std::vector<SampleNetworkPrefab> CorpusGameWriter::NetworkPrefabs() const
{
    std::vector<SampleNetworkPrefab> prefabs;
    if (m_Resources == nullptr)
        return prefabs;
    for (const Norvo::GameObject* gameObject : m_Resources->m_Objects.gameObjects)
        if (gameObject->GetTransformPtr()->GetParent() == nullptr)
            prefabs.push_back({kCorpusResourcesFile, m_Resources->PathIDOf(*gameObject)});
    return prefabs;
}

// Scripts are added as scenes ask for them, so the list is complete only once all scenes are
// built.
std::vector<SampleStoredScript> CorpusGameWriter::StoredScripts() const
{
    std::vector<SampleStoredScript> scripts;
    for (const auto& [object, pathID] : m_AssetIDs)
        if (dynamic_cast<const MonoScript*>(object) != nullptr)
            scripts.push_back({kCorpusSharedAssetsFile, pathID});
    return scripts;
}

void CorpusGameWriter::StreamingAsset(const std::string& name, const std::string& text)
{
    m_StreamingAssets.emplace_back(name, text);
}

void CorpusGameWriter::StreamingAsset(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // The string serves as a plain byte container here; it keeps zero bytes, and the file is
    // opened in binary mode.
    m_StreamingAssets.emplace_back(name, std::string(bytes.begin(), bytes.end()));
}

// Tells one file's writer where each object outside that file is stored. It must run after the
// whole game is built, as anything added later would not be mapped.
void CorpusGameWriter::MapInto(CorpusFile& file)
{
    for (const auto& [asset, pathID] : m_AssetIDs)
        file.m_Writer.MapToExternal(*asset, kCorpusSharedAssetsFile, pathID);
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(
            Norvo::Material::kClassID, "Sprites-Default.mat"))
        file.m_Writer.MapToExternal(*m_SpriteMaterial, BuiltinResourceManager::kResourcePath, row->fileID);
    // The resources file finds its own objects locally, and a game without one has nothing more to
    // map.
    if (m_Resources == nullptr || &file == m_Resources.get())
        return;
    // An object placed in this file needs no mapping. One that is in neither this file nor the
    // resources is passed over here; shared assets were already mapped above.
    for (const ::Object* object : file.m_Referenced)
        if (file.PathIDOf(*object) == 0)
            if (const std::int64_t pathID = m_Resources->PathIDOf(*object))
                file.m_Writer.MapToExternal(*object, kCorpusResourcesFile, pathID);
}

// A scene after the first loads its own shared asset file whole before it
// reads its objects, and a script behaviour needs its script asset read by
// then; every game asset lives in the first scene's file, so a later
// scene's file holds only its preload list of them, as a build writes it.
bool CorpusGameWriter::WritePreloadList(int sceneIndex)
{
    SerializedFileBuilder builder;
    ObjectFileWriter writer(builder);
    std::vector<int> assets;
    for (const auto& [asset, pathID] : m_AssetIDs)
    {
        writer.MapToExternal(*asset, kCorpusSharedAssetsFile, pathID);
        assets.push_back(asset->GetInstanceID());
    }
    // The list is the file's only object, so it takes path ID 1; it belongs to no script, hence
    // the type index of -1.
    writer.AddStored(1, kPreloadDataClassID, -1, [assets](StreamedBinaryWrite<false>& transfer) {
        NorvoStr name;
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        std::int32_t count = std::int32_t(assets.size());
        transfer.Transfer(count, "size");
        for (int instanceID : assets)
        {
            PPtr<Object> asset(instanceID);
            transfer.Transfer(asset, "data");
        }
        // A second list follows the assets and is stored empty, as a count of 0.
        std::int32_t dependencies = 0;
        transfer.Transfer(dependencies, "size");
    });
    writer.Write();
    return builder.WriteToFile(AppendPathName(m_DataFolder, "sharedassets" + std::to_string(sceneIndex) + ".assets"));
}

// Returns false at the first step that fails, and files written before that step stay in the
// folder.
bool CorpusGameWriter::Write()
{
    if (m_Mistaken)
        return false;
    BlitCopyShader();
    const std::vector<std::uint8_t> shader = SampleLitShaderBytes(m_Shaders, "Sample/Lit");
    // The type is added once because both lit shaders and the other shaders are objects of the
    // same class.
    m_AssetsBuilder.AddType(kCorpusShaderClassID);
    m_AssetsBuilder.AddObject(kCorpusShaderID, kCorpusShaderClassID, shader.data(), shader.size());
    const std::vector<std::uint8_t> standard = SampleLitShaderBytes(m_Shaders, "Standard");
    m_AssetsBuilder.AddObject(kCorpusStandardShaderID, kCorpusShaderClassID, standard.data(), standard.size());
    for (const auto& [pathID, bytes] : m_OtherShaders)
        m_AssetsBuilder.AddObject(pathID, kCorpusShaderClassID, bytes.data(), bytes.size());
    // The clips name the bank's size, known once it is written.
    if (!m_Sounds.Empty() && !m_Sounds.Write(m_DataFolder))
        return false;
    m_AssetsWriter.Write();
    // The script objects' classes are scripts of the same file.
    for (std::int64_t scriptID : m_AssetScriptPathIDs)
        m_AssetsBuilder.AddScriptType(0, scriptID);
    // The materials must already be stored in the builder, since it is their stored form that is
    // changed. This comes before the file is written.
    for (const auto& [material, materialShader] : m_Materials)
        if (!PointSampleMaterialAtShader(m_AssetsBuilder, material, materialShader))
            return false;
    // Taken from the builder once every shader has been added to it.
    m_Shipped = SampleShadersIn(m_AssetsBuilder);
    if (!m_AssetsBuilder.WriteToFile(AppendPathName(m_DataFolder, kCorpusSharedAssetsFile)))
        return false;
    m_WrittenFiles = {kCorpusSharedAssetsFile};
    for (size_t index = 0; index < m_Scenes.size(); ++index)
    {
        // A later scene brings a second file: level1 goes with sharedassets1.assets. The first
        // scene needs none, as sharedassets0.assets holds the assets themselves.
        if (!m_Scenes[index]->Write() || (index > 0 && !WritePreloadList(int(index))))
            return false;
        m_WrittenFiles.push_back(m_Scenes[index]->FileName());
        if (index > 0)
            m_WrittenFiles.push_back("sharedassets" + std::to_string(index) + ".assets");
    }
    if (m_Resources != nullptr)
    {
        if (!m_Resources->Write())
            return false;
        m_WrittenFiles.push_back(kCorpusResourcesFile);
    }
    const std::string streamingAssets = AppendPathName(m_DataFolder, "StreamingAssets");
    for (const auto& [name, text] : m_StreamingAssets)
    {
        const std::string path = AppendPathName(streamingAssets, name);
        std::ofstream file;
        // The name may contain folders, which are created first. If that fails the stream is never
        // opened, so the write and close below fail too and the test after them catches it.
        if (CreateDirectoryRecursive(DeleteLastPathNameComponent(path)))
            file.open(path, std::ios::binary);
        file << text;
        // Closing before the test also reports an error that shows only when buffered data reaches
        // the disk.
        file.close();
        if (!file)
            return false;
    }
    return true;
}

// Builds a walkable floor of 10 by 10 cells, each one unit wide, from (0, 0) to (10, 10) at height
// 0. The callback is asked once for each cell, with x and z from 0 to 9.
NavMeshData* CorpusGridFloor(const char* name, const std::function<bool(int x, int z)>& blocked)
{
    const NavMeshParams params{10.0f, 2.0f, 0.5f, 0.5f, 0.2f};
    NavTileBuilder tile(0, 0, params.tileSize);
    // Must match the order in which the vertices are added: x outside, z inside, 11 to a row.
    // Corner (2, 3) is vertex 2 * 11 + 3 = 25.
    auto corner = [](int x, int z) { return x * 11 + z; };
    for (int x = 0; x <= 10; ++x)
        for (int z = 0; z <= 10; ++z)
            tile.AddVertex(float(x), 0.0f, float(z));
    // A blocked cell gets no polygon and so leaves a hole. Its corners are still added, which
    // keeps the numbering regular.
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            if (!blocked(x, z))
                tile.AddPolygon({corner(x, z), corner(x, z + 1), corner(x + 1, z + 1), corner(x + 1, z)});
    // Neighbouring cells are joined after all polygons exist; before that, a path could not cross
    // from one cell to the next.
    tile.ConnectPolygons(false);
    return MakeSampleNavMeshData(name, params, {tile.Build()});
}

// The colliders are returned in the order front left, front right, rear left, rear right, which
// callers can use to pick the steered or driven pair. Positions count from the car, as each wheel
// becomes its child.
std::array<WheelCollider*, 4> CorpusCarWheels(CorpusGameWriter& game, CorpusFile& scene, CorpusObject& car)
{
    const struct
    {
        const char* name;
        float x, z;
    } kWheels[] = {
        {"Wheel FL", -0.75f, 1.2f}, {"Wheel FR", 0.75f, 1.2f}, {"Wheel RL", -0.75f, -1.2f}, {"Wheel RR", 0.75f, -1.2f}};
    Mesh& cube = game.Cube();
    Norvo::Material& tyre = game.Material("Tyre", ColorRGBAf(0.08f, 0.08f, 0.08f, 1));
    std::array<WheelCollider*, 4> colliders{};
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        CorpusObject wheel = scene.Object(kWheels[i].name, Vector3f(kWheels[i].x, 0, kWheels[i].z));
        wheel.Parent(car);
        colliders[i] = &wheel.Add<WheelCollider>();
        const std::string model = std::string(kWheels[i].name) + " Model";
        // The visible wheel is a separate child of the car, so its scale does not reach the
        // collider. The cube becomes 0.25 wide and 0.66 high and long. Nothing here makes the
        // model follow the collider.
        scene
            .Object(model.c_str(), Vector3f(kWheels[i].x, 0, kWheels[i].z), Vector3f(0, 0, 0),
                    Vector3f(0.25f, 0.66f, 0.66f))
            .Draw(cube, tyre)
            .Parent(car);
    }
    return colliders;
}

ColorRGBA32 CorpusDiscPixel(int x, int y, int size, ColorRGBA32 inside)
{
    // Measures from the middle of the pixel to the middle of the square. At size 4 the limit is 4:
    // pixel (0, 0) gives 2.25 + 2.25 = 4.5 and is clear, while (1, 0) gives 0.25 + 2.25 = 2.5 and
    // is filled.
    const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
    return dx * dx + dy * dy <= size * size / 4.0f ? inside : ColorRGBA32(0, 0, 0, 0);
}

ColorRGBA32 CorpusBlockPixel(int x, int y, int width, int height, int thickness, ColorRGBA32 border)
{
    // With a width of 8 and a thickness of 1, columns 0 and 7 are border. The inside is white, so
    // a tint multiplied over it shows unchanged.
    const bool edge = x < thickness || y < thickness || x >= width - thickness || y >= height - thickness;
    return edge ? border : ColorRGBA32(255, 255, 255, 255);
}

// The system neither starts by itself nor emits at a rate, so no particles appear until something
// emits them explicitly.
ParticleSystem& CorpusParticles(CorpusObject& object, Norvo::Material& material, float size, float lifetime)
{
    ParticleSystem& particles = object.Add<ParticleSystem>();
    particles.SetPlayOnAwake(false);
    particles.SetLoop(false);
    particles.SetEmissionRate(0.0f);
    particles.SetStartSize(size);
    particles.SetStartLifeTime(lifetime);
    ParticleSystemRenderer& renderer = object.Add<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Norvo::Material>(&material), 0);
    return particles;
}
