#include "Runtime/Misc/ScriptingStringToProperty.h"

#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

namespace
{
    // The script runtime up, for managed strings.
    struct PropertyNameFixture
    {
        PropertyNameFixture() { scriptingtest::StartTestRuntime(); }
    };

    // The index the UTF-8 text registers under.
    int PropertyOfText(const std::string& utf8) { return Prismal::GetFastPropertyIndexByName(utf8.c_str()); }

    int PropertyOfScriptString(const std::string& utf8) { return ScriptingStringToProperty(ICallString(scripting_string_new(utf8.c_str()))); }
}

SUITE(ScriptingStringToPropertyTests)
{
    TEST_FIXTURE(PropertyNameFixture, Names_OfEveryLength_GiveTheirTextsProperty)
    {
        // 255 units fit the stack buffer with its terminator; 256 and more,
        // and any non-ASCII unit, go through the runtime's conversion.
        const std::string names[] = {
            "_MainTex", std::string(255, 'a'), std::string(256, 'b'), std::string(1000, 'c') + "_end", "_Gr\xC3\xB6\xC3\x9F" "e",
            std::string(254, 'd') + "\xC3\xA9", "",
        };
        for (const std::string& name : names)
        {
            const int expected = PropertyOfText(name);
            CHECK_EQUAL(expected, PropertyOfScriptString(name));
            // The same text twice is the same property.
            CHECK_EQUAL(expected, PropertyOfScriptString(name));
        }
        CHECK(PropertyOfText(std::string(255, 'a')) != PropertyOfText(std::string(256, 'b')));
    }

    TEST_FIXTURE(PropertyNameFixture, Null_IsNoProperty)
    {
        CHECK_EQUAL(-1, ScriptingStringToProperty(ICallString(nullptr)));
    }
}
