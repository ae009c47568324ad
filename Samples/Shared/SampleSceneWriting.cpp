/*
 * Builds sample scenes out of live engine objects and stored bytes. Scene helpers create game
 * objects, components, meshes and materials, note the game objects, scripts and materials in a
 * SampleSceneObjects that destroys them at its end, and record objects in an ObjectFileWriter
 * under path IDs chosen by the caller; WriteSampleSceneFile then activates, serialises and saves.
 * Shader helpers turn shader text and GLSL into the bytes of a stored shader, matching programs to
 * the indices the text names. The list functions at the end work on files already built: they find
 * one manager by class ID, serialise a small form and swap it into that manager's bytes, adding
 * external files as needed.
 */
#include "Samples/Shared/SampleSceneWriting.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Destroys the game objects first and the assets after them, so a renderer or filter is gone
// before the mesh or material it refers to, where that asset is listed here.
SampleSceneObjects::~SampleSceneObjects()
{
    // By instance ID: destroying a parent takes its children with it, so
    // a child's pointer may already be gone when its turn comes.
    std::vector<int> ids;
    // The IDs are collected in a loop of their own because reading one needs a live object, and
    // the first destroy below may already take other listed objects with it.
    for (Norvo::GameObject* gameObject : gameObjects)
        ids.push_back(gameObject->GetInstanceID());
    for (int id : ids)
        if (Object* gameObject = Object::IDToPointer(id))
            DestroyObjectHighLevel(gameObject);
    // Assets are destroyed straight through their pointers, without the lookup used above, so an
    // asset may stand in the list once and must not have been destroyed elsewhere.
    for (Object* asset : assets)
        DestroySingleObject(asset);
}

float SampleRadians(float degrees)
{
    return degrees * float(M_PI) / 180.0f;
}

// Takes two path IDs, pathID for the game object and pathID + 1 for its transform, so the caller's
// further components start at pathID + 2. The object is owned by the scene, and the returned
// reference holds as long as the scene keeps it. It is not activated here; WriteSampleSceneFile
// does that.
Norvo::GameObject& AddSampleGameObject(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                                       const char* name, const Vector3f& position, const Vector3f& eulerDegrees,
                                       const Vector3f& scale)
{
    Norvo::GameObject* gameObject = CreateObjectFromCode<Norvo::GameObject>();
    gameObject->SetName(name);
    Transform* transform = CreateObjectFromCode<Transform>();
    gameObject->AddComponentInternal(transform);
    // The caller's angles are in degrees and are turned into radians before the quaternion is
    // made: 90 becomes about 1.5708.
    const Vector3f euler(SampleRadians(eulerDegrees.x), SampleRadians(eulerDegrees.y), SampleRadians(eulerDegrees.z));
    transform->SetLocalPositionAndRotation(position, EulerToQuaternion(euler));
    transform->SetLocalScale(scale);
    scene.gameObjects.push_back(gameObject);
    writer.Add(pathID, *gameObject);
    writer.Add(pathID + 1, *transform);
    return *gameObject;
}

// Uses path IDs as AddSampleGameObject does, but the component at pathID + 1 is a RectTransform,
// which takes the place of a plain transform. A null parent leaves the object a root, as for a
// canvas. Size and anchors stay at their defaults until a call such as PlaceSampleUIAtTopLeft.
Norvo::GameObject& AddSampleUIGameObject(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                                         const char* name, UI::RectTransform* parent)
{
    Norvo::GameObject* gameObject = CreateObjectFromCode<Norvo::GameObject>();
    gameObject->SetName(name);
    gameObject->SetLayer(5); // "UI"
    UI::RectTransform* transform = CreateObjectFromCode<UI::RectTransform>();
    gameObject->AddComponentInternal(transform);
    // The local values are kept on reparenting, so the rectangle is laid out relative to its
    // parent instead of holding its former world position.
    if (parent != nullptr)
        transform->SetParent(parent, kLocalPositionStays);
    scene.gameObjects.push_back(gameObject);
    writer.Add(pathID, *gameObject);
    writer.Add(pathID + 1, *transform);
    return *gameObject;
}

// With both anchors and the pivot on the parent's top left corner, the position is the offset
// between the two top left corners and the size delta is the size itself. Y points up, so a
// position of (10, -20) puts the rectangle 10 units to the right and 20 down.
void PlaceSampleUIAtTopLeft(UI::RectTransform& transform, const Vector2f& position, const Vector2f& size)
{
    transform.SetAnchorMin(Vector2f(0, 1));
    transform.SetAnchorMax(Vector2f(0, 1));
    transform.SetPivot(Vector2f(0, 1));
    transform.SetAnchoredPosition(position);
    transform.SetSizeDelta(size);
}

