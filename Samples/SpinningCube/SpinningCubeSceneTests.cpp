/*
 * Writes the sample scene to a folder, loads it back through the runtime scene manager and checks
 * the objects that come out. Most tests share a fixture whose load step must succeed first; they
 * then look objects up by name and read their components. Rendering goes to a recording device, so
 * the checks rest on geometry, materials and directions rather than on pixels. The first test
 * stands apart: it builds objects directly, lets their owner go out of scope and checks that
 * nothing is left.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/SpinningCube/SpinningCubeScene.h"
#include "Runtime/Testing/TestDataPaths.h"
#include <algorithm>
#include <fstream>
#include <vector>
#include <sstream>

namespace
{
    // A file that cannot be opened gives an empty string, not an error, and the fixture tests for
    // that before it writes anything. Binary mode keeps the text byte for byte.
    std::string ReadSampleFile(const char* name)
    {
        std::ifstream file(TestDataPaths::SpinningCubeSourceFolder() + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The scene written into the fixture's folder and loaded additively,
    // its shader on the recording device. The test host has no Spinner
    // class, so the behaviour's own complaints about it are kept off the
    // console.
    // The device outlives the loaded objects.
    struct RecordingDeviceHolder
    {
        RecordingDeviceHolder() : scope(&device) {}
        // Must stay declared before the scope. Members are built in order and destroyed in
        // reverse, so the scope, which holds this device's address, ends while the device still
        // exists.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
    };

    // The order of the bases matters: the device holder is built first and destroyed last.
    // Swapped, the loaded objects would be torn down after their device had gone.
    struct SpinningCubeFixture : RecordingDeviceHolder, loadtest::LoadingFixture
    {
        // Returns false at the first stage that fails, so a test has to require the result before
        // it looks up any object.
        bool WriteAndLoad()
        {
            SpinningCubeSources sources;
            sources.shaderText = ReadSampleFile("Lit.shader");
            sources.shaderGLSL = ReadSampleFile("Lit.glsl");
            if (sources.shaderText.empty() || sources.shaderGLSL.empty() || !WriteSpinningCubeScene(folder.Path(), sources, SpinnerSettings()))
                return false;
            // The load below asks for bare file names, so both have to be mapped to the written
            // files before it starts.
            manager.SetPathRemap("level0", folder / "level0");
            manager.SetPathRemap("sharedassets0.assets", folder / "sharedassets0.assets");
            logtest::LogCapture capture;
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation = scenes.LoadSceneAsync("Assets/SpinningCube.scene", "level0", "sharedassets0.assets",
                                                                       NorvoGUID(), -1, RuntimeSceneManager::kLoadSceneAdditive, false, scene);
            // The operation is run to its end before it is released, and the result is kept
            // because the operation is not touched after that. A null operation counts as a failed
            // load.
            const bool done = operation != nullptr && RunUntilDone(*operation);
            if (operation != nullptr)
                operation->Release();
            return done && scene != nullptr;
        }

        // Null when no object has the name. The casts are unchecked, so the name must belong to a
        // game object, and T must be the class that its kClassID stands for.
        template<class T>
        static T* ComponentOf(const char* gameObject)
        {
            Object* found = FindNamed(gameObject);
            return found != nullptr ? static_cast<T*>(static_cast<Norvo::GameObject*>(found)->QueryComponentImplementation(T::kClassID))
                                    : nullptr;
        }

        static Transform* TransformOf(const char* gameObject)
        {
            Object* found = FindNamed(gameObject);
            return found != nullptr ? static_cast<Norvo::GameObject*>(found)->GetTransformPtr() : nullptr;
        }
    };
}

SUITE(SpinningCubeSceneTests)
{
    // A parent listed before its child takes the child with it; the child's
    // turn must then find it gone rather than reach a freed object.
    TEST(SceneObjects_AChildDestroyedWithItsParent_IsNotDestroyedAgain)
    {
        // Declared outside the inner block so that the ids outlive the objects. Raw pointers could
        // not be checked after the teardown, but an id can still be looked up.
        std::vector<int> ids;
        {
            // Destroyed at the end of this block, which is the teardown under test.
            SampleSceneObjects scene;
            SerializedFileBuilder builder;
            ObjectFileWriter writer(builder);
            Norvo::GameObject& parent = AddSampleGameObject(scene, writer, 10, "Parent", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            Norvo::GameObject& child = AddSampleGameObject(scene, writer, 20, "Child", Vector3f(0, 1, 0), Vector3f(0, 0, 0));
            child.GetTransformPtr()->SetParent(parent.GetTransformPtr(), kLocalPositionStays);
            for (Norvo::GameObject* gameObject : scene.gameObjects)
            {
                // The transform has its own id, so the two objects give four ids to check.
                ids.push_back(gameObject->GetInstanceID());
                ids.push_back(gameObject->GetTransformPtr()->GetInstanceID());
            }
        }
        for (int id : ids)
            CHECK(Object::IDToPointer(id) == nullptr);
    }

    TEST_FIXTURE(SpinningCubeFixture, TheWrittenSceneLoadsAMainCameraADirectionalLightAndTheCubeWithItsBehaviour)
    {
        // REQUIRE ends the test when the check fails, which keeps the lines below from using
        // objects that were never loaded.
        REQUIRE CHECK(WriteAndLoad());

        Camera* camera = ComponentOf<Camera>("Main Camera");
        REQUIRE CHECK(camera != nullptr);
        CHECK_EQUAL(5u, camera->GetGameObjectPtr()->GetTag());
        CHECK_EQUAL(2u, camera->GetClearFlags());
        CHECK_CLOSE(60.0f, camera->GetFov(), 1e-4f);

        Light* light = ComponentOf<Light>("Directional Light");
        REQUIRE CHECK(light != nullptr);
        CHECK_EQUAL(int(kLightDirectional), int(light->GetType()));

        CHECK(ComponentOf<MonoBehaviour>("Cube") != nullptr);
    }

    TEST_FIXTURE(SpinningCubeFixture, TheCubeHasAFlatFacedUnitMeshAndTheLitMaterialFromTheSharedAssets)
    {
        REQUIRE CHECK(WriteAndLoad());

        MeshFilter* filter = ComponentOf<MeshFilter>("Cube");
        REQUIRE CHECK(filter != nullptr);
        Mesh* mesh = filter->GetSharedMesh();
        REQUIRE CHECK(mesh != nullptr);
        // Six faces of four corners each: corners are not shared between faces, so each face can
        // have its own flat normal. The 36 indices are 6 faces of 2 triangles with 3 corners.
        CHECK_EQUAL(24u, mesh->GetVertexCount());
        CHECK_EQUAL(36u, mesh->GetTotalIndexCount());
        const AABB& bounds = mesh->GetLocalAABB();
        CHECK_CLOSE(0.0f, Magnitude(bounds.GetCenter()), 1e-5f);
        // Extents are half sizes, so 0.5 around a centre at zero is a cube with sides of 1.
        CHECK_CLOSE(0.5f, bounds.GetExtent().x, 1e-5f);
        CHECK_CLOSE(0.5f, bounds.GetExtent().y, 1e-5f);
        CHECK_CLOSE(0.5f, bounds.GetExtent().z, 1e-5f);
        // Every triangle is a front face seen from outside: culling keeps
        // the near faces, not the far ones seen from within.
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        std::vector<Vector3f> normals(mesh->GetVertexCount());
        mesh->ExtractVertexArray(positions.data());
        mesh->ExtractNormalArray(normals.data());
        int inward = 0;
        for (uint32_t triangle = 0; triangle < 12; ++triangle)
        {
            uint32_t corner[3] = {};
            REQUIRE CHECK(mesh->ExtractTriangle(triangle, corner));
            const Vector3f& a = positions[corner[0]];
            // The cross product of two edges, taken in winding order, must point the same way as
            // the stored normal. Edges (1,0,0) and (0,1,0) give (0,0,1); with a normal of (0,0,-1)
            // the dot product is -1 and the triangle is counted. A triangle without area gives 0
            // and is counted too.
            if (Dot(Cross(positions[corner[1]] - a, positions[corner[2]] - a), normals[corner[0]]) <= 0.0f)
                ++inward;
        }
        CHECK_EQUAL(0, inward);

        MeshRenderer* renderer = ComponentOf<MeshRenderer>("Cube");
        REQUIRE CHECK(renderer != nullptr);
        Norvo::Material* material = renderer->GetMaterial(0);
        REQUIRE CHECK(material != nullptr);
        Shader* shader = material->GetShader();
        REQUIRE CHECK(shader != nullptr);
        CHECK_EQUAL("Sample/Lit", shader->GetName());
        Prismal::FastPropertyName color;
        color.Init("_Color");
        const auto& colors = material->GetSavedProperties().m_Colors;
        // Makes sure the colour is there before at() looks it up.
        REQUIRE CHECK(colors.count(color) == 1);
        CHECK_CLOSE(0.45f, colors.at(color).g, 1e-5f);
    }

    // The window check tells a lit face from an unlit one by their pixels,
    // so the camera must see at least one face squarely lit and one in shade.
    // Faces seen at a glancing angle cover too few pixels to count.
    TEST_FIXTURE(SpinningCubeFixture, TheCameraSeesAFaceLitByTheLightAndAFaceInShade)
    {
        REQUIRE CHECK(WriteAndLoad());
        Transform* camera = TransformOf("Main Camera");
        Transform* light = TransformOf("Directional Light");
        Transform* cube = TransformOf("Cube");
        MeshFilter* filter = ComponentOf<MeshFilter>("Cube");
        REQUIRE CHECK(camera != nullptr && light != nullptr && cube != nullptr && filter != nullptr);
        Mesh* mesh = filter->GetSharedMesh();
        REQUIRE CHECK(mesh != nullptr && mesh->GetVertexCount() == 24u);
        std::vector<Vector3f> positions(24);
        std::vector<Vector3f> normals(24);
        mesh->ExtractVertexArray(positions.data());
        mesh->ExtractNormalArray(normals.data());

        // The light shines along its local z axis, so the negated direction points from a surface
        // towards the light.
        const Vector3f toLight = -light->TransformDirection(Vector3f(0, 0, 1));
        int seen = 0;
        // These start at the opposite ends of the range, so the first face seen replaces them. If
        // no face is seen, brightest stays 0 and its check fails.
        float brightest = 0.0f;
        float dimmest = 1.0f;
        for (int face = 0; face < 6; ++face)
        {
            // Relies on the mesh storing each face as four vertices in a row: face 2 is vertices 8
            // to 11. The first one's normal serves for the whole face.
            const int first = face * 4;
            const Vector3f centre = (positions[first] + positions[first + 1] + positions[first + 2] + positions[first + 3]) * 0.25f;
            const Vector3f normal = cube->TransformDirection(normals[first]);
            const Vector3f toCamera = Normalize(camera->GetPosition() - cube->TransformPoint(centre));
            // A cosine of 0.3 is about 73 degrees off the view direction. Faces turned away from
            // the camera have a negative cosine and are dropped here as well.
            if (Dot(normal, toCamera) < 0.3f)
                continue;
            ++seen;
            // Clamping gives a face turned away from the light exactly 0, which is why the last
            // check can compare without a tolerance.
            const float lambert = std::max(0.0f, Dot(normal, toLight));
            brightest = std::max(brightest, lambert);
            dimmest = std::min(dimmest, lambert);
        }
        CHECK(seen >= 2);
        CHECK(brightest >= 0.6f);
        CHECK_EQUAL(0.0f, dimmest);
    }
}
