#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GOCreation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include <map>
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    // In the order of the primitive types: meshes[i] is made for kMeshNames[i], and the tests
    // index meshes by type.
    const char* const kMeshNames[] = {"New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx", "Cube.fbx", "New-Plane.fbx", "Quad.fbx"};

    // Records what primitive creation asks of the physics module.
    class RecordingPhysics : public IPhysics
    {
    public:
        // Keyed by collider instance, so the size of the map tells how many different colliders
        // were given a height.
        void CapsuleColliderSetHeight(Component& collider, float height) override { heights[collider.GetInstanceID()] = height; }
        std::map<int, float> heights;
    };

    // The built-in meshes, the default shader and a physics module for the
    // test's lifetime; the primitives made and the default material are
    // destroyed at its end, before the shaders.
    struct PrimitiveFixture : shadertest::ShaderAssetFixture
    {
        PrimitiveFixture()
        {
            InstallErrorShader();
            for (const char* name : kMeshNames)
            {
                Object* mesh = Object::Produce(43, 0, kMemBaseObject, kObjectCreationMainThread);
                mesh->SetName(name);
                meshes.push_back(mesh);
                // Creation finds the mesh by class ID and name, so this registration makes
                // GetResource return the object made here.
                GetBuiltinResourceManager().RegisterResource(43, name, mesh->GetInstanceID());
            }
            SetIPhysics(&physics);
        }
        ~PrimitiveFixture() override
        {
            // The physics object is a member of this fixture, so the global pointer must be
            // cleared before the fixture goes away.
            SetIPhysics(nullptr);
            // The primitives go before the meshes and the material they refer to. The base
            // fixture's destructor runs after this one, so its shaders outlast the material.
            for (GameObject* gameObject : made)
                DestroyObjectHighLevel(gameObject, false);
            DestroyDefaultMaterial();
            for (size_t i = 0; i < meshes.size(); ++i)
            {
                // Registering the ID 0 detaches the name from the mesh about to be destroyed, so
                // later creations find no mesh under it.
                GetBuiltinResourceManager().RegisterResource(43, kMeshNames[i], 0);
                DestroySingleObject(meshes[i]);
            }
        }

        // Creates through the unnamed overload and records the object for the destructor. Null
        // results are not recorded, so tests can pass types that are out of range.
        GameObject* Create(int type)
        {
            GameObject* gameObject = CreatePrimitive(type);
            if (gameObject != nullptr)
                made.push_back(gameObject);
            return gameObject;
        }

        std::vector<ClassIDType> ComponentClasses(const GameObject& gameObject) const
        {
            std::vector<ClassIDType> classes;
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
            return classes;
        }

        // It is made again on demand; no test leaves it behind.
        static void DestroyDefaultMaterial()
        {
            // Asking for the material may create one just to destroy it; either way none is left,
            // and the next request builds it from the shaders available then.
            if (Norvo::Material* material = Norvo::Material::GetDefaultDiffuseMaterial())
                DestroySingleObject(material);
        }

        std::vector<Object*> meshes;
        std::vector<GameObject*> made;
        RecordingPhysics physics;
    };
}

