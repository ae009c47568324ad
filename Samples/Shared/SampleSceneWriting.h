#pragma once
// What the sample scenes' writers share: live objects made by code and
// destroyed once written, game objects with their transforms at a block of
// path IDs, the main camera, script behaviours with their stored fields, flat-faced meshes
// made by code, materials of one colour and the lit shader's stored form.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Samples/Shared/SampleShaderSources.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Camera;
class Mesh;
class MonoScript;
class NavMeshData;
struct ColorRGBAf;
struct NavMeshParams;
namespace UI
{
    class RectTransform;
}
namespace Norvo
{
    class Component;
    class GameObject;
    class Material;
}

// The scene's objects, destroyed with the game objects once written.
struct SampleSceneObjects
{
    std::vector<Norvo::GameObject*> gameObjects;
    std::vector<Object*> assets;

    SampleSceneObjects() = default;
    SampleSceneObjects(const SampleSceneObjects&) = delete;
    SampleSceneObjects& operator=(const SampleSceneObjects&) = delete;
    ~SampleSceneObjects();
};

float SampleRadians(float degrees);

// A game object with its transform at pathID and pathID + 1; further
// components follow at the next IDs.
Norvo::GameObject& AddSampleGameObject(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                                       const char* name, const Vector3f& position, const Vector3f& eulerDegrees,
                                       const Vector3f& scale = Vector3f(1, 1, 1));

void AttachSampleComponent(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID,
                           Norvo::Component& component);

template<class T>
T& AddSampleComponent(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID)
{
    T* component = CreateObjectFromCode<T>();
    AttachSampleComponent(gameObject, writer, pathID, *component);
    return *component;
}

// A game object on a canvas (layer "UI"): a rect transform at pathID + 1
// under the parent's (none for a canvas's own root), laid out by the caller.
Norvo::GameObject& AddSampleUIGameObject(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                                         const char* name, UI::RectTransform* parent);
// The rect transform's top left at position from its parent's top left,
// anchored and pivoted there, with size.
void PlaceSampleUIAtTopLeft(UI::RectTransform& transform, const Vector2f& position, const Vector2f& size);

// The scene's "Main Camera": a game object at pathID tagged as the main
// camera, with a camera at pathID + 2 that clears the screen to background.
Camera& AddSampleMainCamera(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                            const Vector3f& position, const Vector3f& eulerDegrees, const ColorRGBAf& background);

// Writes a script's own fields, in declaration order, after the behaviour's.
using ScriptFieldWriter = std::function<void(StreamedBinaryWrite<false>&)>;

// A behaviour of the script on the game object at pathID, stored with the
// behaviour's fields (the object, enabled, the script, the object's name)
// and then the script's. scriptTypeIndex is the script's entry in the file's
// script types.
void AddSampleScriptBehaviour(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID,
                              const MonoScript& script, std::int16_t scriptTypeIndex,
                              const ScriptFieldWriter& fields = ScriptFieldWriter());

// A mesh filter at pathID and a renderer at pathID + 1 drawing the mesh with
// the material.
void AddSampleMeshRendering(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID, Mesh& mesh,
                            Norvo::Material& material);

// Activates every game object of the scene, writes its objects and lists
// the scripts' types, in order, from the shared assets (the scene file's
// first external file), then writes the file at path.
bool WriteSampleSceneFile(SampleSceneObjects& scene, ObjectFileWriter& writer, SerializedFileBuilder& builder,
                          const std::string& path, const std::vector<std::int64_t>& scriptPathIDs);

// A script asset of the game's assembly.
MonoScript& MakeSampleScript(SampleSceneObjects& scene, const char* className);
// The classes of every script asset made so far, each once: the builder
// checks that the game's assembly holds them.
const std::vector<std::string>& SampleScriptClassesMade();

// A unit cube with flat faces, and a sphere of radius 0.5 (the caller
// destroys either).
Mesh* MakeSampleCubeMesh();
Mesh* MakeSampleSphereMesh(int rings, int segments);

// A material of the given colour at pathID, destroyed with the scene; its
// shader is set afterwards with PointSampleMaterialAtShader.
Norvo::Material& AddSampleMaterial(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID, const char* name,
                                   const ColorRGBAf& color);

// The lit shader's stored form, for meshes with positions and normals.
std::vector<std::uint8_t> SampleLitShaderBytes(const SampleShaderSources& sources, const char* shaderName);
// One GPU program entry of the samples' program type: the GLSL text, the
// vertex input each shader channel it reads feeds, as (channel, input), and
// the keywords of the variant it is (which the loader reads from the entry).
std::vector<std::uint8_t>
SampleProgramEntry(const std::string& glsl, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& channelBindings,
                   const std::vector<std::string>& keywords = {});
