#pragma once
// What the corpus games' scene writers share, as a game's editor would
// store it: one shared-assets file per game (the lit shader, meshes,
// materials of one colour, sprites and the script assets) that every scene
// and the game's Resources file point into; scenes and the Resources file
// written object by object, path IDs handed out in order; script behaviours
// with their stored fields; and the files the builder then packs and lists.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Shared/SampleShaderSources.h"
#include "Samples/Shared/SampleSoundBank.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
class Camera;
class Mesh;
class Texture2D;
class MonoScript;
class Sprite;
class WheelCollider;
class ParticleSystem;
class CorpusFile;
class CorpusGameWriter;

// A script's stored fields, in the order the class declares them.
class CorpusFields
{
public:
    CorpusFields& Float(float value);
    CorpusFields& Double(double value);
    CorpusFields& Int(std::int32_t value);
    CorpusFields& Bool(bool value);
    CorpusFields& String(const std::string& value);
    // A colour, as a Color field stores it: red, green, blue and alpha.
    CorpusFields& Colour(const ColorRGBAf& value);
    // A list or array of whole numbers.
    CorpusFields& Ints(const std::vector<std::int32_t>& values);
    // A reference to an object of the same file, the shared assets or the
    // Resources file (a prefab's root game object, say).
    CorpusFields& Reference(const Object* object);
    // A list of references, as an array field stores it.
    CorpusFields& References(const std::vector<const Object*>& objects);

    void Write(StreamedBinaryWrite<false>& transfer) const;
    const std::vector<const Object*>& Referenced() const { return m_Referenced; }

private:
    std::vector<std::function<void(StreamedBinaryWrite<false>&)>> m_Writes;
    std::vector<const Object*> m_Referenced;
};

// A game object being written, to which components are added.
class CorpusObject
{
public:
    CorpusObject(CorpusFile& file, Norvo::GameObject& gameObject) : m_File(file), m_GameObject(gameObject) {}

    template<class T>
    T& Add()
    {
        T* component = CreateObjectFromCode<T>();
        Attach(*component);
        return *component;
    }
    // A mesh filter and a renderer drawing the mesh with the material.
    CorpusObject& Draw(Mesh& mesh, Norvo::Material& material);
    // A sprite renderer drawing the sprite with the built-in sprite material.
    CorpusObject& DrawSprite(Sprite& sprite, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1));
    // A text mesh of the built-in font, anchored at its middle centre, and the
    // renderer it draws with.
    CorpusObject& DrawText(const char* text, int fontSize, float characterSize, const ColorRGBA32& colour);
    CorpusObject& Script(const char* className, const CorpusFields& fields = CorpusFields());
    // The script behaviour of that class added to this object, for a
    // reference field of another script.
    const Object& Behaviour(const char* className) const;
    CorpusObject& Parent(const CorpusObject& parent);
    CorpusObject& Layer(int layer);
    CorpusObject& Tag(unsigned tag);
    // Left inactive when the file is written (a template a script clones).
    CorpusObject& Inactive();

    Norvo::GameObject& gameObject() const { return m_GameObject; }

private:
    void Attach(Norvo::Component& component);

    CorpusFile& m_File;
    Norvo::GameObject& m_GameObject;
};

// A scene file or the Resources file of the game.
class CorpusFile
{
public:
    CorpusFile(CorpusGameWriter& game, std::string fileName);

    CorpusObject Object(const char* name, const Vector3f& position = Vector3f(0, 0, 0),
                        const Vector3f& eulerDegrees = Vector3f(0, 0, 0), const Vector3f& scale = Vector3f(1, 1, 1));
    // A game object laid out on a canvas: its rect transform under the
    // parent's (none for the canvas's own root), its top left at position
    // from the parent's top left, with size.
    CorpusObject UIObject(const char* name, const CorpusObject* parent, const Vector2f& position, const Vector2f& size);
    // The main camera clearing to the colour, on an object with an audio
    // listener.
    Camera& MainCamera(const Vector3f& position, const Vector3f& eulerDegrees, const ColorRGBAf& background);
    // A directional light turned by the angles.
    CorpusObject Sun(const Vector3f& eulerDegrees);
    // Scene settings (render settings, navigation settings) at the file's
    // next path ID.
    void AddSettings(::Object& settings);
    // A script object of the game's own (a ScriptableObject's asset) stored
    // in this file under the name, with its fields.
    const ::Object& ScriptAsset(const char* className, const std::string& name, const CorpusFields& fields);

    const std::string& FileName() const { return m_FileName; }

private:
    friend class CorpusObject;
    friend class CorpusGameWriter;
    bool Write();
    // The object goes at the file's next path ID.
    std::int64_t Place(::Object& object);
    std::int16_t ScriptTypeIndex(const MonoScript& script);
    // The path ID of an object placed in this file; 0 for one that is not.
    std::int64_t PathIDOf(const ::Object& object) const;

