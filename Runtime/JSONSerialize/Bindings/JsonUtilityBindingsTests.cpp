// JsonUtility from script: its checks and messages, and the texts it
// writes and reads.
#include "Platform/Foundation/testing/JSONRoundTripDoubles.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/JSONSerialize/Bindings/JsonUtilityBindings.h"
#include "Runtime/JSONSerialize/JSONScriptingObjectTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdio>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Runs one scenario through ProbeOf under the name JsonUtilityProbe and hands back its result
    // as text. An exception comes back as its type and message, so one kind of check covers both
    // outcomes.
    template<class... Adders>
    std::string Json(const char* scenario, Adders... adders)
    {
        return ProbeOf("JsonUtilityProbe", scenario, adders...);
    }

    // The base fixture is built before this constructor runs and torn down after this destructor,
    // so it is there while the bindings are exported and while the cache builder is registered and
    // unregistered.
    struct JsonUtilityFixture : scriptframetest::ScriptFrameFixture
    {
        JsonUtilityFixture()
        {
            ExportJsonUtilityBindings();
            RegisterJSONSerializationCacheBuilder();
        }
        ~JsonUtilityFixture() override { UnregisterJSONSerializationCacheBuilder(); }
    };
}

SUITE(JsonUtilityBindingsTests)
{
    TEST_FIXTURE(JsonUtilityFixture, ToJson_WritesScriptObjectsButRefusesEngineTypes)
    {
        // A null object is no error. The expected texts carry square brackets around the object's
        // JSON, and null leaves nothing between them.
        CHECK_EQUAL("[]", Json("ToJsonOf", Obj(nullptr), Bool(false)));
        Norvo::GameObject& holder = Make("holder");
        MonoObject* gameObject = Scripting::ScriptingWrapperFor(&holder);
        CHECK_EQUAL("System.ArgumentException: JsonUtility.ToJson does not support engine types.",
                    Json("ToJsonOf", Obj(gameObject), Bool(false)));
        // A behaviour is the game's own object: written like any other.
        MonoBehaviour& behaviour = AddScript(holder, "JsonBehaviour");
        CHECK_EQUAL("[{\"count\":3}]", Json("ToJsonOf", Obj(Scripting::ScriptingWrapperFor(&behaviour)), Bool(false)));
        // The last argument asks for the pretty layout: same member and value, with line breaks
        // and four spaces of indent.
        CHECK_EQUAL("[{\n    \"count\": 3\n}]",
                    Json("ToJsonOf", Obj(Scripting::ScriptingWrapperFor(&behaviour)), Bool(true)));
    }

    TEST_FIXTURE(JsonUtilityFixture, FromJson_ChecksItsArgumentsInOrder)
    {
        struct Case
        {
            const char* json;
            const char* type;
            const char* expected;
        };
        // After the two empty texts the rows go through a missing type, types that cannot be
        // created and a root that is no object. The last row succeeds, and stringField keeps the
        // Hello of a new instance because the text does not name it.
        const Case cases[] = {
            // Empty text is answered before the type is looked at.
            {"", nullptr, "null"},
            {nullptr, "JsonBasic", "null"},
            {"{}", nullptr, "System.ArgumentNullException: Value cannot be null.\nParameter name: type"},
            {"{}", "JsonAbstract", "System.ArgumentException: Cannot deserialize JSON to new instances of type 'JsonAbstract.'"},
            {"{}", "JsonBehaviour", "System.ArgumentException: Cannot deserialize JSON to new instances of type 'JsonBehaviour.'"},
            {"[1]", "JsonBasic", "System.ArgumentException: JSON must represent an object type."},
            {"{\"intField\":9}", "JsonBasic", "JsonBasic {\"intField\":9,\"stringField\":\"Hello\"}"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Json("FromJsonOf", Str(c.json), Str(c.type)));
        CHECK_EQUAL("12 Hello", Json("GenericRoundTrip"));
    }

    // A saved balance or time stamp must not creep at each save and load.
    TEST_FIXTURE(JsonUtilityFixture, Doubles_ReadBackToTheSameBits)
    {
        for (double value : kJSONRoundTripDoubles)
        {
            // Sixteen digits and the terminating null. The bits travel as hexadecimal text, so
            // handing the value over involves no decimal rounding.
            char bits[17];
            std::snprintf(bits, sizeof(bits), "%016llX", (unsigned long long)JSONDoubleBits(value));
            const std::string seen = Json("DoubleRoundTrip", Str(bits));
            // The answer's first word holds the bits read back; without a space, find gives npos
            // and the whole text is compared.
            CHECK_EQUAL(bits, seen.substr(0, seen.find(' ')));
        }
    }

    TEST_FIXTURE(JsonUtilityFixture, FromJsonOverwrite_FillsTheTargetOrExplainsWhyNot)
    {
        // With both arguments null there is no exception, so the text is looked at before the
        // target.
        CHECK_EQUAL("unchanged", Json("OverwriteOf", Str(nullptr), Obj(nullptr)));
        CHECK_EQUAL("System.ArgumentNullException: Value cannot be null.\nParameter name: objectToOverwrite",
                    Json("OverwriteOf", Str("{}"), Obj(nullptr)));
        Norvo::GameObject& holder = Make("holder");
        CHECK_EQUAL("System.ArgumentException: Engine types cannot be overwritten from JSON outside of the Editor.",
                    Json("OverwriteOf", Str("{}"), Obj(Scripting::ScriptingWrapperFor(&holder))));
        CHECK_EQUAL("System.ArgumentException: JSON must represent an object type.", Json("OverwriteBasic", Str("[1]")));
        // The text names stringField alone, so intField keeps the 5 it had: overwriting does not
        // reset the object first.
        CHECK_EQUAL("{\"intField\":5,\"stringField\":\"new\"}", Json("OverwriteBasic", Str("{\"stringField\":\"new\"}")));
        // A behaviour, refused as a new instance, can be overwritten.
        MonoBehaviour& behaviour = AddScript(holder, "JsonBehaviour");
        CHECK_EQUAL("{\"count\":8}", Json("OverwriteOf", Str("{\"count\":8}"), Obj(Scripting::ScriptingWrapperFor(&behaviour))));
    }
}