// The component becomes the game object's and goes when that is destroyed, so it must not be put
// in the scene's asset list as well.
void AttachSampleComponent(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID,
                           Norvo::Component& component)
{
    gameObject.AddComponentInternal(&component);
    writer.Add(pathID, component);
}

// Takes three path IDs in a row: with pathID 10 the game object is 10, its transform 11 and the
// camera 12.
Camera& AddSampleMainCamera(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                            const Vector3f& position, const Vector3f& eulerDegrees, const ColorRGBAf& background)
{
    Norvo::GameObject& cameraObject = AddSampleGameObject(scene, writer, pathID, "Main Camera", position, eulerDegrees);
    Camera& camera = AddSampleComponent<Camera>(cameraObject, writer, pathID + 2);
    camera.SetBackgroundColor(background);
    camera.SetClearFlags(2); // solid colour
    cameraObject.SetTag(5);  // "MainCamera"
    return camera;
}

// Splits the behaviour in two: a live object mapped to pathID, so that references to it can be
// resolved, and a callback that writes its stored bytes by hand. The script type index must match
// the place of this script in the list later given to WriteSampleSceneFile.
void AddSampleScriptBehaviour(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID,
                              const MonoScript& script, std::int16_t scriptTypeIndex, const ScriptFieldWriter& fields)
{
    // Only the object table's entry of the behaviour is made live: its
    // fields belong to a script class the writing process does not load.
    MonoBehaviour* behaviour = CreateObjectFromCode<MonoBehaviour>();
    gameObject.AddComponentInternal(behaviour);
    writer.MapToPathID(*behaviour, pathID);
    // The callback gets copies of IDs and name and no references to this function's arguments, so
    // it stays valid when the writer runs it after this function has returned.
    const int gameObjectID = gameObject.GetInstanceID();
    const int scriptID = script.GetInstanceID();
    const std::string name = gameObject.GetName();
    writer.AddStored(pathID, MonoBehaviour::kClassID, scriptTypeIndex,
                     [gameObjectID, scriptID, name, fields](StreamedBinaryWrite<false>& transfer) {
                         PPtr<Object> owner(gameObjectID);
                         transfer.Transfer(owner, "m_GameObject");
                         // The flag takes one byte; aligning after it pads to the boundary at
                         // which the script reference is expected. Leaving the padding out would
                         // shift the fields that follow.
                         std::uint8_t enabled = 1;
                         transfer.Transfer(enabled, "m_Enabled");
                         transfer.Align();
                         PPtr<Object> scriptReference(scriptID);
                         transfer.Transfer(scriptReference, "m_Script");
                         // A behaviour on a game object stores that object's
                         // name; reading it names the object again.
                         NorvoStr storedName(name.c_str());
                         transfer.Transfer(storedName, "m_Name");
                         transfer.Align();
                         // The script's own fields come last, after the header common to
                         // behaviours, and must be written in the order in which the class stores
                         // them. An empty function means a script without stored fields.
                         if (fields)
                             fields(transfer);
                     });
}

// Takes two path IDs, pathID for the filter and pathID + 1 for the renderer. Mesh and material are
// referred to, not owned, and need path IDs of their own in the writer to be found in the file.
void AddSampleMeshRendering(Norvo::GameObject& gameObject, ObjectFileWriter& writer, std::int64_t pathID, Mesh& mesh,
                            Norvo::Material& material)
{
    AddSampleComponent<MeshFilter>(gameObject, writer, pathID).SetSharedMesh(PPtr<Object>(&mesh));
    MeshRenderer& renderer = AddSampleComponent<MeshRenderer>(gameObject, writer, pathID + 1);
    // The material count is set first so that slot 0 exists when it is assigned.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Norvo::Material>(&material), 0);
}

// The last call for a scene: objects must have been added to the writer before it. The result is
// that of saving the file.
bool WriteSampleSceneFile(SampleSceneObjects& scene, ObjectFileWriter& writer, SerializedFileBuilder& builder,
                          const std::string& path, const std::vector<std::int64_t>& scriptPathIDs)
{
    // The add functions leave activation to this loop, which runs before anything is serialised,
    // so the objects are stored in their activated state.
    for (Norvo::GameObject* gameObject : scene.gameObjects)
        gameObject->Activate();
    writer.Write();
    // The order of the path IDs counts, since a behaviour picks its script by position in this
    // table. The file index 1 is the same for the whole list, so the scripts have to be in the
    // first external file.
    for (std::int64_t scriptID : scriptPathIDs)
        builder.AddScriptType(1, scriptID);
    return builder.WriteToFile(path);
}

namespace
{
    // The list is made on first use and lasts for the process, so class names stay in it after the
    // scene that made them is destroyed.
    std::vector<std::string>& ScriptClassesMade()
    {
        static std::vector<std::string> classes;
        return classes;
    }
}

const std::vector<std::string>& SampleScriptClassesMade()
{
    return ScriptClassesMade();
}

