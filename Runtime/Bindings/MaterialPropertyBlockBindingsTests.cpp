/*
 * Runs the script-side property block through named probe scenarios in a managed class and
 * compares the text each one returns with an expected string. Name indices and wrapped objects go
 * in as arguments, and sheet addresses come back as decimal text. The two release tests take a
 * reference of their own on the sheet, so that they can still read its count after script has let
 * go.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    template<class... Adders>
    std::string PropertyBlockProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("RendererBindingProbe", scenario, adders...);
    }

    int PropertyBlockNameID(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name.index;
    }

    // Text that doesn't begin with a number, such as an exception message, parses as 0 and gives
    // null, which the callers' REQUIRE then catches.
    ShaderPropertySheet* PropertyBlockSheetAt(const std::string& address)
    {
        return reinterpret_cast<ShaderPropertySheet*>(std::strtoll(address.c_str(), nullptr, 10));
    }
}

SUITE(MaterialPropertyBlockBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        // Declared and resolved calls are counted separately, so a changed number of calls needs
        // both figures updated. The string comparison puts the names of unresolved calls in the
        // failure output.
        CHECK_EQUAL(13, bindingstest::CountInternalCalls("NorvoEngine", "MaterialPropertyBlock", &unresolved, &resolved));
        CHECK_EQUAL(13, resolved);
        CHECK_EQUAL("", unresolved);
    }

    TEST_FIXTURE(ScriptFrameFixture, IsEmpty_UntilAPropertyIsSet_AgainAfterClear)
    {
        CHECK_EQUAL("True False True 0", PropertyBlockProbe("BlockEmpty", Int(PropertyBlockNameID("_BlockEmpty"))));
    }

    TEST_FIXTURE(ScriptFrameFixture, Getters_ReadTheirOwnTypeOnly_MissingGiveDefaults)
    {
        const int a = PropertyBlockNameID("_BlockA");
        const int b = PropertyBlockNameID("_BlockB");
        // The float of a vector's name is 0; a missing matrix is the identity.
        CHECK_EQUAL("0 8000 1000,2000,3000,4000 0,0,0,0 10001000100010000 5000", PropertyBlockProbe("BlockValues", Int(a), Int(b)));
    }

    TEST_FIXTURE(ScriptFrameFixture, SetColor_ReadsBackAsAVector)
    {
        // The test player renders in gamma space: stored as given.
        CHECK_EQUAL("250,500,1000,500", PropertyBlockProbe("BlockColor", Int(PropertyBlockNameID("_BlockColor"))));
    }

    TEST_FIXTURE(ScriptFrameFixture, Textures_NullRefusedBeforeTheBlock_DestroyedReadsNull)
    {
        // A device gives the texture its ID; uploads would map it.
        GfxDeviceRecording device;
        // Declared after the device, so it is destroyed first and the device outlives the scope
        // that uses it.
        ScopedGfxDeviceForTests scope(&device, &device);
        Texture2D* texture = NewTestObject<Texture2D>(false);
        REQUIRE CHECK(texture->GetTextureID().m_ID != 0);
        // No upload happens here, so the map entry is made by hand.
        Texture::AddTextureToIDMap(texture->GetTextureID(), texture);
        MonoObject* script = Scripting::ScriptingWrapperFor(texture);
        const int name = PropertyBlockNameID("_BlockTexture");

        struct Case
        {
            int how;
            const char* expected;
        };
        // Order matters: step 3 stores the texture that step 4 reads back.
        const Case cases[] = {
            {0, "System.ArgumentException: texture is null"},
            {1, "System.ArgumentException: texture is null"},
            {2, "System.NullReferenceException: GetRef"},
            {3, "set False"},
            {4, "True"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, PropertyBlockProbe("BlockTexture", Int(test.how), Int(name), Obj(script)));

        // The script wrapper outlives the native texture. From here the same object reads back as
        // null and is refused by the setter just like a real null.
        DestroySingleObject(texture);
        CHECK_EQUAL("null", PropertyBlockProbe("BlockTexture", Int(4), Int(name), Obj(script)));
        CHECK_EQUAL("System.ArgumentException: texture is null", PropertyBlockProbe("BlockTexture", Int(3), Int(name), Obj(script)));
    }

    TEST_FIXTURE(ScriptFrameFixture, BlockWithoutSheet_RaisesGetRef_DestroyDoesNothing)
    {
        CHECK_EQUAL("System.NullReferenceException: GetRef", PropertyBlockProbe("UnsetBlock", Int(0)));
        CHECK_EQUAL("System.NullReferenceException: GetRef", PropertyBlockProbe("UnsetBlock", Int(1)));
    }

    TEST_FIXTURE(ScriptFrameFixture, DestroyBlock_TwiceReleasesOnce)
    {
        ShaderPropertySheet* sheet = PropertyBlockSheetAt(PropertyBlockProbe("HeldBlockPointer"));
        REQUIRE CHECK(sheet != nullptr);
        // With the block's own reference the count is now 2. Two destroys must take away only one,
        // leaving 1; a second release would drop the sheet while the test still uses it.
        sheet->AddRef();
        CHECK_EQUAL("0", PropertyBlockProbe("DestroyHeldBlockTwice"));
        CHECK_EQUAL(1, sheet->GetRefCount());
        sheet->Release();
    }

    TEST_FIXTURE(ScriptFrameFixture, DestroyBlock_FromTheFinalizerReleasesOnce)
    {
        ShaderPropertySheet* sheet = PropertyBlockSheetAt(PropertyBlockProbe("LooseBlockPointer"));
        REQUIRE CHECK(sheet != nullptr);
        sheet->AddRef();
        // The finalizer has to have run by the time this returns, or the count below would still
        // be 2.
        CHECK_EQUAL("collected", PropertyBlockProbe("Collect"));
        CHECK_EQUAL(1, sheet->GetRefCount());
        sheet->Release();
    }
}