    CorpusGameWriter& m_Game;
    std::string m_FileName;
    SampleSceneObjects m_Objects;
    SerializedFileBuilder m_Builder;
    ObjectFileWriter m_Writer;
    std::int64_t m_NextPathID = 1;
    std::vector<std::int64_t> m_ScriptPathIDs;
    std::vector<std::pair<int, std::int64_t>> m_Placed;
    struct PlacedBehaviour
    {
        const Norvo::GameObject* gameObject;
        std::string className;
        const ::Object* behaviour;
    };
    std::vector<PlacedBehaviour> m_Behaviours;
    std::vector<const ::Object*> m_Referenced;
    std::vector<const Norvo::GameObject*> m_Inactive;
};

// One corpus game's data: its shared assets (in the first scene's
// "sharedassets0.assets", which each later scene's own shared asset file
// lists to preload), its scenes by build index ("level0" first) and its
// Resources file.
class CorpusGameWriter
{
public:
    // The game's own files (its shaders) come from its source folder.
    CorpusGameWriter(std::string dataFolder, std::string sourceFolder, const SampleShaderSources& shaders);
    ~CorpusGameWriter();

    // Shared assets, made once each (a material once per name).
    Norvo::Material& Material(const char* name, const ColorRGBAf& color);
    // The same drawn by a shader of the game's own (GameShader's path ID).
    Norvo::Material& Material(const char* name, const ColorRGBAf& color, std::int64_t shader);
    // A texture the pixel function fills (x, y from the bottom left).
    Texture2D& MakeTexture(const char* name, int width, int height, const std::function<ColorRGBA32(int, int)>& pixel);
    Mesh& Cube();
    Mesh& Sphere();
    // A sprite of a texture the pixel function fills (x, y from the
    // bottom left), pixelsPerUnit pixels to a unit, pivot in its middle.
    Sprite& MakeSprite(const char* name, int width, int height, float pixelsPerUnit,
                       const std::function<ColorRGBA32(int, int)>& pixel);
    MonoScript& Script(const char* className);
    // Any other asset of the game (an animator controller, a clip, baked
    // navigation, a physics material).
    void AddAsset(::Object& asset);
    // A material the game's writer made itself (a procedural one), drawn
    // by a shader of the game's own (GameShader's path ID).
    void AddMaterial(Norvo::Material& material, std::int64_t shader);
    // A script object of the game's own (a state machine behaviour of an
    // animator controller) stored among the shared assets with its fields.
    const ::Object& ScriptAsset(const char* className, const CorpusFields& fields = CorpusFields());
    // A clip of the game's sound bank, "sharedassets0.resource" beside the
    // scenes: a file of the kit's type (MP3, Ogg Vorbis, a tracker module)
    // of that many channels at that rate, lasting that many frames.
    AudioClip& Sound(const char* name, audiokit::SoundType type, std::vector<std::uint8_t> file, int channels, int rate,
                     std::uint64_t frames);
    // A shader of the game's folder: the text of "<file>.shader" and, for
    // each keyword set in the order of the text's program indices, the GLSL
    // of "<file>.glsl" with a define of each keyword of the set, stored as
    // that set's variant; each program's vertex inputs bound by their names
    // (in_POSITION0, in_NORMAL0, in_COLOR0, in_TEXCOORD0). The shaders its
    // text names as dependencies are the listed ones (GameShader's path
    // IDs). Its path ID, for Material; 0, and the game left unwritten, when
    // a file cannot be read.
    std::int64_t GameShader(const char* file, const std::vector<std::vector<std::string>>& keywordSets,
                            const std::vector<std::int64_t>& dependencies = {});
    // The terrain's splat, detail and far-tree shaders, which it finds by
    // name, as a game with a terrain includes them.
    void TerrainShaders();

    // The scene of the next build index.
    CorpusFile& Scene();
    // The Resources file; each listed object loads by its path.
    CorpusFile& Resources();
    void ListResource(const char* path, const CorpusObject& object);
    // A script asset of the Resources file, loading by its path.
    void ListResource(const char* path, const ::Object& asset);
    // A file of the game's StreamingAssets folder, which stays loose; a
    // name may hold folders ("Content/props.bundle").
    void StreamingAsset(const std::string& name, const std::string& text);
    void StreamingAsset(const std::string& name, const std::vector<std::uint8_t>& bytes);

    // Writes every file; false with the file that could not be written.
    bool Write();
    // The data folder the game is written into, for the files a game keeps
    // loose beside its scenes (a scene's realtime GI data).
    const std::string& DataFolder() const { return m_DataFolder; }

