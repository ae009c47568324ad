/*
 * Runs named scenarios of a managed probe class against the mesh, skinned renderer, lens flare and
 * occlusion bindings, and compares the one string each returns with the expected text. Tests that
 * need native objects build them here and pass their script objects to the scenario as arguments.
 * Several then read the native object back, to show that the call reached it and not just the
 * managed side. Log errors are announced before the call that triggers them. An exception raised
 * inside a scenario comes back in the string as type name, colon and message.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // CHECK records a failure but does not stop the test, so a null script object would still be
    // returned and passed on to the probe.
    MonoObject* MeshScript(Object* object)
    {
        MonoObject* script = Scripting::ScriptingWrapperFor(object);
        CHECK(script != nullptr);
        return script;
    }

    // Fixes the probe class so that callers give just the scenario name and its arguments. Each
    // adder, such as Obj, Int or Bool, stands for one argument and is passed on in the order
    // written.
    template<class... Adders>
    std::string MeshProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("MeshBindingProbe", scenario, adders...);
    }

    // A game object carrying one component of the test's choice, and the
    // component's script object.
    struct MeshComponentFixture : ScriptFrameFixture
    {
        // className and T must name the same class: the component is added by name but looked up
        // by T::kClassID. A mismatch finds nothing and ends the test at the REQUIRE.
        template<class T>
        T& Add(const char* className, bool active = true)
        {
            // className is used twice, as the name of the game object and as the component to add
            // after Transform. The nullptr ends the variable list of component names.
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags(className, active, 0, "Transform", className, nullptr);
            // Recorded before the component is checked, so the object is listed even when the
            // check below abandons the test.
            gameObjects.push_back(gameObject.GetInstanceID());
            // The cast is unchecked; the lookup by exact class ID is what makes it valid.
            T* component = static_cast<T*>(gameObject.QueryComponentExactTypeImplementation(T::kClassID));
            // REQUIRE stops the test on failure, unlike a bare CHECK, because the next line
            // dereferences the pointer.
            REQUIRE CHECK(component != nullptr);
            return *component;
        }
    };
}


SUITE(MeshBindingsTests)
{
    // Compares the number of internal calls found for each class with a fixed count, then demands
    // that the same number resolved. Adding or removing a call on one of these classes means
    // changing its row here.
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {{"OcclusionArea", 4}, {"OcclusionPortal", 2}, {"MeshFilter", 4},         {"CombineInstance", 1},
                              {"Mesh", 63},         {"SkinnedMeshRenderer", 15}, {"LensFlare", 8}};
        for (const Case& test : cases)
        {
            // Declared inside the loop so that one class's unresolved names and count do not carry
            // over to the next.
            std::string unresolved;
            int resolved = 0;
            // Two separate checks on the count: this one catches a call added or dropped, the next
            // one a call that is declared but has no native function behind it.
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(ScriptFrameFixture, UnreadableMesh_LogsAndGivesEmptyArrays_SkinDataStillReads)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        // The name matters, because the expected log messages quote it.
        mesh->SetName("Cube");
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(positions, 3);
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindposes(poses, 2);
        // Access is withdrawn only after the vertices and bind poses are stored, so the zeros in
        // the result come from the refusal and not from an empty mesh.
        mesh->SetIsReadable(false);

        // One expectation stands for one message. The vertices error is listed twice, at the start
        // and at the end, because the scenario is expected to raise it twice.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not allowed to access vertices on mesh 'Cube'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not allowed to access triangles on mesh 'Cube'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not allowed to access uv on mesh 'Cube'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not allowed to access vertices on mesh 'Cube'");
        // MarkDynamic refuses without a word.
        CHECK_EQUAL("0 0 0 3 0 2 False", MeshProbe("Unreadable", Obj(MeshScript(mesh))));
        // The three vertices are still held natively, although the script was given empty arrays.
        CHECK_EQUAL(3u, mesh->GetVertexCount());
        // The mask leaves 0 only if the kDynamic bit is clear, which shows that the refused call
        // did not change the mesh state.
        CHECK_EQUAL(0, mesh->GetStateBits() & Mesh::kDynamic);
    }

    // No object is passed in, so the scenario works on a mesh of its own.
    TEST_FIXTURE(ScriptFrameFixture, MissingChannels_AreEmptyArraysNotNull)
    {
        // Normals, tangents, colours, colours (bytes), uv2; then the stored
        // normals and colours; then the normals cleared by a null list.
        CHECK_EQUAL("0 0 0 0 0 | 4 1000 3 16 | 0", MeshProbe("Attributes"));
    }

    // All three cases return 0, so the returned value alone cannot tell a refusal from a real
    // answer; the log message makes the difference.
    TEST_FIXTURE(ScriptFrameFixture, GetTopology_OutOfBoundsLogsAndGivesZero)
    {
        struct Case
        {
            int submesh;
            bool logs;
        };
        // Index 0 is accepted and 1 is refused, so the bounds are tested on both sides of a mesh
        // with a single submesh.
        const Case cases[] = {{-1, true}, {1, true}, {0, false}};
        for (const Case& test : cases)
        {
            if (test.logs)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting topology. Submesh index is out of bounds.");
            CHECK_EQUAL("0", MeshProbe("Topology", Int(test.submesh)));
        }
    }

    // Every call here uses a receiver whose native mesh is destroyed. Getting the argument error
    // instead of a null reference proves that the argument is tested first; index 0 passes that
    // test and so reaches the missing mesh.
    TEST_FIXTURE(ScriptFrameFixture, NullMesh_NegativeCountsAndIndicesAreRefusedBeforeSelfIsResolved)
    {
        // A script object whose mesh is gone: what a null receiver reaches natively.
        Mesh* mesh = NewTestObject<Mesh>(false);
        // The handle is taken while the mesh still exists, since the script object is looked up
        // from the native one. After the destroy, the handle is the way back to it.
        const ScriptingGCHandle handle = scripting_gchandle_new(Scripting::ScriptingWrapperFor(mesh));
        DestroyObjectHighLevel(mesh);
        MonoObject* gone = scripting_gchandle_get_target(handle);

        ExpectLogMessageTriggeredByTest(LogType_Error, "subMeshCount can't be set to negative value");
        // A negative count is only logged: the scenario finishes with ok and no exception, even on
        // a dead receiver.
        CHECK_EQUAL("ok", MeshProbe("NegativeSubMeshCount", Obj(gone)));
        CHECK_EQUAL("System.ArgumentException: Blend shape index out of range.", MeshProbe("BlendShapeName", Obj(gone), Int(-1)));
        // The prefix, with its colon and space, is 31 characters long. Cutting there keeps the
        // test independent of the rest of the message.
        CHECK_EQUAL("System.NullReferenceException: ", MeshProbe("BlendShapeName", Obj(gone), Int(0)).substr(0, 31));
        // Failed CHECKs do not leave the test, so the handle is released even when one of the
        // comparisons above fails.
        scripting_gchandle_free(handle);
    }

    TEST_FIXTURE(ScriptFrameFixture, SetTriangles_WritesOneSubMesh_TheTrianglesPropertyResetsToOne)
    {
        // The leading number drops from 3 before the bar to 1 after it, in line with the reset
        // named in the title.
        CHECK_EQUAL("3 3 9 | 1 3 2", MeshProbe("SubMeshes"));
    }

    // Step 0 is the accepted sequence, and steps 1 to 5 each provoke one refusal. The numbers
    // after the bar are read after the attempt: in steps 1, 2, 4 and 5 they are the same 1 2 as in
    // step 0, so the refused call left nothing behind.
    TEST_FIXTURE(ScriptFrameFixture, BlendShapeFrames_RiseInWeightOnTheNewestChannelOnly)
    {
        // Channels, frames, the second frame's weight, name, indices, a delta.
        const std::string built = "1 2 100000 Smile 0 -1 2000";
        struct Case
        {
            int step;
            // A std::string rather than a char pointer, because some rows are joined from the
            // shared text above.
            std::string seen;
        };
        // The messages are compared character for character, so a change to a raised text must be
        // made here as well.
        const Case cases[] = {
            {0, built + " | 1 2 | 1 2"},
            {1, "System.ArgumentException: Blend shape frame weight must be greather than previous frame weight | 1 2"},
            {2, "System.ArgumentException: AddBlendShape() input arrays size must match mesh vertex count | 1 2"},
            {3, "System.ArgumentException: Blend shape name already exists | 2 2"},
            {4, "System.ArgumentException: Blend shape frame index out of range. | 1 2"},
            {5, "System.ArgumentException: GetBlendShapeFrameVertices() output arrays size must match mesh vertex count | 1 2"},
            {6, built + " | 2 1 | 2 2"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, MeshProbe("BlendShapes", Int(test.step)));
    }

    TEST_FIXTURE(ScriptFrameFixture, UvChannel3_AppearsOnceStored_ListsReadBack)
    {
        CHECK_EQUAL("True False True 4 8000 4 1000", MeshProbe("UvChannels"));
    }

    TEST_FIXTURE(ScriptFrameFixture, UvCalls_RefuseChannelsOutsideTheFourSets_AndStayInsideTheArrays)
    {
        // Channels 4 and -1 and dimension 5 stored nothing; a count past the
        // array stored nothing either (one element for four vertices); reads
        // of channels 7 and -2 wrote nothing; a two-element array got two.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        // Only one log message is announced for the whole scenario, although it makes several
        // calls that store or read nothing.
        CHECK_EQUAL("False False False 0 -1000 1000 4000 4", MeshProbe("UvCallsOutOfRange"));
    }

    // Counted in floats: three two-float elements give 6, enough for one UV of 4 with 2 left over;
    // four two-float points give 8, enough for two positions of 3 with 2 left over. The leftover
    // must not be rounded up to another element.
    TEST_FIXTURE(ScriptFrameFixture, UntypedCalls_StayInsideStorageOfASmallerElementType)
    {
        // Three two-float elements hold one four-float UV; four two-float
        // points hold two positions.
        CHECK_EQUAL("1000 2000 -5000 2", MeshProbe("NarrowStorage"));
    }

    TEST_FIXTURE(ScriptFrameFixture, ResizeList_ClampsToTheBackingArray)
    {
        struct Case
        {
            int size;
            const char* seen;
        };
        // The backing array holds 4. A size of 3 is taken as it is, 100 is cut to 4, and -3 is
        // raised to 0; the second number stays 4, so the array itself is not replaced by a shorter
        // or longer one.
        const Case cases[] = {{3, "3 4"}, {100, "4 4"}, {-3, "0 4"}, {0, "0 4"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, MeshProbe("ResizeList", Int(test.size)));
        // A null list is not clamped to anything; it raises.
        CHECK_EQUAL("System.NullReferenceException: ", MeshProbe("ResizeNullList").substr(0, 31));
    }

    TEST_FIXTURE(ScriptFrameFixture, CombineMeshes_TakesMeshesByInstanceID_72ByteInstances)
    {
        // The leading 72 pins the byte size of one instance, so a layout change on the managed
        // side shows up here.
        CHECK_EQUAL("72 8 12 3000 True True", MeshProbe("Combine"));
    }

    TEST_FIXTURE(MeshComponentFixture, MeshFilter_OwnCopyOnFirstRequest_NullClearsTheSharedMesh)
    {
        MeshFilter& filter = Add<MeshFilter>("MeshFilter");
        Mesh* mesh = NewTestObject<Mesh>(true);
        // A mesh with data is copied; an empty one would become the filter's own.
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(positions, 3);
        CHECK_EQUAL("True True True True True", MeshProbe("Filter", Obj(MeshScript(&filter)), Obj(MeshScript(mesh))));
    }

    // Two transforms go in but the first number is 3, the extra slot being the null element. The
    // closing 0 is the state after a null array was assigned.
    TEST_FIXTURE(MeshComponentFixture, Bones_NullElementsAndArraysStoreNone)
    {
        SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        Norvo::GameObject& a = Make("A");
        Norvo::GameObject& b = Make("B");
        MonoObject* boneA = MeshScript(a.QueryComponentTransform());
        MonoObject* boneB = MeshScript(b.QueryComponentTransform());
        CHECK_EQUAL("3 True True True True 0", MeshProbe("Bones", Obj(MeshScript(&renderer)), Obj(boneA), Obj(boneB)));
        // Confirms on the native side that the null array emptied the list and did not leave the
        // earlier bones in place.
        CHECK(renderer.GetBones().empty());
    }

    TEST_FIXTURE(MeshComponentFixture, RootBone_ADestroyedTransformStoresNone)
    {
        SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        // Made directly and not through Add, because the test destroys this object itself halfway
        // through.
        Norvo::GameObject& bone = CreateGameObjectWithHideFlags("Bone", true, 0, "Transform", nullptr);
        MonoObject* script = MeshScript(bone.QueryComponentTransform());
        // Taken before the destroy, so that the same script object can be passed to the second
        // call once its transform is gone.
        const ScriptingGCHandle handle = scripting_gchandle_new(script);
        CHECK_EQUAL("set", MeshProbe("RootBone", Obj(MeshScript(&renderer)), Obj(script)));
        DestroyObjectHighLevel(&bone);
        // The first call stored a live bone, so this none shows that a dead transform overwrites
        // the old value and raises no exception.
        CHECK_EQUAL("none", MeshProbe("RootBone", Obj(MeshScript(&renderer)), Obj(scripting_gchandle_get_target(handle))));
        CHECK(renderer.GetRootBone().IsNull());
        scripting_gchandle_free(handle);
    }

    TEST_FIXTURE(MeshComponentFixture, SkinnedFields_GoThroughTheRenderer_BakeIntoNullRaises)
    {
        SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        Mesh* mesh = NewTestObject<Mesh>(true);
        CHECK_EQUAL("2 True True 2000 1000 0", MeshProbe("SkinnedFields", Obj(MeshScript(&renderer)), Obj(MeshScript(mesh))));
        // Read from the component itself: the values the scenario set must have arrived in the
        // renderer.
        CHECK_EQUAL(2, renderer.GetQuality());
        CHECK(renderer.GetUpdateWhenOffscreen());
        CHECK_EQUAL("System.NullReferenceException: ", MeshProbe("BakeNull", Obj(MeshScript(&renderer))).substr(0, 31));
    }

    // Channels a script adds to the renderer's mesh take weights at once;
    // once the mesh has none, the stored weights read as 0.
    TEST_FIXTURE(MeshComponentFixture, BlendShapeWeights_FollowChannelsAddedToTheAssignedMesh)
    {
        SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        // The first number is the weight read while the mesh has a channel, the second the same
        // read once it has none.
        CHECK_EQUAL("40000 0", MeshProbe("WeightsFollowTheMeshChannels", Obj(MeshScript(&renderer))));
    }

    // The renderer has no mesh, hence size=0 in both messages, and every index is out of range.
    TEST_FIXTURE(MeshComponentFixture, BlendShapeWeights_OutsideTheChannelsAreRefusedAndReadAsZero)
    {
        SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        struct Case
        {
            int index;
            const char* message;
        };
        // The index is taken as unsigned: -1 is far out.
        const Case cases[] = {{3, "Array index (3) is out of bounds (size=0)"}, {-1, "Array index (-1) is out of bounds (size=0)"}};
        for (const Case& test : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            CHECK_EQUAL("0", MeshProbe("BlendWeight", Obj(MeshScript(&renderer)), Int(test.index)));
        }
        // Refused writes must not grow the weight array; a 0 read back from script would not
        // reveal that.
        CHECK(renderer.GetBlendShapeWeights().empty());
    }

    TEST_FIXTURE(MeshComponentFixture, LensFlare_SettersApply_NullClearsTheFlare)
    {
        LensFlare& lens = Add<LensFlare>("LensFlare");
        Flare* flare = NewTestObject<Flare>(true);
        // The 2500 in the string is the brightness of 2.5 checked natively below, so the probe
        // reports that value in thousandths.
        CHECK_EQUAL("True 2500 500 750 True", MeshProbe("Flare", Obj(MeshScript(&lens)), Obj(MeshScript(flare))));
        CHECK(lens.GetFlare() == nullptr);
        // An exact comparison works because 2.5 has an exact float representation.
        CHECK_EQUAL(2.5f, lens.GetBrightness());
    }

    // The portal is driven to closed and then to open on the same components, so neither result
    // can be a default that was never written.
    TEST_FIXTURE(MeshComponentFixture, Occlusion_AreaFieldsAndPortalState)
    {
        OcclusionArea& area = Add<OcclusionArea>("OcclusionArea");
        OcclusionPortal& portal = Add<OcclusionPortal>("OcclusionPortal");
        CHECK_EQUAL("3000 4000 False", MeshProbe("Occlusion", Obj(MeshScript(&area)), Obj(MeshScript(&portal)), Bool(false)));
        CHECK_EQUAL(2.0f, area.GetCenter().y);
        CHECK(!portal.GetIsOpen());
        CHECK_EQUAL("3000 4000 True", MeshProbe("Occlusion", Obj(MeshScript(&area)), Obj(MeshScript(&portal)), Bool(true)));
    }

    // One getter and one setter are called from a worker thread. The same text is expected twice,
    // once in the log and once as the message of the exception.
    TEST_FIXTURE(ScriptFrameFixture, OffTheMainThread_LogsAndRaisesArgumentException)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        struct Case
        {
            int which;
            const char* member;
        };
        const Case cases[] = {{0, "get_vertices"}, {1, "set_subMeshCount"}};
        for (const Case& test : cases)
        {
            // The message begins with the bare accessor name without its class, for example
            // get_vertices, which is the name the binding itself supplies.
            const std::string message = std::string(test.member) +
                                        " can only be called from the main thread.\nConstructors and field initializers will be executed from the "
                                        "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
                                        "instead move initialization code to the Awake or Start function.";
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            CHECK_EQUAL("System.ArgumentException: " + message, MeshProbe("OnWorker", Int(test.which), Obj(MeshScript(mesh))));
        }
    }
}