SUITE(GameObjectCreationTests)
{
    TEST_FIXTURE(PrimitiveFixture, EveryPrimitive_HasItsNameMeshColliderAndDefaultMaterial)
    {
        struct Case
        {
            int type;
            const char* name;
            ClassIDType collider;
        };
        const Case cases[] = {{0, "Sphere", 135}, {1, "Capsule", 136}, {2, "Cylinder", 136},
                              {3, "Cube", 65},    {4, "Plane", 64},    {5, "Quad", 64}};
        for (const Case& test : cases)
        {
            GameObject* go = Create(test.type);
            CHECK(go != nullptr);
            if (go == nullptr)
                continue;
            CHECK_EQUAL(test.name, std::string(go->GetName()));
            // Transform (4) comes first, then the components in the order in which they were
            // requested: MeshFilter, collider, MeshRenderer. The comparison covers that order as
            // well as the classes.
            CHECK(ComponentClasses(*go) == (std::vector<ClassIDType>{4, 33, test.collider, 23}));
            CHECK(go->IsActive());

            MeshFilter* filter = static_cast<MeshFilter*>(go->QueryComponentExactTypeImplementation(MeshFilter::kClassID));
            CHECK_EQUAL(meshes[size_t(test.type)]->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
            MeshRenderer* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(Renderer::kClassID));
            CHECK_EQUAL(filter->GetSharedMesh().GetInstanceID(), renderer->GetSharedMesh().GetInstanceID());
            CHECK_EQUAL(1, renderer->GetMaterialCount());
            CHECK(renderer->GetMaterial(0) == PPtr<Object>(Norvo::Material::GetDefaultDiffuseMaterial()));
            // Needed beside the equality above, which two empty references would also satisfy.
            CHECK(!renderer->GetMaterial(0).IsNull());
        }
    }

    // The default material is made from "Standard" when the game ships it,
    // else from the default shader; the same material for every primitive.
    TEST_FIXTURE(PrimitiveFixture, DefaultMaterial_IsMadeFromStandardWhenTheGameShipsIt)
    {
        struct Case
        {
            bool shipsStandard;
            const char* shader;
        };
        // The case without "Standard" must run first, since the shader registered for the second
        // case stays in place until the fixture ends.
        const Case cases[] = {{false, "Hidden/InternalErrorShader"}, {true, "Standard"}};
        for (const Case& test : cases)
        {
            if (test.shipsStandard)
                Register(Make(shadertest::ShaderText("Standard", "SubShader { " + shadertest::PassWith("") + " }")),
                         "Standard");
            // Without this the second case would be handed the material already built from the
            // error shader.
            DestroyDefaultMaterial();
            std::string seen;
            // A cube and a sphere each add "<shader name> (the default); " to the text, so a
            // single comparison checks both the shader and that the two share one material.
            for (int type : {3, 0})
            {
                MeshRenderer* renderer = static_cast<MeshRenderer*>(
                    Create(type)->QueryComponentImplementation(Renderer::kClassID));
                Norvo::Material* material = renderer->GetMaterial(0);
                seen += material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetName()
                                                                                : "no shader";
                seen += material == Norvo::Material::GetDefaultDiffuseMaterial() ? " (the default); " : "; ";
            }
            CHECK_EQUAL(std::string(test.shader) + " (the default); " + test.shader + " (the default); ", seen);
        }
    }

    TEST_FIXTURE(PrimitiveFixture, CapsuleAndCylinder_GetHeightTwoThroughThePhysicsModule)
    {
        GameObject* capsule = Create(1);
        GameObject* cylinder = Create(2);
        // Created only to show that it causes no height call: three primitives, yet two recorded
        // heights.
        GameObject* sphere = Create(0);
        for (GameObject* go : {capsule, cylinder})
        {
            Component* collider = go->QueryComponentExactTypeImplementation(136);
            CHECK(physics.heights.count(collider->GetInstanceID()) == 1);
            CHECK_EQUAL(2.0F, physics.heights[collider->GetInstanceID()]);
        }
        CHECK_EQUAL(2u, physics.heights.size());
        CHECK(sphere != nullptr);
    }

    TEST_FIXTURE(PrimitiveFixture, NamedPrimitive_AndTypesOutOfRange)
    {
        GameObject* named = CreatePrimitive("Crate", 3);
        // The named overload bypasses Create, so the object is handed to the fixture for clean-up
        // by hand.
        made.push_back(named);
        CHECK_EQUAL("Crate", std::string(named->GetName()));
        CHECK(named->QueryComponentExactTypeImplementation(65) != nullptr);

        CHECK(CreatePrimitive(6) == nullptr);
        CHECK(CreatePrimitive(-1) == nullptr);
        CHECK(CreatePrimitive("Nothing", 6) == nullptr);
    }

    TEST(MissingBuiltinMesh_LeavesTheReferenceEmpty)
    {
        GameObject* go = CreatePrimitive(0);
        MeshFilter* filter = static_cast<MeshFilter*>(go->QueryComponentExactTypeImplementation(MeshFilter::kClassID));
        CHECK(filter->GetSharedMesh().IsNull());
        CHECK_EQUAL(4, go->GetComponentCount());
        DestroyObjectHighLevel(go, false);
        if (Norvo::Material* material = Norvo::Material::GetDefaultDiffuseMaterial())
            DestroySingleObject(material);
    }
}