// Makes a new script object at each call, but notes the class name just once: two scenes that both
// use one class give two scripts and one name. The scene owns the script; the caller still has to
// record it in a writer under a path ID.
MonoScript& MakeSampleScript(SampleSceneObjects& scene, const char* className)
{
    std::vector<std::string>& made = ScriptClassesMade();
    if (std::find(made.begin(), made.end(), className) == made.end())
        made.push_back(className);
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    script->SetName(className);
    script->InitializeAndRegisterScript(NorvoStr(), className, "", "Assembly-CSharp.dll", false);
    scene.assets.push_back(script);
    return *script;
}

namespace
{
    // The three vertex arrays run in parallel and must have the same length. Vertices are set
    // first, as they give the mesh its vertex count, and the bounds are computed last from the
    // finished data. Indices have 16 bits, so a mesh can address at most 65536 vertices. The mesh
    // is not put in a scene's asset list; the caller decides who owns it.
    Mesh* MakeMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                   const std::vector<Vector2f>& uvs, const std::vector<std::uint16_t>& indices)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUv(0, uvs.data(), uvs.size());
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices.data(), std::uint32_t(indices.size()), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }
}

Mesh* MakeSampleCubeMesh()
{
    static const float kFaces[6][3][3] = {
        // normal, then the two in-face axes (their cross product is the normal)
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<std::uint16_t> indices;
    // Faces share no vertices, since a corner needs a different normal on each of its three faces:
    // 6 faces of 4 corners give 24 vertices and 36 indices.
    for (const auto& face : kFaces)
    {
        const Vector3f normal(face[0][0], face[0][1], face[0][2]);
        const Vector3f u(face[1][0], face[1][1], face[1][2]);
        const Vector3f v(face[2][0], face[2][1], face[2][2]);
        const std::uint16_t first = std::uint16_t(positions.size());
        for (const auto& corner : kCorners)
        {
            // Halving gives a cube of side 1 centred on the origin. For the first face and corner
            // (-1, -1): (1, 0, 0) plus (0, 0, 1) plus (0, -1, 0) is (1, -1, 1), halved to (0.5,
            // -0.5, 0.5), with texture coordinate (0, 0).
            positions.push_back((normal + u * corner[0] + v * corner[1]) * 0.5f);
            normals.push_back(normal);
            uvs.push_back(Vector2f((corner[0] + 1) * 0.5f, (corner[1] + 1) * 0.5f));
        }
        // Wound clockwise as seen from outside (in the engine's left-handed
        // space), the front faces of the engine: the right-handed cross
        // of the edges points out.
        const std::uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        // The pattern is counted from the face's first vertex: for the second face, whose first is
        // 4, it becomes 4, 5, 6 and 4, 6, 7.
        for (std::uint16_t index : quad)
            indices.push_back(std::uint16_t(first + index));
    }
    return MakeMesh("Cube", positions, normals, uvs, indices);
}

// Makes a sphere of diameter 1 from rows of vertices running from the top pole to the bottom one.
// Both counts are divisors and must be at least 1, and (rings + 1) * (segments + 1) must not
// exceed 65536 for the 16-bit indices. With 16 rings and 24 segments there are 17 * 25 = 425
// vertices and 16 * 24 * 6 = 2304 indices.
Mesh* MakeSampleSphereMesh(int rings, int segments)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<std::uint16_t> indices;
    for (int ring = 0; ring <= rings; ++ring)
    {
        // The angle from the top pole: ring 0 lies at y = 1, the middle ring at pi / 2 and so y =
        // 0, the last ring at y = -1.
        const float polar = float(M_PI) * float(ring) / float(rings);
        // The loop includes the last segment, which lies where segment 0 does but has texture
        // coordinate 1 instead of 0. Without that doubled column the last strip would run the
        // texture backwards to 0.
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float azimuth = 2.0f * float(M_PI) * float(segment) / float(segments);
            const Vector3f normal(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            positions.push_back(normal * 0.5f);
            normals.push_back(normal);
            uvs.push_back(Vector2f(float(segment) / float(segments), 1.0f - float(ring) / float(rings)));
        }
    }
    const int stride = segments + 1;
    for (int ring = 0; ring < rings; ++ring)
    {
        for (int segment = 0; segment < segments; ++segment)
        {
            // Here a is a vertex in this row and b the one below it. With 24 segments the stride
            // is 25, so ring 1, segment 2 gives a = 27 and b = 52, and the triangles 27, 28, 52
            // and 28, 53, 52. In the rows at the poles one of the two triangles has no area,
            // because its two pole vertices coincide.
            const std::uint16_t a = std::uint16_t(ring * stride + segment);
            const std::uint16_t b = std::uint16_t(a + stride);
            // Clockwise from outside, as the cube's faces.
            const std::uint16_t quad[6] = {a, std::uint16_t(a + 1), b, std::uint16_t(a + 1), std::uint16_t(b + 1), b};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    return MakeMesh("Sphere", positions, normals, uvs, indices);
}

// The material is owned by the scene and recorded at pathID without a shader.
// PointSampleMaterialAtShader can put the shader's path ID into the stored bytes once the builder
// holds them.
Norvo::Material& AddSampleMaterial(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID, const char* name,
                                   const ColorRGBAf& color)
{
    Norvo::Material* material = CreateObjectFromCode<Norvo::Material>();
    material->SetName(name);
    Prismal::FastPropertyName colorName;
    colorName.Init("_Color");
    // Stored directly: without its shader the material has no property of
    // that name to set.
    material->GetWritableSavedProperties().m_Colors[colorName] = color;
    scene.assets.push_back(material);
    writer.Add(pathID, *material);
    return *material;
}

namespace
{
    // The type given to programs built by SampleProgramEntry. SampleGraphicsAPIs checks it at
    // compile time against the device it lists, so the two have to change together.
    const ShaderGpuProgramType kSampleProgramType = kShaderGpuProgramGLCore32;

    std::vector<std::uint8_t> ShaderBytes(const std::string& shaderText, const std::string& name,
                                          const std::vector<std::vector<std::uint8_t>>& programs,
                                          const std::vector<std::int64_t>& dependencyPathIDs)
    {
        ShaderAssetBuilder shader;
        shader.name = name;
        shader.script = shaderText;
        shader.entries = programs;
        // File index 0 means the file the shader itself is in, so dependencies given here must be
        // stored beside it.
        for (std::int64_t pathID : dependencyPathIDs)
            shader.dependencies.emplace_back(0, pathID);
        shader.baked = true;
        // Comes after the text and the programs are in place and before Build, which turns the
        // builder's contents into bytes.
        AddLegacyGLPrograms(shader);
        return shader.Build();
    }

    // The GLSL text with a define of each keyword after its version line.
    std::string WithKeywordDefines(const std::string& glsl, const std::vector<std::string>& keywords)
    {
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        // GLSL wants the version directive ahead of other code, so the defines go in behind that
        // line: "#version 150", a line break and "void main" with keyword A become the version
        // line, "#define A 1" and then "void main". A text that does not begin with the directive
        // gets the defines at its front.
        const size_t versionLine = glsl.rfind("#version", 0) == 0 ? glsl.find('\n') : std::string::npos;
        if (versionLine == std::string::npos)
            return defines + glsl;
        return glsl.substr(0, versionLine + 1) + defines + glsl.substr(versionLine + 1);
    }

    // One program of the lit GLSL per entry the shader text names, built
    // with the keywords of the sub-program at that entry.
    std::vector<std::uint8_t> LitProgramShaderBytes(const std::string& shaderText, const std::string& glsl,
                                                    const std::string& name,
                                                    const std::vector<std::int64_t>& dependencyPathIDs)
    {
        // A program's position in this list is the index the shader text refers to it by. Indices
        // that the text skips still get a program, built without keywords, so that later ones keep
        // their place.
        std::vector<std::vector<std::uint8_t>> programs;
        for (const std::vector<std::string>& keywords : SampleShaderProgramKeywords(shaderText))
            programs.push_back(SampleProgramEntry(
                WithKeywordDefines(glsl, keywords),
                {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelNormal, kVertexCompNormal}}, keywords));
        return ShaderBytes(shaderText, name, programs, dependencyPathIDs);
    }

    // The registry's stored form: the shaders by reference and name, then
    // whether they preload (they do not).
    struct ListedShadersForm
    {
        // Held by reference, so the list must outlive the form. The file indices below run
        // parallel to it and must have the same length.
        const std::vector<SampleListedShader>& shaders;
        // Each shader's file index among the managers' externals.
        std::vector<std::int32_t> fileIndices;

        void Transfer(StreamedBinaryWrite<false>& transfer)
        {
            // The calls follow the stored order, in which nothing marks where a field begins;
            // moving one would make the reader take the wrong bytes.
            std::int32_t count = std::int32_t(shaders.size());
            transfer.Transfer(count, "size");
            for (size_t i = 0; i < shaders.size(); ++i)
            {
                const SampleListedShader& shader = shaders[i];
                std::int32_t fileID = fileIndices[i];
                std::int64_t pathID = shader.pathID;
                transfer.Transfer(fileID, "m_FileID");
                transfer.Transfer(pathID, "m_PathID");
                NorvoStr name(shader.name.c_str());
                transfer.Transfer(name, "second");
            }
            bool preload = false;
            transfer.Transfer(preload, "m_PreloadShaders");
        }
    };

    // The resource manager's stored form: the table by path with each
    // asset's reference, then no dependencies.
    struct ResourcesForm
    {
        // Held by reference, as in the form above. One file index serves the whole table, so the
        // assets listed have to be in the same file.
        const std::vector<SampleResourceEntry>& entries;
        std::int32_t fileIndex;

        void Transfer(StreamedBinaryWrite<false>& transfer)
        {
            std::int32_t count = std::int32_t(entries.size());
            transfer.Transfer(count, "size");
            for (const SampleResourceEntry& entry : entries)
            {
                NorvoStr path(entry.path.c_str());
                transfer.Transfer(path, "first");
                std::int32_t fileID = fileIndex;
                std::int64_t pathID = entry.pathID;
                transfer.Transfer(fileID, "m_FileID");
                transfer.Transfer(pathID, "m_PathID");
            }
            // A zero count ends the form: the dependency table is present but empty.
            std::int32_t dependencies = 0;
            transfer.Transfer(dependencies, "size");
        }
    };
}

// Returns the keywords by program index, with at least one entry even for a text without
// sub-programs. A single sub-program with keyword "A" and GpuProgramIndex 2 gives three entries:
// two empty ones and then {"A"}. Where two sub-programs name the same index, the later one's
// keywords stay.
std::vector<std::vector<std::string>> SampleShaderProgramKeywords(const std::string& shaderText)
{
    std::vector<std::vector<std::string>> entries(1);
    const std::string kSubProgram = "SubProgram {";
    for (size_t at = shaderText.find(kSubProgram); at != std::string::npos; at = shaderText.find(kSubProgram, at + 1))
    {
        const size_t body = at + kSubProgram.size();
        const size_t index = shaderText.find("GpuProgramIndex", body);
        if (index == std::string::npos)
            break;
        // Keywords { "A" "B" } before the index, within this sub-program.
        std::vector<std::string> keywords;
        const size_t list = shaderText.find("Keywords", body);
        // A keyword list found behind the index belongs to a later sub-program, so this one has no
        // keywords.
        if (list != std::string::npos && list < index)
        {
            const size_t close = shaderText.find('}', list);
            for (size_t open = shaderText.find('"', list); open != std::string::npos && open < close;
                 open = shaderText.find('"', open + 1))
            {
                const size_t end = shaderText.find('"', open + 1);
                if (end == std::string::npos || end > close)
                    break;
                keywords.push_back(shaderText.substr(open + 1, end - open - 1));
                // Goes on from the closing quote; the search then starts one character later.
                // Otherwise the closing quote of "A" would be taken for the opening quote of the
                // next word.
                open = end;
            }
        }
        // The parse skips the blanks before the number and stops at the first character that is no
        // digit; with no number there the result is 0.
        const long entry = std::strtol(shaderText.c_str() + index + std::strlen("GpuProgramIndex"), nullptr, 10);
        // A sample's shader has a handful of entries; a larger number is a mistake.
        if (entry < 0 || entry >= kMaxSampleProgramEntries)
            continue;
        // Indices may come in any order, so the list grows to fit: index 3 on a list of one makes
        // it four long, with empty keyword lists in the gap.
        if (size_t(entry) >= entries.size())
            entries.resize(size_t(entry) + 1);
        entries[size_t(entry)] = keywords;
    }
    return entries;
}

// Stores the shader under the name passed in, even where the text carries another one;
// SampleLitProgramShaderBytes reads the name from the text instead.
std::vector<std::uint8_t> SampleLitShaderBytes(const SampleShaderSources& sources, const char* shaderName)
{
    return LitProgramShaderBytes(sources.shaderText, sources.shaderGLSL, shaderName, {});
}

std::vector<std::uint8_t>
SampleProgramEntry(const std::string& glsl, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& channelBindings,
                   const std::vector<std::string>& keywords)
{
    // The keywords are recorded with the program but not put into the code, so the GLSL passed in
    // must already define them, as LitProgramShaderBytes sees to. Each binding pairs a source
    // channel with a vertex component; the mask has one bit per channel, so channels 0 and 1 give
    // 3, and a channel number must be below 32.
    GpuProgramEntryBuilder program;
    program.programType = kSampleProgramType;
    program.code = glsl;
    program.keywords = keywords;
    for (const auto& binding : channelBindings)
        program.sourceChannelMask |= 1u << binding.first;
    program.channelBindings = channelBindings;
    return program.Build();
}

// The programs must stand in the order of the indices in the text, since they are stored as given.
// The name is taken from the text and is empty if none is found there.
std::vector<std::uint8_t> SampleShaderBytes(const std::string& shaderText,
                                            const std::vector<std::vector<std::uint8_t>>& programs,
                                            const std::vector<std::int64_t>& dependencyPathIDs)
{
    return ShaderBytes(shaderText, SampleShaderName(shaderText), programs, dependencyPathIDs);
}

std::vector<std::uint8_t> SampleLitProgramShaderBytes(const std::string& shaderText, const std::string& glsl,
                                                      const std::vector<std::int64_t>& dependencyPathIDs)
{
    return LitProgramShaderBytes(shaderText, glsl, SampleShaderName(shaderText), dependencyPathIDs);
}

std::vector<std::int32_t> SampleGraphicsAPIs()
{
    // Every shader also carries its programs for the legacy device, which
    // a game chooses by listing it or with -force-opengl.
    static_assert(kSampleProgramType >= kShaderGpuProgramGLCore32 && kSampleProgramType <= kShaderGpuProgramGLCore43);
    return {kGfxRendererOpenGLCore};
}

// Takes the first quoted string after the first "Shader" in the text: Shader "Sample/Lit" gives
// Sample/Lit. A search that fails hands its npos on through the following steps, so a missing word
// or quote ends in an empty name.
std::string SampleShaderName(const std::string& shaderText)
{
    const size_t keyword = shaderText.find("Shader");
    const size_t open = keyword == std::string::npos ? keyword : shaderText.find('"', keyword);
    const size_t close = open == std::string::npos ? open : shaderText.find('"', open + 1);
    return close == std::string::npos ? std::string() : shaderText.substr(open + 1, close - open - 1);
}

// Reads names and path IDs back from the objects' stored bytes, so it needs a builder that already
// holds its shaders. Entries too short for their name, or with an empty one, are left out.
SampleShippedShaders SampleShadersIn(const SerializedFileBuilder& assets)
{
    SampleShippedShaders shaders;
    for (const SerializedFileBuilder::ObjectEntry& entry : assets.GetObjects())
    {
        // A stored shader starts with its name: the length, then the bytes.
        std::int32_t nameLength = 0;
        if (entry.classID != Shader::kClassID || entry.data.size() < sizeof(nameLength))
            continue;
        std::memcpy(&nameLength, entry.data.data(), sizeof(nameLength));
        // The length field's size is taken from the data size, which the test above has shown to
        // be large enough, so the subtraction cannot wrap round.
        if (nameLength <= 0 || entry.data.size() - sizeof(nameLength) < size_t(nameLength))
            continue;
        shaders.push_back({std::string(reinterpret_cast<const char*>(entry.data.data()) + sizeof(nameLength),
                                       size_t(nameLength)),
                           entry.pathID});
    }
    return shaders;
}

namespace
{
    // The index of the file among the managers' external files (from 1),
    // added when it is not one yet.
    std::int32_t ExternalFileIndex(SerializedFileBuilder& managers, const std::string& file)
    {
        // Indices count from 1 because 0 stands for the file itself. With two externals listed, a
        // third file is appended and gets index 3, while asking again for a listed one returns its
        // old index.
        const std::vector<SerializedFileBuilder::ExternalEntry>& externals = managers.GetExternals();
        for (size_t i = 0; i < externals.size(); ++i)
            if (externals[i].identifier.pathName == file)
                return std::int32_t(i + 1);
        managers.AddExternal(file);
        return std::int32_t(managers.GetExternals().size());
    }
}

// Replaces the whole content of the first script mapper found, so names listed there before are
// gone. Returns false if the managers have no such object.
bool ListSampleShaders(SerializedFileBuilder& managers, const std::string& assetsFile,
                       const std::vector<SampleListedShader>& shaders)
{
    for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
    {
        if (entry.classID != ScriptMapper::kClassID)
            continue;
        std::vector<std::int32_t> fileIndices;
        // A shader that names no file counts as being in assetsFile. Looking the indices up may
        // add externals to the managers, which happens before the form is written because the form
        // stores the numbers.
        for (const SampleListedShader& shader : shaders)
            fileIndices.push_back(ExternalFileIndex(managers, shader.file.empty() ? assetsFile : shader.file));
        ListedShadersForm form{shaders, fileIndices};
        entry.data = WriteStoredForm<false>(form);
        return true;
    }
    return false;
}

// The entries are taken by value, so lowering and sorting the paths leaves the caller's list as it
// was. Returns false when the managers have no resource manager.
bool ListSampleResources(SerializedFileBuilder& managers, const std::string& resourcesFile,
                         std::vector<SampleResourceEntry> entries)
{
    // A build stores the paths in lower case; a script's load of any case
    // finds them.
    for (SampleResourceEntry& entry : entries)
        std::transform(entry.path.begin(), entry.path.end(), entry.path.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    // Sorting has to follow the change to lower case: by character code "B" comes before "a", but
    // "b" after it.
    std::sort(entries.begin(), entries.end(),
              [](const SampleResourceEntry& a, const SampleResourceEntry& b) { return a.path < b.path; });
    for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
    {
        if (entry.classID != ResourceManager::kClassID)
            continue;
        // The file just appended is the last external, so the new count is its index.
        managers.AddExternal(resourcesFile);
        ResourcesForm form{entries, std::int32_t(managers.GetExternals().size())};
        entry.data = WriteStoredForm<false>(form);
        return true;
    }
    return false;
}

namespace
{
    // The global managers' network manager.
    const std::int16_t kNetworkManagerClassID = 149;

    // A GUID of the prefab's own: four FNV-1a hashes of its file and path
    // ID, each from another start.
    NorvoGUID PrefabGUID(const SampleNetworkPrefab& prefab)
    {
        // For path ID 7 in "a.assets" the key is "a.assets:7". The GUID depends on nothing else,
        // so a prefab keeps it from run to run until its file name or path ID changes.
        const std::string key = prefab.file + ":" + std::to_string(prefab.pathID);
        NorvoGUID guid;
        for (std::uint32_t word = 0; word < 4; ++word)
        {
            // Word 0 starts from the plain FNV offset, as it is combined with zero; the other
            // words start elsewhere, so one key gives four different hash sequences. The products
            // wrap at 32 bits, as unsigned arithmetic does.
            std::uint32_t hash = 2166136261u ^ (word * 0x9E3779B9u);
            for (unsigned char c : key)
                hash = (hash ^ c) * 16777619u;
            guid.data[word] = hash;
        }
        return guid;
    }

    // The manager's stored form starts with its settings (debug level and
    // send rate), then the table: each GUID's four words and its prefab.
    struct NetworkPrefabsForm
    {
        // Held by reference, so the table must outlive the form. The settings are not written
        // here: ListSampleNetworkPrefabs keeps the manager's existing bytes for them.
        const std::vector<std::pair<NorvoGUID, std::pair<std::int32_t, std::int64_t>>>& table;

        void Transfer(StreamedBinaryWrite<false>& transfer)
        {
            std::int32_t count = std::int32_t(table.size());
            transfer.Transfer(count, "size");
            for (const auto& [guid, prefab] : table)
            {
                for (std::uint32_t word : guid.data)
                    transfer.Transfer(word, "data");
                std::int32_t fileID = prefab.first;
                std::int64_t pathID = prefab.second;
                transfer.Transfer(fileID, "m_FileID");
                transfer.Transfer(pathID, "m_PathID");
            }
        }
    };

    // The script manager's stored form starts with its run-time scripts.
    struct RuntimeScriptsForm
    {
        // The form owns its list, as pairs of file index and path ID; ListSampleRuntimeScripts
        // fills it before writing.
        std::vector<std::pair<std::int32_t, std::int64_t>> scripts;

        void Transfer(StreamedBinaryWrite<false>& transfer)
        {
            std::int32_t count = std::int32_t(scripts.size());
            transfer.Transfer(count, "size");
            for (auto [fileID, pathID] : scripts)
            {
                transfer.Transfer(fileID, "m_FileID");
                transfer.Transfer(pathID, "m_PathID");
            }
        }
    };
}

// Fills a prefab table that is still empty. A second call after prefabs were listed returns false,
// as does a missing network manager.
bool ListSampleNetworkPrefabs(SerializedFileBuilder& managers, const std::vector<SampleNetworkPrefab>& prefabs)
{
    // The settings, then the empty table's count.
    const size_t kSettingsBytes = 8;
    for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
    {
        if (entry.classID != kNetworkManagerClassID)
            continue;
        // Anything but 12 bytes means a table with content or another layout, in which the cut
        // below would fall in the wrong place. The test precedes the adding of externals, so a
        // refusal here leaves the managers unchanged.
        if (entry.data.size() != kSettingsBytes + 4)
            return false;
        std::vector<std::pair<NorvoGUID, std::pair<std::int32_t, std::int64_t>>> table;
        for (const SampleNetworkPrefab& prefab : prefabs)
            table.push_back({PrefabGUID(prefab), {ExternalFileIndex(managers, prefab.file), prefab.pathID}});
        NetworkPrefabsForm form{table};
        const dynamic_array<std::uint8_t> stored = WriteStoredForm<false>(form);
        // Cuts off the old zero count, since the form brings its own. One prefab makes the entry 8
        // + 4 + 28 = 40 bytes long: settings, count, then 16 bytes of GUID, 4 of file index and 8
        // of path ID.
        entry.data.resize_uninitialized(kSettingsBytes);
        entry.data.insert(entry.data.end(), stored.begin(), stored.end());
        return true;
    }
    return false;
}

// Stores a new script object per class in the global assets and then lists these, followed by the
// scripts stored elsewhere, at the head of the script manager's data. Returns false without a
// script manager or if its list is not empty.
bool ListSampleRuntimeScripts(SerializedFileBuilder& managers, SerializedFileBuilder& globalAssets,
                              const std::string& globalAssetsFile, const std::vector<SampleScriptClass>& classes,
                              const char* assemblyName, const std::vector<SampleStoredScript>& stored)
{
    // The classes take path IDs 2, 3, 4 and so on in the global assets, so these must be free
    // there.
    const std::int64_t kFirstScriptID = 2;
    for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
    {
        if (entry.classID != MonoManager::kClassID)
            continue;
        // The empty list's count, then the assembly names, which stay.
        std::int32_t listed = -1;
        if (entry.data.size() < sizeof(listed))
            return false;
        std::memcpy(&listed, entry.data.data(), sizeof(listed));
        // A list with content is refused before either builder is touched; the code below replaces
        // just the count and would leave old references behind it.
        if (listed != 0)
            return false;
        // The script type has to be known to the file before objects of it are added, and is added
        // just once. With no classes the file's types stay as they are.
        if (!classes.empty() && globalAssets.FindType(MonoScript::kClassID) == nullptr)
            globalAssets.AddType(MonoScript::kClassID);
        for (size_t i = 0; i < classes.size(); ++i)
        {
            // The live script serves only to produce stored bytes, and is destroyed as soon as the
            // builder has taken it.
            MonoScript* script = CreateObjectFromCode<MonoScript>();
            script->SetName(classes[i].name.c_str());
            script->InitializeAndRegisterScript(NorvoStr(), classes[i].name.c_str(), classes[i].nameSpace.c_str(),
                                                assemblyName, false);
            globalAssets.AddObject(kFirstScriptID + std::int64_t(i), *script);
            DestroySingleObject(script);
        }
        RuntimeScriptsForm form;
        // This file becomes an external even when there are no classes. The path IDs below repeat
        // the numbering of the loop above, so both must change together.
        const std::int32_t globalAssetsIndex = ExternalFileIndex(managers, globalAssetsFile);
        for (size_t i = 0; i < classes.size(); ++i)
            form.scripts.push_back({globalAssetsIndex, kFirstScriptID + std::int64_t(i)});
        for (const SampleStoredScript& script : stored)
            form.scripts.push_back({ExternalFileIndex(managers, script.file), script.pathID});
        dynamic_array<std::uint8_t> stored = WriteStoredForm<false>(form);
        // Puts the new list in front of the old data without its four-byte count, so the assembly
        // names follow the scripts unchanged. Three scripts take 4 + 3 * 12 = 40 bytes ahead of
        // them. In this block "stored" means these bytes, not the parameter.
        stored.insert(stored.end(), entry.data.begin() + sizeof(listed), entry.data.end());
        entry.data = stored;
        return true;
    }
    return false;
}

// Overwrites eight bytes of a stored material in place, so the entry keeps its size. The object is
// found by path ID alone, without a look at its class, so materialID must be a material's. Returns
// false if the ID is not found or the data is too short.
bool PointSampleMaterialAtShader(SerializedFileBuilder& builder, std::int64_t materialID, std::int64_t shaderID)
{
    for (SerializedFileBuilder::ObjectEntry& entry : builder.GetObjects())
    {
        if (entry.pathID != materialID)
            continue;
        // The name (length, then the bytes up to a four-byte boundary), then
        // the shader's file index and path ID.
        std::int32_t nameLength = 0;
        if (entry.data.size() < sizeof(nameLength))
            return false;
        std::memcpy(&nameLength, entry.data.data(), sizeof(nameLength));
        // For the name "Floor" the 5 bytes are padded to 8, giving 12 with the length field. The
        // shader's file index is then at bytes 12 to 15 and its path ID at 16 to 23, so the entry
        // needs at least 24 bytes.
        const size_t nameBytes = 4 + ((size_t(nameLength) + 3) & ~size_t(3));
        if (nameLength < 0 || entry.data.size() < nameBytes + 12)
            return false;
        // Skips the four bytes of the file index, which keep their value; the new path ID is
        // therefore looked up in the file the material already pointed to.
        std::memcpy(entry.data.data() + nameBytes + 4, &shaderID, sizeof(shaderID));
        return true;
    }
    return false;
}

// The tile bytes are copied, so the caller's buffers may go afterwards, and the tiles keep their
// order. The object is not put in a scene's asset list; its owner is the caller.
NavMeshData* MakeSampleNavMeshData(const char* name, const NavMeshParams& params,
                                   const std::vector<std::vector<unsigned char>>& tiles)
{
    NavMeshData* data = CreateObjectFromCode<NavMeshData>();
    data->SetName(name);
    data->SetNavMeshParams(params);
    NavMeshData::TileArray& stored = data->EditNavMeshTiles();
    // Sized before the loop because the tiles are assigned by index; an empty tile leaves an entry
    // with no data.
    stored.resize_initialized(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i)
        stored[i].m_MeshData.assign(tiles[i].data(), tiles[i].data() + tiles[i].size());
    return data;
}
