/*
 * Drives the bindings for lights, reflection probes, light probes and lightmap settings through
 * scenarios of a managed probe class, and compares the text they return. The fixture builds a
 * light and a reflection probe and puts its own lightmap settings in the manager context, then
 * puts the old ones back. Floats are mostly reported in thousandths, so 7500 stands for 7.5.
 * Several tests hold an extra reference on the light's shared record, which turns an unwanted copy
 * into a changed pointer or count that can be checked.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Fixes the probe class; the arguments after the scenario reach it in the order written.
    template<class... Adders>
    std::string LightProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("LightBindingProbe", scenario, adders...);
    }

    // A point light on an active game object, a reflection probe and a
    // light probe group beside it, and lightmap settings of the test's own.
    struct LightBindingsFixture : ScriptFrameFixture
    {
        // The saved values are read in the initializer list, before the body replaces the settings
        // they come from.
        LightBindingsFixture()
            : savedLightmaps(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)),
              savedPixelLights(GetQualitySettings().GetCurrent().pixelLightCount)
        {
            lightmaps = NewTestObject<LightmapSettings>(true);
            // From here on script calls reach the test's settings, so lightmap tests can overwrite
            // the list without touching the real one.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
            std::string error;
            light = static_cast<Light*>(AddComponent(Make("Lit"), Light::kClassID, nullptr, &error));
            // Set outright, because the GetLights test filters by type and must not depend on the
            // default.
            light->SetType(kLightPoint);
            probe = static_cast<ReflectionProbe*>(AddComponent(Make("Probe"), ReflectionProbe::kClassID, nullptr, &error));
            lightScript = Scripting::ScriptingWrapperFor(light);
            probeScript = Scripting::ScriptingWrapperFor(probe);
        }

        ~LightBindingsFixture() override
        {
            GetQualitySettings().SetPixelLightCount(savedPixelLights);
            // This destructor runs before the base fixture's, so the context already points at the
            // old settings again when the base part is torn down.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, savedLightmaps);
        }

        // One the test destroys itself is left out of the tear-down.
        Texture2D* NewNamedTexture(const char* name, bool destroyAtTearDown = true)
        {
            // Pass false when the test destroys the texture in its body; the tear-down would
            // otherwise try to destroy it a second time.
            Texture2D* texture = NewTestObject<Texture2D>(destroyAtTearDown);
            texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
            texture->SetName(name);
            return texture;
        }

        Object* savedLightmaps;
        int savedPixelLights;
        LightmapSettings* lightmaps;
        Light* light;
        ReflectionProbe* probe;
        MonoObject* lightScript;
        MonoObject* probeScript;
    };
}

SUITE(LightBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Census_EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int calls;
        };
        // The calls expected per class. The 47 for Light equals the static assertion beside the
        // Light table, so both change together.
        const Case cases[] = {{"Light", 47}, {"ReflectionProbe", 45}, {"LightProbes", 6}, {"LightmapSettings", 9}, {"LightProbeGroup", 2}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(LightBindingsFixture, Setters_ClampAsTheLightDoes)
    {
        struct Case
        {
            const char* property;
            float value;
            const char* seen;
        };
        // Intensity is cut to the range 0 to 8, the spot angle to 1 to 179, and range and cookie
        // size stop at 0, also for NaN in the case of range. The shadow bias of 20 comes back
        // whole: its setter writes the field without a check.
        const Case cases[] = {
            {"intensity", 9.0f, "8000"},   {"intensity", -1.0f, "0"},  {"range", -5.0f, "0"},
            {"range", NAN, "0"},           {"range", 7.5f, "7500"},    {"spotAngle", 200.0f, "179000"},
            {"spotAngle", 0.5f, "1000"},   {"cookieSize", -2.0f, "0"}, {"shadowBias", 20.0f, "20000"},
            {"shadowNearPlane", 0.0f, "0"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, LightProbe("SetLightFloat", Obj(lightScript), Str(test.property), Float(test.value)));
        // The bias of 20 survives its own setter, then falls to 10 when the spot angle is set,
        // because that setter checks the record's consistency as a whole.
        CHECK_EQUAL("20000 10000", LightProbe("BiasThenSpot", Obj(lightScript)));
    }

    // The value is refused before the light is looked at.
    TEST_FIXTURE(LightBindingsFixture, ShadowsAndRenderMode_RefuseOutOfRangeEvenForADestroyedLight)
    {
        // 2 is the highest value accepted, and the native checks below confirm that both writes
        // arrived.
        CHECK_EQUAL("set | set", LightProbe("Checked", Obj(lightScript), Int(2)));
        CHECK_EQUAL(2, light->GetShadowType());
        CHECK_EQUAL(2, light->GetLightData().m_RenderMode);
        // The script wrapper stays usable as an argument after this, but no longer leads to a live
        // light.
        DestroyObjectHighLevel(light);
        // One value on either side of the range. The argument error on a dead light proves that
        // the value is checked first.
        for (int value : {3, -1})
            CHECK_EQUAL("System.ArgumentException: Invalid value for shadows | System.ArgumentException: Invalid value for renderMode",
                        LightProbe("Checked", Obj(lightScript), Int(value)));
        // With a valid value the check passes, and the dead light is what raises.
        CHECK_EQUAL("System.NullReferenceException:  | System.NullReferenceException: ", LightProbe("Checked", Obj(lightScript), Int(1)));
        // The softness getters ignore the light, so even a destroyed one gives their fixed 4.0 and
        // 1.0.
        CHECK_EQUAL("4000 1000", LightProbe("Fixed", Obj(lightScript)));
    }

    // The bounce intensity belongs to the light: a shared record stays shared.
    TEST_FIXTURE(LightBindingsFixture, BounceIntensity_LeavesASharedRecordShared)
    {
        const SharedLightData* held = &light->GetLightData();
        // Brings the count to two, so that the light sees its record as shared and would copy it
        // before a write.
        const_cast<SharedLightData*>(held)->AddRef();
        CHECK_EQUAL("2500", LightProbe("Bounce", Obj(lightScript), Float(2.5f)));
        // Same pointer and still two references: the write did not go near the record.
        CHECK(&light->GetLightData() == held);
        CHECK_EQUAL(2, held->GetRefCount());
        // The counterpart: shadow strength lives in the record, so this write moves the light to a
        // copy of its own.
        LightProbe("SetLightFloat", Obj(lightScript), Str("shadowStrength"), Float(0.5f));
        CHECK(&light->GetLightData() != held);
        // The light let go of the old record, which leaves just the test's reference.
        CHECK_EQUAL(1, held->GetRefCount());
        // Gives back the last reference; the old record must not be used after this.
        const_cast<SharedLightData*>(held)->Release();
    }

    TEST_FIXTURE(LightBindingsFixture, GetLights_WrapsTheLayerAndFiltersByType)
    {
        // Bit 1 alone, so the light shows up for layer 1 and for no other layer below 32.
        light->GetWritableLightData().m_CullingMask = 1u << 1;
        // 33 wraps to 1, since 33 - 32 = 1, and finds the light just as layer 1 does in the next
        // check.
        CHECK_EQUAL("Light 1", LightProbe("Lights", Int(int(kLightPoint)), Int(33)));
        CHECK_EQUAL("Light 1", LightProbe("Lights", Int(int(kLightPoint)), Int(1)));
        CHECK_EQUAL("Light 0", LightProbe("Lights", Int(int(kLightPoint)), Int(0)));
        // The layer matches here, so the type alone keeps the light out.
        CHECK_EQUAL("Light 0", LightProbe("Lights", Int(int(kLightArea)), Int(1)));
    }

    TEST_FIXTURE(LightBindingsFixture, PixelLightCount_IsStoredUnclamped)
    {
        // A negative count is stored as given. The fixture's destructor puts the earlier value
        // back.
        CHECK_EQUAL("-3", LightProbe("PixelLights", Int(-3)));
        CHECK_EQUAL(-3, GetQualitySettings().GetCurrent().pixelLightCount);
    }

    // An event outside the light's four lists is an error that touches none.
    TEST_FIXTURE(LightBindingsFixture, CommandBufferEvents_OutsideTheLightsListsChangeNothing)
    {
        RenderingCommandBuffer* buffer = new RenderingCommandBuffer();
        light->AddCommandBuffer(kRenderLightEventAfterShadowMap, buffer);
        // The light holds its own reference since the add, so the one from new is given up at once
        // and the buffer lives as long as a record lists it.
        buffer->Release();
        const SharedLightData* held = &light->GetLightData();
        // Makes the record shared, so that a refused call which unshared it all the same would be
        // caught by the pointer check below.
        const_cast<SharedLightData*>(held)->AddRef();
        // 4 is the first value past the end and -1 the first before the start.
        for (int event : {4, -1})
        {
            ExpectLogMessageTriggeredByTest(
                LogType_Error, ("Light.RemoveCommandBuffers: invalid light event " + std::to_string(event) + " (must be 0 to 3)").c_str());
            // The scenario returns the buffers left on the light: one, as nothing was removed.
            CHECK_EQUAL("1", LightProbe("RemoveBuffers", Obj(lightScript), Int(event)));
        }
        CHECK(&light->GetLightData() == held);
        // A valid event does write, so the light gets its own copy of the record and empties the
        // list there.
        CHECK_EQUAL("0", LightProbe("RemoveBuffers", Obj(lightScript), Int(int(kRenderLightEventAfterShadowMap))));
        // The record held by the test keeps its buffer, which shows that the removal worked on the
        // copy and not in place.
        CHECK_EQUAL(1, held->m_Events.GetCommandBufferCount());
        const_cast<SharedLightData*>(held)->Release();
    }

    TEST_FIXTURE(LightBindingsFixture, CommandBuffer_AddGetRemove_FromScript)
    {
        const int event = int(kRenderLightEventAfterShadowMap);
        // The script adds a buffer, finds one on the event under its name, gets a new script
        // object for it, and ends with nothing left. The native count below confirms the end
        // state.
        CHECK_EQUAL("1 lit-" + std::to_string(event) + " new-object 0 0", LightProbe("CommandBufferRoundTrip", Obj(lightScript), Int(event)));
        CHECK_EQUAL(0, light->GetLightData().m_Events.GetCommandBufferCount());
    }

    TEST_FIXTURE(LightBindingsFixture, ReflectionProbe_FieldsAreStoredUnchecked_BoundsArePositive)
    {
        // Moves the probe away from the origin so that its position shows up in the bounds the
        // scenario reports.
        probe->GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
        CHECK_EQUAL("-7 -7 11000 2000 1000 3000", LightProbe("ProbeFields", Obj(probeScript), Int(-7)));
        // -7 reaches the native probe as it is: unlike a light's shadows and render mode, the
        // probe's type has no range check.
        CHECK_EQUAL(-7, probe->GetType());
    }

    TEST_FIXTURE(LightBindingsFixture, ReflectionProbe_BakedTextureAndTextureByMode)
    {
        Texture2D* texture = NewNamedTexture("Baked");
        MonoObject* textureScript = Scripting::ScriptingWrapperFor(texture);
        // Reading the property back yields the very script object that was set.
        CHECK_EQUAL("same", LightProbe("BakedTexture", Obj(probeScript), Obj(textureScript)));
        CHECK_EQUAL(texture->GetInstanceID(), probe->GetBakedTexture().GetInstanceID());
        CHECK_EQUAL("null", LightProbe("BakedTexture", Obj(probeScript), Obj(nullptr)));
        // Setting null clears the reference, seen natively as instance ID 0.
        CHECK_EQUAL(0, probe->GetBakedTexture().GetInstanceID());
        // An unknown mode is logged and gives null; no exception is raised.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown probe mode: 5");
        CHECK_EQUAL("null", LightProbe("ProbeTexture", Obj(probeScript), Int(5)));
    }

    // Without a live target there is nothing to draw into.
    TEST_FIXTURE(LightBindingsFixture, BlendCubemap_WithoutALiveTargetIsFalse)
    {
        MonoObject* textureScript = Scripting::ScriptingWrapperFor(NewNamedTexture("Source"));
        CHECK_EQUAL("False", LightProbe("Blend", Obj(textureScript), Obj(textureScript), Float(0.5f), Obj(nullptr)));
        // Left out of the tear-down because the test destroys it below, to get a script object
        // whose native texture is gone.
        Texture2D* dead = NewNamedTexture("Dead", false);
        MonoObject* deadScript = Scripting::ScriptingWrapperFor(dead);
        DestroySingleObject(dead);
        // A destroyed target is treated like the null one above: the answer is False, with no
        // exception. The blend factor of 1.5 is out of the usual range and changes nothing about
        // that.
        CHECK_EQUAL("False", LightProbe("Blend", Obj(textureScript), Obj(nullptr), Float(1.5f), Obj(deadScript)));
    }

    TEST_FIXTURE(LightBindingsFixture, LightmapsMode_AcceptsZeroToTwo)
    {
        struct Case
        {
            int value;
            const char* seen;
        };
        // The rows depend on their order. The number ending a refused row is the mode still in
        // force, which is the 2 set by the second row.
        const Case cases[] = {{0, "set 0"}, {2, "set 2"}, {3, "System.ArgumentException: Invalid value for lightmaps mode 2"},
                              {-1, "System.ArgumentException: Invalid value for lightmaps mode 2"}, {1, "set 1"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, LightProbe("LightmapsMode", Int(test.value)));
    }

    TEST_FIXTURE(LightBindingsFixture, Lightmaps_NullElementKeepsTheOldList_DeadTexturesBecomeNone)
    {
        Texture2D* far = NewNamedTexture("Far");
        // Destroyed halfway through the test, so the tear-down must not do it again.
        Texture2D* dir = NewNamedTexture("Dir", false);
        MonoObject* farScript = Scripting::ScriptingWrapperFor(far);
        MonoObject* dirScript = Scripting::ScriptingWrapperFor(dir);
        // The first number is the length of the list and the second the index of a null element,
        // where -1 means there is none.
        CHECK_EQUAL("set 2 Far/Dir Far/- True", LightProbe("SetLightmaps", Int(2), Int(-1), Obj(farScript), Obj(dirScript)));
        // Element 2 of 4 is null, so the whole list is refused and the two entries from the call
        // before are still there.
        CHECK_EQUAL("System.NullReferenceException: Element 2 is null 2 Far/Dir Far/- True",
                    LightProbe("SetLightmaps", Int(4), Int(2), Obj(farScript), Obj(dirScript)));
        // From here dirScript refers to a destroyed texture, which the next call stores as no
        // texture at all.
        DestroySingleObject(dir);
        CHECK_EQUAL("set 1 Far/- True", LightProbe("SetLightmaps", Int(1), Int(-1), Obj(farScript), Obj(dirScript)));
        // Stops the test if the list is empty, as the next line reads element 0.
        REQUIRE CHECK_EQUAL(1u, lightmaps->GetLightmaps().size());
        CHECK_EQUAL(0, lightmaps->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID());
        // A length of -1 empties the list without raising.
        CHECK_EQUAL("set 0 True", LightProbe("SetLightmaps", Int(-1), Int(-1), Obj(farScript), Obj(nullptr)));
    }

    TEST_FIXTURE(LightBindingsFixture, BakedProbes_LengthMustMatchTheProbeCount)
    {
        LightProbes* probes = NewTestObject<LightProbes>(true);
        MonoObject* probesScript = Scripting::ScriptingWrapperFor(probes);
        // A new set holds no probes, so -1 is accepted here; with five probes the same argument is
        // refused below.
        CHECK_EQUAL("set 0 0 0", LightProbe("BakedProbes", Obj(probesScript), Int(-1)));
        LightProbes::LightProbeData data;
        // Only positions are filled in, as their number is what sets the probe count to 5.
        for (int i = 0; i < 5; ++i)
            data.m_Positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
        probes->SetLightProbeData(data);
        const char* const refused = "System.ArgumentException: Coefficients array must have the same amount of elements as the probe count.";
        CHECK_EQUAL(std::string(refused) + " 5 5 5", LightProbe("BakedProbes", Obj(probesScript), Int(-1)));
        // One short of the probe count is refused too, and the three counts that follow stay at 5.
        CHECK_EQUAL(std::string(refused) + " 5 5 5", LightProbe("BakedProbes", Obj(probesScript), Int(4)));
        CHECK_EQUAL("set 5 5 5", LightProbe("BakedProbes", Obj(probesScript), Int(5)));
    }

    TEST_FIXTURE(LightBindingsFixture, WithoutAProbeSet_InterpolationLeavesTheResult_GroupsHaveNoPositions)
    {
        // With no probe set to interpolate from, the result keeps the value it had before the
        // call.
        CHECK_EQUAL("5000", LightProbe("Interpolated"));
        std::string error;
        // Created by class name and not by class ID, so the test stops if the name yields no
        // component.
        Norvo::Component* group = AddComponent(Make("Group"), "LightProbeGroup", &error);
        REQUIRE CHECK(group != nullptr);
        // A new group has no positions, and the script gets an empty result instead of an error.
        CHECK_EQUAL("0", LightProbe("GroupPositions", Obj(Scripting::ScriptingWrapperFor(group))));
    }
}