    // What the builder needs next: the files to pack, the shipped shaders
    // and the Resources table (path and path ID in "resources.assets").
    const std::vector<std::string>& WrittenFiles() const { return m_WrittenFiles; }
    const SampleShippedShaders& Shipped() const { return m_Shipped; }
    std::vector<SampleResourceEntry> ResourceTable() const;
    // The prefabs the game holds, for the network manager's prefab table:
    // the root game objects of the Resources file.
    std::vector<SampleNetworkPrefab> NetworkPrefabs() const;
    // The script assets of the shared assets, which the behaviours of every
    // file of the game name, for the script manager's list.
    std::vector<SampleStoredScript> StoredScripts() const;

private:
    // "Hidden/BlitCopy", which a built game ships for Graphics.Blit without
    // a material, at the next path ID.
    void BlitCopyShader();
    friend class CorpusFile;
    friend class CorpusObject;
    friend class CorpusAudioMixer;
    // Maps the shared assets and the objects of files already laid out
    // into a file's writer, the shared assets first among its externals.
    void MapInto(CorpusFile& file);
    std::int64_t AssetPathID(const ::Object& asset) const;
    bool WritePreloadList(int sceneIndex);
    Norvo::Material& SpriteMaterial() { return *m_SpriteMaterial; }

    std::string m_DataFolder;
    std::string m_SourceFolder;
    SampleShaderSources m_Shaders;
    // Shaders beyond the lit one, stored as they are written.
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> m_OtherShaders;
    SampleSceneObjects m_Assets;
    SerializedFileBuilder m_AssetsBuilder;
    ObjectFileWriter m_AssetsWriter;
    std::int64_t m_NextAssetID = 3; // 1 is the lit shader, 2 the "Standard" one
    std::vector<std::pair<const ::Object*, std::int64_t>> m_AssetIDs;
    // Each material's path ID and its shader's.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_Materials;
    std::vector<std::int64_t> m_AssetScriptPathIDs;
    Mesh* m_Cube = nullptr;
    Mesh* m_Sphere = nullptr;
    Norvo::Material* m_SpriteMaterial = nullptr;
    std::vector<std::unique_ptr<CorpusFile>> m_Scenes;
    std::unique_ptr<CorpusFile> m_Resources;
    std::vector<std::pair<std::string, std::int64_t>> m_ResourceTable;
    std::vector<std::pair<std::string, std::string>> m_StreamingAssets;
    SampleSoundBank m_Sounds;
    std::vector<std::string> m_WrittenFiles;
    SampleShippedShaders m_Shipped;
    // A scene writer asked for something the game does not hold.
    bool m_Mistaken = false;
};

// A game of the corpus: its name (the builder's -sample value), the names
// of its scenes by build index and the writer of its scenes.
struct CorpusGame
{
    const char* name;
    std::vector<std::string> sceneNames;
    bool (*write)(CorpusGameWriter&);
    // Named layers beyond the built-in ones (index 8 and up), which scripts
    // look up by name.
    std::vector<std::pair<int, std::string>> layers = {};
    // Tags beyond the built-in ones, numbered from kCorpusFirstTag in this
    // order (CorpusObject::Tag).
    std::vector<std::string> tags = {};
};

// A baked navigation mesh of one tile: a floor of 10 x 10 cells of 1 m on
// y = 0 from the origin, but for the cells `blocked` names, each cell a
// polygon sharing its corners with its neighbours, as a bake's do (carving
// finds which polygons meet by the corners they share).
NavMeshData* CorpusGridFloor(const char* name, const std::function<bool(int x, int z)>& blocked);

// A particle system on the object that plays only when told, once, emitting
// nothing by itself, drawn with the material.
ParticleSystem& CorpusParticles(CorpusObject& object, Norvo::Material& material, float size, float lifetime);

// Pixels for MakeSprite: a disc of `inside` filling a square of side `size`,
// clear round it; a block, white within a border of `thickness` pixels.
ColorRGBA32 CorpusDiscPixel(int x, int y, int size, ColorRGBA32 inside = ColorRGBA32(255, 255, 255, 255));
ColorRGBA32 CorpusBlockPixel(int x, int y, int width, int height, int thickness, ColorRGBA32 border);

// A car's four wheels, front left, front right, rear left and rear right,
// 1.5 m apart across and 2.4 m between the axles: each an object under the
// car with a wheel collider the caller tunes, and a tyre drawn at its place
// that the car's script moves where its collider puts the wheel.
std::array<WheelCollider*, 4> CorpusCarWheels(CorpusGameWriter& game, CorpusFile& scene, CorpusObject& car);

// The number of the first tag a game names itself, as a project's settings
// number them.
const unsigned kCorpusFirstTag = 20000;
