/*
 * Checks that setting a program's text also renames it, including text with no slash and text that
 * ends in one.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Shaders/ShaderSupportScripts.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

SUITE(ShaderSupportScriptsTests)
{
    TEST_FIXTURE(TestFixtureBase, SetCGProgram_NamesTheProgramAfterItsLastPathComponent)
    {
        CGProgram* program = NewTestObject<CGProgram>(true);
        CHECK_EQUAL("", program->GetCGProgram().c_str());
        CHECK_EQUAL("", program->GetScriptClassName().c_str());
        const struct
        {
            const char* text;
            const char* name;
        } cases[] = {{"a/b/c", "c"}, {"abc", "abc"}, {"a/b/", ""}};
        // One object serves every row, so each call must replace the earlier strings: "a/b/" has
        // to clear the name "abc".
        for (const auto& test : cases)
        {
            program->SetCGProgram(test.text);
            CHECK_EQUAL(test.text, program->GetCGProgram().c_str());
            CHECK_EQUAL(test.name, program->GetScriptClassName().c_str());
        }
    }
}
