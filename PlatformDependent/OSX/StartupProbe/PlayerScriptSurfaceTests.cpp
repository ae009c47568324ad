#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// The calls a game's scripts are written with, made as its scripts make
// them after the player's own start-up.
namespace PlayerScriptSurfaceTestsDetail
{
    using namespace startupprobe;

    struct SurfaceFixture
    {
        SurfaceFixture() : scripts(LoadProbeAssembly("serviceScripts")) {}

        std::string Call(const char* method) { return CallStatic(scripts, "ServiceProbe", "Surface", method); }

        MonoImage* scripts;
    };
}

SUITE(PlayerScriptSurfaceTests)
{
    using namespace PlayerScriptSurfaceTestsDetail;

    // A destroyed object and its components equal null and read as false,
    // while the script object itself is still there; a live object equals
    // the one a search finds.
    TEST_FIXTURE(SurfaceFixture, DestroyedObjects_EqualNullAndReadAsFalse)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("alive:True,True,True,True gone:True,True,False,True,True,True null:True,True,True",
                    Call("DestroyedObjectsEqualNull"));
    }

    // The generic searches find what the type-argument forms find: in
    // children (inactive ones on request), in parents, by interface, among
    // all objects; a generic clone and add give the typed component.
    TEST_FIXTURE(SurfaceFixture, GenericComponentCalls_FindWhatTheirTypesName)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("get:True,True children:Child,Child,Child,Hidden list:2 parent:Root,Hidden,Child interface:True "
                    "components:2,1 find:1,True clone:Root(Clone),True after:True",
                    Call("GenericComponentCalls"));
    }

    // A message with one value, or with only its name, reaches the handler
    // as the three-argument form does.
    TEST_FIXTURE(SurfaceFixture, ShortMessageForms_ReachTheirHandlers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("health:5 heard:Target:ping Below:ping Below:ping Target:ping tag:Untagged,True",
                    Call("ShortMessageForms"));
    }
}