// A shader text with its program entries, named as its text names it; its
// dependencies are shaders at those path IDs of the same file.
std::vector<std::uint8_t> SampleShaderBytes(const std::string& shaderText,
                                            const std::vector<std::vector<std::uint8_t>>& programs,
                                            const std::vector<std::int64_t>& dependencyPathIDs);
// Another shader text drawn by the lit shader's GLSL program, named as its
// text names it; its dependencies are shaders at those path IDs of the same
// file.
std::vector<std::uint8_t> SampleLitProgramShaderBytes(const std::string& shaderText, const std::string& glsl,
                                                      const std::vector<std::int64_t>& dependencyPathIDs);
// The keywords of the sub-program at each program entry the shader text
// names (`SubProgram { Keywords { "A" "B" } GpuProgramIndex n }`), by entry;
// an entry no sub-program names has none. At least one entry; entries from
// kMaxSampleProgramEntries on are left out.
const int kMaxSampleProgramEntries = 64;
std::vector<std::vector<std::string>> SampleShaderProgramKeywords(const std::string& shaderText);
// The name a shader text gives itself (`Shader "name"`), empty without one.
std::string SampleShaderName(const std::string& shaderText);

// The renderers a sample's build settings list, in order: the OpenGL core
// device. Every program the sample writers store, like the built-in
// resources' programs, is core GLSL with a twin for the legacy device.
std::vector<std::int32_t> SampleGraphicsAPIs();

// A shader that the engine looks up by name: one of the scene's assets
// file, or of the file named (the built-in resources' shaders a game always
// includes).
struct SampleListedShader
{
    std::string name;
    std::int64_t pathID;
    std::string file = std::string();
};

// Every shader stored in the assets file being written, by the name it
// stores: what a scene writer ships, and so what the game's name registry
// lists.
using SampleShippedShaders = std::vector<SampleListedShader>;
SampleShippedShaders SampleShadersIn(const SerializedFileBuilder& assets);

// Lists the shaders in the shader registry of the global managers being
// written, as a game lists the shaders it always includes; false when the
// file holds no registry.
bool ListSampleShaders(SerializedFileBuilder& managers, const std::string& assetsFile,
                       const std::vector<SampleListedShader>& shaders);

// A Resources table entry: the path a script loads and the object's path
// ID in the Resources file.
struct SampleResourceEntry
{
    std::string path;
    std::int64_t pathID;
};

// Lists the entries, all objects of the file resourcesFile, in the
// Resources table of the global managers being written (in lower case,
// sorted by path, as a build stores them); false when the file holds no
// resource manager.
bool ListSampleResources(SerializedFileBuilder& managers, const std::string& resourcesFile,
                         std::vector<SampleResourceEntry> entries);

// A prefab of the game that a network instantiation names: the file that
// holds its root game object and the object's path ID there.
struct SampleNetworkPrefab
{
    std::string file;
    std::int64_t pathID;
};

// Lists the prefabs in the network manager's prefab table of the global
// managers being written, as a build lists the prefabs it holds, each under
// an asset GUID made from its file and path ID (so every copy of the game
// names it alike); false when the file holds no network manager.
bool ListSampleNetworkPrefabs(SerializedFileBuilder& managers, const std::vector<SampleNetworkPrefab>& prefabs);

// A class of the game's assembly that a build makes a script asset for.
struct SampleScriptClass
{
    std::string nameSpace;
    std::string name;
};

// A script asset the game's own files store (a file of the data folder and
// its path ID there), which their behaviours name.
struct SampleStoredScript
{
    std::string file;
    std::int64_t pathID;
};

// Stores a script asset of each class of the assembly in the global assets
// being written (path IDs from 2, after their preload list) and lists them
// as the run-time scripts of the script manager of the global managers
// being written, as a build holds them, so a script finds a class by name
// that no scene uses; the script assets the game's files store are listed
// after them, since a build's script manager holds every script asset its
// behaviours name (so none is unloaded while the game runs); false when
// the managers hold no script manager with an empty list.
bool ListSampleRuntimeScripts(SerializedFileBuilder& managers, SerializedFileBuilder& globalAssets,
                              const std::string& globalAssetsFile, const std::vector<SampleScriptClass>& classes,
                              const char* assemblyName, const std::vector<SampleStoredScript>& stored = {});

// Points the material at materialID, whose shader reference the object
// writer wrote as null, at the shader stored as bytes at shaderID of the
// same file; false when the file has no such material.
bool PointSampleMaterialAtShader(SerializedFileBuilder& builder, std::int64_t materialID, std::int64_t shaderID);

// Baked navigation made by code (the caller destroys it): the tile blobs
// and the bake parameters they were made for.
NavMeshData* MakeSampleNavMeshData(const char* name, const NavMeshParams& params,
                                   const std::vector<std::vector<unsigned char>>& tiles);
