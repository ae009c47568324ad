/*
 * Runs scenarios of the managed class RendererBindingProbe against native renderers, materials and
 * meshes, and checks the script calls they make by the text each scenario returns. Most tests use
 * RendererBindingsFixture, which supplies a mesh renderer with its script object and sets the
 * world playing; they prepare native state, hand script objects to a scenario through
 * RendererProbe, compare the answer, and often read the native object back. Exceptions arrive in
 * the same text as type and message. Errors that a scenario will log are announced before it runs,
 * and tests that destroy an object go on using its script object to see what the call raises.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // The adders (Int, Obj, Bool, Float, Str) carry the scenario's arguments, so their order and
    // types have to match its managed parameters.
    template<class... Adders>
    std::string RendererProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("RendererBindingProbe", scenario, adders...);
    }

    // The same text serves twice: as the expected log line, and after "System.ArgumentException: "
    // as the expected exception.
    std::string RendererNotOnMainThread(const char* member)
    {
        return std::string(member) +
               " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
               "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
               "initialization code to the Awake or Start function.";
    }

    // A mesh renderer on an active game object, and its script object; the
    // world plays, as it does when scripts ask for their own materials.
    struct RendererBindingsFixture : ScriptFrameFixture
    {
        // The old flag is read in the initialiser list, before the body overwrites it, so the
        // destructor can put it back for the tests that follow.
        RendererBindingsFixture() : wasPlaying(IsWorldPlaying())
        {
            SetIsWorldPlaying(true);
            renderer = static_cast<MeshRenderer*>(Attach(Make("Renderer"), MeshRenderer::kClassID));
            script = Scripting::ScriptingWrapperFor(renderer);
        }
        // A derived destructor runs before its base's, so the flag is already restored when
        // ScriptFrameFixture tears down.
        ~RendererBindingsFixture() override { SetIsWorldPlaying(wasPlaying); }

        // Callers static_cast the result without a check, so classID has to name the very type
        // they cast to.
        Norvo::Component* Attach(Norvo::GameObject& gameObject, int classID)
        {
            std::string error;
            return AddComponent(gameObject, classID, nullptr, &error);
        }

        // Takes both the class ID and the cast from T, so the two cannot disagree. The component
        // gets a game object of its own, and the pair unpacks into the native pointer and its
        // script object.
        template<class T>
        std::pair<T*, MonoObject*> NewComponent(const char* name)
        {
            T* component = static_cast<T*>(Attach(Make(name), T::kClassID));
            return {component, Scripting::ScriptingWrapperFor(component)};
        }

        // Pass false when the test destroys the material itself, so that tear-down does not do it
        // again.
        Norvo::Material* NewMaterial(const char* name, bool destroyAtTearDown = true)
        {
            Norvo::Material* material = NewTestObject<Norvo::Material>(destroyAtTearDown);
            material->SetName(name);
            return material;
        }

        MonoObject* ScriptOf(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        // Renderers of 30,000 vertices each below a root.
        Norvo::GameObject& MakeBatchRoot(int renderers)
        {
            Norvo::GameObject& root = Make("Root");
            // The vertices form a grid 100 wide and 300 high: index 12345 lies at (45, 123, 0).
            // The integer division i / 100 gives the row.
            std::vector<Vector3f> positions(30000);
            for (size_t i = 0; i < positions.size(); ++i)
                positions[i] = Vector3f(float(i % 100), float(i / 100), 0.0f);
            // Indices 0, 1 and 100 are the points (0,0), (1,0) and (0,1), a triangle with a real
            // area. One is enough, since the tests depend on vertex counts.
            const uint32_t triangle[3] = {0, 1, 100};
            // One material serves all the children, so a difference in material gives no reason to
            // keep them apart.
            Norvo::Material* material = NewMaterial("Stone");
            for (int i = 0; i < renderers; ++i)
            {
                // Children are named A, B, C and so on by index.
                Norvo::GameObject& child = Make(std::string(1, char('A' + i)).c_str(), true, &root);
                // Each child owns a separate mesh, although the data is the same, so its vertices
                // count anew towards the combined total.
                Mesh* mesh = NewTestObject<Mesh>(true);
                mesh->SetVertices(positions.data(), uint32_t(positions.size()));
                mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
                static_cast<MeshFilter*>(Attach(child, MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
                MeshRenderer* batched = static_cast<MeshRenderer*>(Attach(child, MeshRenderer::kClassID));
                batched->SetMaterialCount(1);
                batched->SetMaterial(PPtr<Norvo::Material>(material), 0);
            }
            return root;
        }

        bool wasPlaying;
        MeshRenderer* renderer;
        // Tests may destroy the renderer and still pass this object to a scenario; the native
        // pointer must not be used after that.
        MonoObject* script;
    };
}

SUITE(RendererBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The counts are exact, so declaring or removing an internal call in one of these classes
        // means changing its number here.
        const Case cases[] = {{"Renderer", 48},     {"Projector", 16},    {"Skybox", 2},       {"TrailRenderer", 9},
                              {"LineRenderer", 7},  {"MeshRenderer", 2},  {"StaticBatchingUtility", 2}};
        for (const Case& test : cases)
        {
            // Declared inside the loop so that one class's unresolved names do not carry over to
            // the next. Comparing them with an empty string puts the names in the failure output,
            // where the counts alone would only show that something is missing.
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(RendererBindingsFixture, OffTheMainThread_LogsTheMemberAndRaises)
    {
        // The scenario receives the index, not the name, so this order has to follow the
        // scenario's own numbering.
        const char* const members[] = {"get_enabled", "get_sortingOrder", "InitBlock"};
        for (int which = 0; which < 3; ++which)
        {
            const std::string message = RendererNotOnMainThread(members[which]);
            // The expectation has to stand before the probe runs, because the call logs the error
            // while it is refused.
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            CHECK_EQUAL("System.ArgumentException: " + message, RendererProbe("OnWorker", Int(which), Obj(script)));
        }
    }

    TEST_FIXTURE(RendererBindingsFixture, ReadingMaterials_MakesOwnCopiesOnce_SharedMaterialsReturnThemAfter)
    {
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(PPtr<Norvo::Material>(NewMaterial("A")), 0);
        renderer->SetMaterial(PPtr<Norvo::Material>(NewMaterial("B")), 1);
        // The first group is the slot count with the names as stored, the second the same two
        // slots after copying, with " (Instance)" added to each name.
        CHECK_EQUAL("2:A:B 2:A (Instance):B (Instance) True True", RendererProbe("Materials", Obj(script)));
        // The copies have taken the originals' place in the renderer, so the shared getter now
        // returns one. The suffix appears once: reading again made no copy of a copy.
        CHECK_EQUAL("A (Instance) 2", RendererProbe("SharedMaterial", Obj(script)));
    }

    TEST_FIXTURE(RendererBindingsFixture, MaterialSetters_StoreWhatTheyGet_NeverCopy)
    {
        Norvo::Material* material = NewMaterial("M");
        MonoObject* materialScript = ScriptOf(material);
        struct Case
        {
            int slotsBefore;
            // Selects the setter the scenario uses: 0 and 1 assign a single material, 2 and 3
            // replace the whole set of slots.
            int how;
            const char* slotsAfter;
        };
        // sharedMaterial and material replace slot 0 and create one when there is none.
        const Case cases[] = {{3, 0, "3"}, {0, 0, "1"}, {0, 1, "1"}, {2, 2, "1"}, {1, 3, "2"}};
        for (const Case& test : cases)
        {
            renderer->SetMaterialCount(test.slotsBefore);
            CHECK_EQUAL(test.slotsAfter, RendererProbe("SetMaterial", Obj(script), Int(test.how), Obj(materialScript)));
            // A copy would have an instance ID of its own, so equal IDs show that the very
            // material passed in was stored.
            CHECK_EQUAL(material->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        }
        // Relies on the last case, which leaves two slots with the second one empty. Another case
        // added after it would change what this line reads.
        CHECK_EQUAL(0, renderer->GetMaterial(1).GetInstanceID());

        // Zero slots: no material and no slot made.
        renderer->SetMaterialCount(0);
        CHECK_EQUAL("null 0", RendererProbe("SharedMaterial", Obj(script)));
        CHECK_EQUAL(0, renderer->GetMaterialCount());
    }

    TEST_FIXTURE(RendererBindingsFixture, DestroyedMaterial_StoresNone)
    {
        Norvo::Material* material = NewMaterial("Gone", false);
        // The script object has to be fetched while the material is alive; the setters below then
        // receive an object whose native side is gone.
        MonoObject* materialScript = ScriptOf(material);
        DestroySingleObject(material);

        // Destruction unbinds the script object, ID and all: every setter stores none.
        for (int how : {0, 1, 2, 3})
        {
            renderer->SetMaterialCount(1);
            // A live material goes into the slot on each pass, so an ID of 0 afterwards proves
            // that this setter cleared it and not an earlier one.
            renderer->SetMaterial(PPtr<Norvo::Material>(NewMaterial("Before")), 0);
            RendererProbe("SetMaterial", Obj(script), Int(how), Obj(materialScript));
            CHECK_EQUAL(0, renderer->GetMaterial(0).GetInstanceID());
        }
    }

    TEST_FIXTURE(RendererBindingsFixture, NullMaterialArrays_RaiseBeforeTheRenderer)
    {
        for (bool shared : {false, true})
            CHECK_EQUAL("System.NullReferenceException: material array is null", RendererProbe("NullMaterials", Obj(script), Bool(shared)));
        // With the renderer gone as well, the message still names the array, which shows that the
        // array is tested first.
        DestroyObjectHighLevel(renderer);
        CHECK_EQUAL("System.NullReferenceException: material array is null", RendererProbe("NullMaterials", Obj(script), Bool(true)));
        // This call gets past the array test, so the destroyed renderer is what raises, with an
        // empty message.
        CHECK_EQUAL("System.NullReferenceException: ", RendererProbe("SetMaterial", Obj(script), Int(2), Obj(nullptr)));
    }

    TEST_FIXTURE(RendererBindingsFixture, SortingOrderKeepsTheLow16Bits_ShadowModeTheLowByte)
    {
        struct OrderCase
        {
            int order;
            const char* stored;
        };
        // The low 16 bits are read back as a signed number: 40000 becomes 40000 - 65536 = -25536,
        // and 65543 becomes 7. 32767 is the largest order that survives unchanged.
        const OrderCase orders[] = {{40000, "-25536"}, {-1, "-1"}, {65536 + 7, "7"}, {32767, "32767"}};
        for (const OrderCase& test : orders)
            CHECK_EQUAL(test.stored, RendererProbe("Sorting", Obj(script), Int(test.order)));
        // Reads what the last case of the loop left behind, so 32767 has to stay last in the
        // table.
        CHECK_EQUAL(32767, renderer->GetSortingOrder());

        struct ModeCase
        {
            int mode;
            const char* stored;
        };
        // 258 is 0x102 and keeps 2; 256 is 0x100 and keeps 0, the one case here in which the flag
        // after the number is False.
        const ModeCase modes[] = {{258, "2 True"}, {256, "0 False"}, {3, "3 True"}};
        for (const ModeCase& test : modes)
            CHECK_EQUAL(test.stored, RendererProbe("Shadows", Obj(script), Int(test.mode)));
    }

    TEST_FIXTURE(RendererBindingsFixture, Flags_WriteTheFieldsDirectly)
    {
        CHECK_EQUAL("False True False 7 False", RendererProbe("Flags", Obj(script)));
        // The scenario chooses the values itself; the native getters confirm that they reached the
        // renderer and were not merely echoed by the script side.
        CHECK_EQUAL(1, renderer->GetLightProbeUsage());
        CHECK_EQUAL(7, renderer->GetReflectionProbeUsage());
        CHECK_EQUAL(int(kShadowCastingOff), int(renderer->GetShadowCastingMode()));
    }

    TEST_FIXTURE(RendererBindingsFixture, SetSubsetIndex_GrowsTheSlotsFirst)
    {
        renderer->SetMaterialCount(2);
        // Index 4 needs five slots, so the count goes from 2 to 4 + 1 = 5 before the value is
        // written.
        CHECK_EQUAL("5", RendererProbe("SubsetIndex", Obj(script), Int(4), Int(0)));
        REQUIRE CHECK_EQUAL(5, renderer->GetSubsetIndexCount());
        // Slot 4 holds the 0 just written, while slot 1 still holds its own number, so growing
        // left the earlier entries alone.
        CHECK_EQUAL(0, renderer->GetSubsetIndex(4));
        CHECK_EQUAL(1, renderer->GetSubsetIndex(1));
        // The last index cannot wrap the count.
        CHECK_EQUAL("5", RendererProbe("SubsetIndex", Obj(script), Int(0x7FFFFFFF), Int(0)));
    }

    TEST_FIXTURE(RendererBindingsFixture, PropertyBlocks_CopiedInAndOut_NullClears)
    {
        Prismal::FastPropertyName name;
        name.Init("_RendererBlockValue");
        // The destination's own property goes: it becomes a copy.
        CHECK_EQUAL("1500 0 True", RendererProbe("PropertyBlockRoundTrip", Obj(script), Int(name.index), Float(1.5f)));
        // The scenario ends by setting a null block, which leaves the renderer with no custom
        // properties at all.
        CHECK(renderer->GetCustomProperties() == nullptr);

        for (bool initialised : {true, false})
            CHECK_EQUAL("System.NullReferenceException: dest property block is null",
                        RendererProbe("GetPropertyBlockInto", Obj(script), Bool(initialised)));
    }

    TEST_FIXTURE(RendererBindingsFixture, ClosestProbes_GrowTheListOnlyWhenShort)
    {
        // These three probes are the reason the calls below expect a count of 3.
        for (float size : {10.0f, 20.0f, 30.0f})
            NewComponent<ReflectionProbe>("Probe").first->SetBoxSize(Vector3f(size, size, size));
        // A usage of 1 finds the probes; the last call passes 0 and finds none.
        const int blend = 1;
        // An empty list gets a backing array of exactly three.
        CHECK_EQUAL("3 3 1 probe probe probe", RendererProbe("ClosestProbes", Obj(script), Int(blend), Bool(true)));
        CHECK_EQUAL("3 3 1 probe probe probe", RendererProbe("ClosestProbes", Obj(script), Int(blend), Bool(false)));
        // No results: the count is 0 and the array stays.
        CHECK_EQUAL("0 3 1", RendererProbe("ClosestProbes", Obj(script), Int(0), Bool(false)));
    }

    TEST_FIXTURE(ScriptFrameFixture, ReflectionProbeBlendInfo_IsAReferenceAndAFloat_SixteenBytes)
    {
        MonoClass* info = GetCoreScriptingClasses().reflectionProbeBlendInfo;
        REQUIRE CHECK(info != nullptr);
        // On a 64-bit build the reference takes 8 bytes and the float 4, and 4 more pad the struct
        // to the reference's alignment. The size excludes the object header, so it is the stride
        // of an array of these structs.
        CHECK_EQUAL(16, mono_class_value_size(info, nullptr));
    }

    TEST_FIXTURE(RendererBindingsFixture, LineRenderer_NullPositionsRaise_ColoursRoundToBytes)
    {
        auto [line, lineScript] = NewComponent<LineRenderer>("Line");
        // The number picks the scenario's step: 0 passes null positions, and the later steps build
        // on what the earlier ones left in the line.
        CHECK_EQUAL("System.ArgumentException: positions is null", RendererProbe("Line", Obj(lineScript), Int(0)));

        CHECK_EQUAL("ok True", RendererProbe("Line", Obj(lineScript), Int(1)));
        const ColorRGBA32 start = line->GetParameters().startColor;
        const ColorRGBA32 end = line->GetParameters().endColor;
        // 0.5 * 255 is 127.5 and gives 128, where cutting off the fraction would give 127. In the
        // same way 63.75 gives 64 and 191.25 gives 191.
        CHECK_EQUAL(255, start.r);
        CHECK_EQUAL(0, start.g);
        CHECK_EQUAL(128, start.b);
        CHECK_EQUAL(64, end.b);
        CHECK_EQUAL(191, end.a);

        // Two positions into three: the third stays.
        CHECK_EQUAL("ok True", RendererProbe("Line", Obj(lineScript), Int(2)));
        // Stops the test if the count is wrong, since the next line indexes the positions
        // directly.
        REQUIRE CHECK_EQUAL(3, line->GetVertexCount());
        CHECK_EQUAL(2.0f, line->GetPositions()[1].x);
        CHECK_EQUAL("ok False", RendererProbe("Line", Obj(lineScript), Int(3)));
        CHECK(!line->GetUseWorldSpace());
        CHECK_EQUAL(2.0f, line->GetParameters().endWidth);

        // The array is tested before the renderer.
        DestroyObjectHighLevel(line);
        CHECK_EQUAL("System.ArgumentException: positions is null", RendererProbe("Line", Obj(lineScript), Int(0)));
        CHECK_EQUAL("System.NullReferenceException: ", RendererProbe("Line", Obj(lineScript), Int(4)));
    }

    TEST_FIXTURE(RendererBindingsFixture, TrailProjectorAndSkyboxFields)
    {
        auto [trail, trailScript] = NewComponent<TrailRenderer>("Trail");
        // Floats come back as whole thousandths, which avoids comparing decimal text: 2500 is the
        // 2.5 that GetTime returns below.
        CHECK_EQUAL("2500 3000 250 True", RendererProbe("Trail", Obj(trailScript)));
        CHECK_EQUAL(2.5f, trail->GetTime());

        Norvo::Material* material = NewMaterial("Cookie");
        auto [projector, projectorScript] = NewComponent<Projector>("Projector");
        CHECK_EQUAL("500 50000 30000 2000 True 4000 -1 Cookie", RendererProbe("Projector", Obj(projectorScript), Obj(ScriptOf(material))));
        // The script side sees the layer mask as a signed int, so its -1 is the native value with
        // all 32 bits set.
        CHECK_EQUAL(0xFFFFFFFFu, projector->GetIgnoreLayers());
        CHECK_EQUAL("500 50000 30000 2000 True 4000 -1 null", RendererProbe("Projector", Obj(projectorScript), Obj(nullptr)));

        auto [skybox, skyboxScript] = NewComponent<Skybox>("Sky");
        CHECK_EQUAL("Cookie", RendererProbe("Skybox", Obj(skyboxScript), Obj(ScriptOf(material))));
        CHECK(skybox->GetMaterial() == material);
        // Null is a valid value for this setter and removes the material stored just before.
        CHECK_EQUAL("null", RendererProbe("Skybox", Obj(skyboxScript), Obj(nullptr)));
    }

    TEST_FIXTURE(RendererBindingsFixture, CombineIndices_NullOrDestroyedTargetRaises_NothingCombined)
    {
        CHECK_EQUAL("System.NullReferenceException: ", RendererProbe("CombineIndices", Obj(nullptr)));

        // The test destroys this mesh itself further down, so it is left out of tear-down.
        Mesh* target = NewTestObject<Mesh>(false);
        MonoObject* targetScript = ScriptOf(target);
        CHECK_EQUAL("combined", RendererProbe("CombineIndices", Obj(targetScript)));
        // Combining gives up the target's readable data, so a script cannot read the mesh back
        // afterwards.
        CHECK(!target->IsReadable());

        DestroySingleObject(target);
        // The script object is not null, but its mesh is gone, and the call answers just as it
        // does for null.
        CHECK_EQUAL("System.NullReferenceException: ", RendererProbe("CombineIndices", Obj(targetScript)));
    }

    TEST_FIXTURE(RendererBindingsFixture, CombineVertices_NullArrayMakesAnEmptyNamedMesh)
    {
        // Unlike the material and position arrays above, a null array here is no error: the mesh
        // is still made and carries the name.
        CHECK_EQUAL("Batch", RendererProbe("CombineVertices", Str("Batch")));
    }

    TEST_FIXTURE(RendererBindingsFixture, StaticBatchingOverSixtyFiveThousandVertices_SplitsIntoMeshesThatFit)
    {
        // Three renderers of 30,000 vertices: two fit one combined mesh, the third starts the next.
        Norvo::GameObject& root = MakeBatchRoot(3);
        // There is one entry per renderer, in child order, starting with the number of its
        // combined mesh. A and B share mesh 0 with 30000 + 30000 = 60000 vertices; C would bring
        // it to 90000, past 65535, and so starts mesh 1.
        CHECK_EQUAL("0:60000:True 0:60000:True 1:30000:True", RendererProbe("CombineUnderRoot", Obj(ScriptOf(&root))));
    }

    // An engine assembly that hands the native combine a group as a whole: one
    // that fits becomes a batch; one past 65,535 vertices gets an error and no
    // mesh, so the index combine raises and every renderer keeps its own mesh.
    TEST_FIXTURE(RendererBindingsFixture,
                 NativeCombineOfAGroupPastSixtyFiveThousandVertices_HandsNoRendererAnEmptyBatch)
    {
        const struct
        {
            int renderers;
            // The answer opens with the combined mesh's vertex count, or null, and ends with an
            // entry per renderer. In the refused case each renderer still shows its own 30000 and
            // False.
            const char* answer;
        } cases[] = {{2, "60000 60000:True 60000:True"},
                     {3, "null NullReferenceException 30000:False 30000:False 30000:False"}};
        for (const auto& c : cases)
        {
            Norvo::GameObject& root = MakeBatchRoot(c.renderers);
            // Only three renderers pass the limit, 3 * 30000 = 90000, so only that case may expect
            // the error. The text ends in the root's name, which MakeBatchRoot sets.
            if (c.renderers == 3)
                ExpectLogMessageTriggeredByTest(LogType_Error,
                                                "Cannot combine 90000 vertices into one mesh; 16-bit indices "
                                                "address at most 65535: Combined Mesh (root: Root)");
            CHECK_EQUAL(c.answer, RendererProbe("CombineAsOneGroup", Obj(ScriptOf(&root))));
            // Clears this pass's objects before the next one builds another root with the same
            // name.
            DestroyObjectHighLevel(&root, true);
        }
    }
}
