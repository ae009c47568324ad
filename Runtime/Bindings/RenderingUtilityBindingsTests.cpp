/*
 * Tests the script calls of graphics settings, sorting layers, geometry helpers, wind zones and
 * gizmos. A script probe class runs each scenario and returns text, which is compared with the
 * expected string; floats mostly appear there as thousandths. The fixtures prepare the native
 * state the calls read, and those that replace shared state, the graphics settings or the sorting
 * layers, put it back or reset it when they end. Several tests also look at the native object
 * afterwards, to show that a value was really stored and not merely echoed by script.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/MainThreadErrorFiles.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The probe class of the test game, and the generated units that
// main-thread errors name.
namespace renderingutilitytest
{
    template<class... Adders>
    std::string Run(const char* scenario, Adders... adders)
    {
        // Scenario names and argument order must agree with the probe class in script, since both
        // are matched at run time and not by the compiler.
        return runtimebindingstest::ProbeOf("RenderingUtilityProbe", scenario, adders...);
    }

    inline std::string NotOnMainThread(const char* member) { return bindingstest::NotOnMainThreadMessage(member); }

    using bindingstest::MainThreadErrorFiles;
}

using namespace runtimebindingstest;
using renderingutilitytest::Run;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Graphics settings of our own in their slot.
    struct GraphicsSettingsBindingsFixture : ScriptFrameFixture
    {
        // The current manager is saved before the slot is overwritten, so the destructor can
        // restore it. Otherwise later tests would run on this fixture's settings.
        GraphicsSettingsBindingsFixture() : saved(GetManagerPtrFromContext(ManagerContext::kGraphicsSettings))
        {
            settings = NewTestObject<GraphicsSettings>(true);
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
        }
        ~GraphicsSettingsBindingsFixture() override { SetManagerPtrInContext(ManagerContext::kGraphicsSettings, saved); }

        Object* saved;
        GraphicsSettings* settings;
    };

    // The sorting-layer list alone, read into the tag manager by name.
    struct StoredSortingLayerList
    {
        std::vector<SortingLayerEntry> layers;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The name has to equal the one the tag manager uses for its list, because the data is
            // matched by name when it is read back.
            transfer.Transfer(layers, "m_SortingLayers");
        }
    };

    // Layers Back (-1), Default (0) and Front (1) for the fixture's lifetime.
    struct SortingLayerBindingsFixture : ScriptFrameFixture
    {
        SortingLayerBindingsFixture()
        {
            StoredSortingLayerList stored;
            // Position decides the sorting value, and the unique ID is independent of it. Default
            // stands at index 1, so Back gets 0 - 1 = -1 and Front 2 - 1 = 1.
            stored.layers = {Layer("Back", 11), Layer("Default", 0), Layer("Front", 22)};
            ReadStoredFormSafely(stored, "TagManager", GetTagManager());
        }
        // The tag manager is shared, so the three layers must not outlive the test. This resets it
        // to the defaults instead of to a saved copy.
        ~SortingLayerBindingsFixture() override { GetTagManager().RegisterDefaultTagsAndLayerMasks(); }

        static SortingLayerEntry Layer(const char* name, uint32_t uniqueID)
        {
            SortingLayerEntry entry;
            entry.name = name;
            entry.uniqueID = uniqueID;
            return entry;
        }
    };

    // A wind zone on a game object, and its script object.
    struct WindZoneBindingsFixture : ScriptFrameFixture
    {
        WindZoneBindingsFixture()
        {
            // The zone is made directly and added to its game object.
            zone = NewTestObject<WindZone>(false);
            Make("Wind").AddComponentInternal(zone);
            // The probe receives this script object as its argument, while the tests keep the
            // native pointer to check or change fields behind its back.
            script = Scripting::ScriptingWrapperFor(zone);
        }

        WindZone* zone;
        MonoObject* script;
    };
}

SUITE(RenderingUtilityBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* nameSpace;
            const char* className;
            int count;
        };
        // Counts are per script class, not per registered area. GeometryUtility has just two, and
        // the next test shows one of them reporting its errors from the Graphics unit.
        const Case cases[] = {{"NorvoEngine.Rendering", "GraphicsSettings", 4},
                              {"NorvoEngine", "SortingLayer", 6},
                              {"NorvoEngine", "GeometryUtility", 2},
                              {"NorvoEngine", "WindZone", 12},
                              {"NorvoEngine", "Gizmos", 14}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.nameSpace, test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(WindZoneBindingsFixture, OffTheMainThread_EachAreaLogsFromItsUnitAndRaises)
    {
        struct Case
        {
            int which;
            const char* member;
            const char* unit;
        };
        // The first number selects the call the probe makes from a worker thread. One call stands
        // for each area, and the unit is the file name its error must be logged under.
        const Case cases[] = {
            {0, "GetShaderMode", "artifacts/generated/common/runtime/RenderingClassesBindings.gen"},
            {1, "IDToName", "artifacts/generated/common/runtime/SortingLayerBindings.gen"},
            {2, "INTERNAL_CALL_TestPlanesAABB", "artifacts/generated/common/runtime/GraphicsBindings.gen"},
            {3, "get_radius", "artifacts/generated/common/runtime/WindZoneBindings.gen"},
            {4, "INTERNAL_CALL_DrawLine", "artifacts/generated/common/runtime/GizmoBindings.gen"},
        };
        for (const Case& test : cases)
        {
            const std::string message = renderingutilitytest::NotOnMainThread(test.member);
            ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
            // Created before the probe runs, so that it is in place when the error is logged.
            renderingutilitytest::MainThreadErrorFiles files;
            // The failure shows twice: as a logged error, expected above, and as an
            // ArgumentException in script with the same message.
            CHECK_EQUAL("System.ArgumentException: " + message, Run("OnWorker", Int(test.which), Obj(script)));
            const std::vector<std::string> seen = files.Seen();
            // Exactly one file, so the error is logged once. The test stops here otherwise, since
            // the next line reads the first element.
            REQUIRE CHECK_EQUAL(1u, seen.size());
            CHECK_EQUAL(test.unit, seen[0]);
        }
    }

    TEST_FIXTURE(ScriptFrameFixture, FrustumPlanes_AreNormalisedInLeftRightBottomTopNearFarOrder)
    {
        // After the count of 6, each group is a plane's normal and distance in thousandths. The
        // normals have length 1000, which is 1. The distances 1, 2 and 4 come in pairs, one pair
        // for each axis.
        CHECK_EQUAL("6 1000,0,0,1000 -1000,0,0,1000 0,1000,0,2000 0,-1000,0,2000 0,0,1000,4000 0,0,-1000,4000", Run("FrustumPlanes"));
    }

    TEST_FIXTURE(ScriptFrameFixture, ExtractPlanes_WritesOnlyIntoArraysThatHoldSix)
    {
        // The plane each array element is filled with beforehand, so a slot that was not written
        // can be recognised.
        const char* const untouched = "0,0,1000,7000";
        struct Case
        {
            int length;
            std::string expected;
        };
        // Length -1 stands for a null array. Length 5 is one short of six, and all five elements
        // stay as they were: the planes are not written in part.
        const Case cases[] = {
            {-1, "null"},
            {0, ""},
            {5, std::string(untouched) + " " + untouched + " " + untouched + " " + untouched + " " + untouched},
            // A longer array gets the six planes in front; the rest stays.
            {7, "1000,0,0,1000 -1000,0,0,1000 0,1000,0,1000 0,-1000,0,1000 0,0,1000,1000 0,0,-1000,1000 " + std::string(untouched)},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Run("ExtractInto", Int(test.length)));
    }

    TEST_FIXTURE(ScriptFrameFixture, PlanesAABB_EmptyOrNullPlanesPass_BoxesOutsideFail)
    {
        struct Case
        {
            float x;
            float size;
            int planes;
            const char* expected;
        };
        // Columns are the box's x, its size, the number of planes and the answer; -1 means a null
        // array. A box of size 1 reaches half a unit each way, so at 1.4 its near side is at 0.9
        // and it passes, while at 1.6 that side is at 1.1 and it fails.
        const Case cases[] = {
            {50.0f, 1.0f, 0, "True"},  {50.0f, 1.0f, -1, "True"}, {0.0f, 1.0f, 6, "True"},
            {1.4f, 1.0f, 6, "True"},   {1.6f, 1.0f, 6, "False"},  {-50.0f, 1.0f, 6, "False"},
            // Only the left plane: far to the right passes.
            {50.0f, 1.0f, 1, "True"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Run("PlanesAABB", Float(test.x), Float(test.size), Int(test.planes)));
    }

    TEST_FIXTURE(GraphicsSettingsBindingsFixture, ShaderModes_UnknownTypesMeanDeferredShading)
    {
        struct Case
        {
            int type;
            int mode;
            const char* modes;  // deferred, reflections, legacy, and type -1
        };
        // The cases build on each other, since the settings last for the whole test. Setting type
        // 7 to mode 2 changes the first column from 1 to 2 and leaves reflections and legacy
        // alone. The last column reads type -1 and so always equals the first.
        const Case cases[] = {
            {1, 0, "1 0 1 1"},
            {2, 2, "1 0 2 1"},
            {7, 2, "2 0 2 2"},
            // Stored without validation.
            {-3, 9, "9 0 2 9"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.modes, Run("ShaderModes", Int(test.type), Int(test.mode)));
        // Read natively as well: the 9 sent to type -3 really lies in the deferred shading record.
        CHECK_EQUAL(9, settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Mode);
    }

    TEST_FIXTURE(GraphicsSettingsBindingsFixture, CustomShader_StoredByInstance_DestroyedOrNullMeansNone)
    {
        Shader* shader = NewTestObject<Shader>(false);
        MonoObject* script = Scripting::ScriptingWrapperFor(shader);
        REQUIRE CHECK(script != nullptr);

        const std::string id = std::to_string(shader->GetInstanceID());
        // Type 1 changes the second value. The next run sends type 5, an unknown one, which
        // changes the first while the second stays. Sending null to type 0 then empties the first
        // again.
        CHECK_EQUAL("null " + id + " null", Run("CustomShader", Int(1), Obj(script)));
        CHECK_EQUAL(id + " " + id + " null", Run("CustomShader", Int(5), Obj(script)));
        CHECK_EQUAL("null " + id + " null", Run("CustomShader", Int(0), Obj(nullptr)));

        DestroySingleObject(shader);
        // The script object outlives its shader. Passing it in must clear the record that still
        // held the old ID.
        CHECK_EQUAL("null null null", Run("CustomShader", Int(1), Obj(script)));
        // A read from script would give null for a stale ID too, so the stored number itself is
        // checked.
        CHECK_EQUAL(0, settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Shader.GetInstanceID());
    }

    TEST_FIXTURE(ScriptFrameFixture, SortingLayers_OnlyTheDefaultLayer)
    {
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
        // Each layer is printed as unique ID, name and sorting value.
        CHECK_EQUAL("0:Default:0", Run("SortingLayers"));
    }

    TEST_FIXTURE(SortingLayerBindingsFixture, SortingLayers_InListOrderWithValuesAroundTheDefault)
    {
        CHECK_EQUAL("11:Back:-1 0:Default:0 22:Front:1", Run("SortingLayers"));

        struct NameCase
        {
            const char* name;
            const char* idAndValue;
        };
        // Names are matched with case, so "front" is not found. An unknown, empty or null name
        // gives ID 0 and value 0, the same answer as Default.
        const NameCase names[] = {{"Front", "22 1"}, {"Back", "11 -1"}, {"Default", "0 0"}, {"front", "0 0"}, {"", "0 0"}, {nullptr, "0 0"}};
        for (const NameCase& test : names)
            CHECK_EQUAL(test.idAndValue, Run("SortingLayerByName", Str(test.name)));

        struct IDCase
        {
            int id;
            const char* nameValueValid;
        };
        // An unknown ID also has value 0, so the last column is what tells it from Default. The -1
        // row shows that IDs and values are separate: -1 is Back's value but no layer's ID.
        const IDCase ids[] = {{22, "Front 1 True"}, {0, "Default 0 True"}, {11, "Back -1 True"}, {33, "<unknown layer> 0 False"},
                              {-1, "<unknown layer> 0 False"}};
        for (const IDCase& test : ids)
            CHECK_EQUAL(test.nameValueValid, Run("SortingLayerByID", Int(test.id)));
    }

    TEST_FIXTURE(WindZoneBindingsFixture, WindFields_ReadAndWrittenDirectly)
    {
        // The mode comes first, then five floats in thousandths: 20000 is 20 and 10 is 0.01.
        CHECK_EQUAL("0 20000 1000 1000 500 10", Run("Wind", Obj(script)));
        // One call sets the mode and writes 2.5 to all five floats, hence 2500 in every place of
        // the next answer.
        CHECK_EQUAL("ok", Run("SetWind", Obj(script), Int(1), Float(2.5f)));
        CHECK_EQUAL("1 2500 2500 2500 2500 2500", Run("Wind", Obj(script)));
        CHECK_EQUAL(WindZone::kSpherical, zone->m_Mode);
        CHECK_EQUAL(2.5f, zone->m_WindPulseFrequency);
    }

    TEST_FIXTURE(WindZoneBindingsFixture, SetRadius_EqualValueLeavesTheField_NaNIsStored)
    {
        // A negative zero equals the stored zero: the stored sign stays.
        zone->m_Radius = 0.0f;
        // Negative zero compares equal to zero, so only the sign bit can show whether the setter
        // wrote the field. It must still be positive.
        CHECK_EQUAL("ok", Run("SetRadius", Obj(script), Float(-0.0f)));
        CHECK(!std::signbit(zone->m_Radius));

        // NaN is unequal to every value, itself included, so a setter that skips equal values
        // still stores it. For the same reason the 3 that follows replaces it.
        CHECK_EQUAL("ok", Run("SetRadius", Obj(script), Float(std::numeric_limits<float>::quiet_NaN())));
        CHECK(std::isnan(zone->m_Radius));
        CHECK_EQUAL("ok", Run("SetRadius", Obj(script), Float(3.0f)));
        CHECK_EQUAL(3.0f, zone->m_Radius);
    }

    TEST_FIXTURE(WindZoneBindingsFixture, DestroyedZone_RaisesNullReference)
    {
        DestroyObjectHighLevel(zone);
        // The prefix is 31 characters long. Comparing just that much checks the exception type and
        // leaves the rest of the message open.
        CHECK_EQUAL("System.NullReferenceException: ", Run("Wind", Obj(script)).substr(0, 31));
        CHECK_EQUAL("System.NullReferenceException: ", Run("SetRadius", Obj(script), Float(1.0f)).substr(0, 31));
    }

    TEST_FIXTURE(ScriptFrameFixture, Gizmos_DrawNothingAndStoreNothing)
    {
        // The drawing calls only have to return without raising. In the state line that follows,
        // four values of 1000 are the white colour, and the four 1000s and two zeros after the bar
        // are elements of the identity matrix.
        CHECK_EQUAL("ok", Run("GizmoDrawing"));
        // White and the identity, whatever was set.
        CHECK_EQUAL("1000 1000 1000 1000 | 1000 1000 1000 1000 0 0", Run("GizmoState"));
    }
}
