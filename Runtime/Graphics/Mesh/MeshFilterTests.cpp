/*
 * Checks how a mesh filter passes its mesh to a renderer on the same game object, when it swaps
 * the shared mesh for one of its own, and how an older stored field name loads. FilterFixture
 * builds one game object with a filter before a test body runs and destroys it afterwards. Tests
 * that depend on play mode set it through PlayingScope, which puts the global state back when the
 * scope ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

namespace
{
    struct PlayingScope
    {
        // The old state is read in the initialiser list, before the body overwrites it, so nested
        // or consecutive scopes unwind to the value they found.
        explicit PlayingScope(bool playing) : saved(IsWorldPlaying()) { SetIsWorldPlaying(playing); }
        ~PlayingScope() { SetIsWorldPlaying(saved); }
        bool saved;
    };

    struct FilterFixture : MeshFixture
    {
        FilterFixture()
        {
            gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObject->SetName("Crate");
            std::string error;
            filter = static_cast<MeshFilter*>(AddComponent(*gameObject, MeshFilter::kClassID, nullptr, &error));
        }
        // With its components: a filter left behind would point at a freed
        // object for every later suite's collector to walk.
        ~FilterFixture() { DestroyObjectHighLevel(gameObject); }

        Norvo::GameObject* gameObject = nullptr;
        MeshFilter* filter = nullptr;
    };

    struct StoredOldFilter
    {
        PPtr<Object> lodMesh;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The stored form carries this name, so it has to stay the old one for the load to go
            // through the rename.
            transfer.Transfer(lodMesh, "m_LodMesh");
        }
    };
}

SUITE(MeshFilterTests)
{
    TEST_FIXTURE(FilterFixture, ARendererAddedLater_GetsTheFiltersMesh)
    {
        // CHECK records a failure and carries on, so the explicit return is what keeps a null
        // filter from being used below.
        CHECK(filter != nullptr);
        if (filter == nullptr)
            return;
        Mesh* mesh = NewQuad();
        filter->SetSharedMesh(mesh);
        std::string error;
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::kClassID, nullptr, &error));
        CHECK(renderer != nullptr);
        if (renderer == nullptr)
            return;
        CHECK_EQUAL(mesh->GetInstanceID(), renderer->GetSharedMesh().GetInstanceID());

        // The renderer exists by now, so this covers the opposite order: a later mesh change has
        // to reach it as well.
        Mesh* other = NewQuad();
        filter->SetSharedMesh(other);
        CHECK_EQUAL(other->GetInstanceID(), renderer->GetSharedMesh().GetInstanceID());
    }

    TEST_FIXTURE(FilterFixture, InstantiatedMesh_IsMadeOnce_AsANamedCopy)
    {
        PlayingScope playing(true);
        Mesh* shared = NewQuad();
        shared->SetName("Box");
        filter->SetSharedMesh(shared);
        Mesh* instance = filter->GetInstantiatedMesh();
        CHECK(instance != nullptr && instance != shared);
        if (instance == nullptr || instance == shared)
            return;
        CHECK_EQUAL(std::string("Box Instance"), std::string(instance->GetName()));
        CHECK_EQUAL(4u, instance->GetVertexCount());
        // The copy has taken the shared mesh's place in the filter, and the second call below
        // returns that same object instead of copying again.
        CHECK_EQUAL(instance->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
        CHECK(filter->GetInstantiatedMesh() == instance);
        DestroySingleObject(instance);
    }

    TEST_FIXTURE(FilterFixture, WithoutAMeshOrItsCpuData_TheFilterTakesOneOver_AndEditModeIsReported)
    {
        Mesh* fresh = nullptr;
        {
            // The inner block ends edit mode before the next scope starts, so that one saves the
            // original state and not this one.
            PlayingScope editing(false);
            ExpectLogMessageTriggeredByTest(LogType_Error,
                                            "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.");
            fresh = filter->GetInstantiatedMesh();
        }
        CHECK(fresh != nullptr);
        if (fresh == nullptr)
            return;
        CHECK_EQUAL(std::string("Crate"), std::string(fresh->GetName()));
        CHECK_EQUAL(0u, fresh->GetVertexCount());
        DestroySingleObject(fresh);

        PlayingScope playing(true);
        Mesh* unreadable = NewQuad();
        unreadable->UploadMeshData(true);
        filter->SetSharedMesh(unreadable);
        // No copy is made here: the filter returns the mesh itself, renamed after the game object
        // and with the filter recorded as its owner.
        CHECK(filter->GetInstantiatedMesh() == unreadable);
        CHECK_EQUAL(std::string("Crate"), std::string(unreadable->GetName()));
        CHECK_EQUAL(filter->GetInstanceID(), unreadable->GetOwnerInstanceID());
    }

    TEST_FIXTURE(FilterFixture, TheOldFieldName_LoadsIntoTheMesh)
    {
        StoredOldFilter stored;
        stored.lodMesh = PPtr<Object>(1234);
        ReadStoredFormSafely(stored, "MeshFilter", *filter);
        // Only the instance ID is compared, so no mesh with ID 1234 has to exist.
        CHECK_EQUAL(1234, filter->GetSharedMesh().GetInstanceID());
    }
}
