#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

using namespace scriptmanagertest;

SUITE(TextAssetTests)
{
    TEST_FIXTURE(TestFixtureBase, SetScript_KeepsTheLowBytesOfTextThatIsNotUTF8WhileTheManagerRuns)
    {
        struct Case
        {
            const char* text;
            bool skipCheck;
            bool withManager;
            const char* stored;
        };
        const Case cases[] = {
            {"abc\xC3\x28", false, true, "abc("},
            {"abc\xC3\x28\x7F", false, true, "abc("},
            {"h\xC3\xA9llo\x7F", false, true, "h\xC3\xA9llo\x7F"},
            {"abc\xC3\x28", true, true, "abc\xC3\x28"},
            {"abc\xC3\x28", false, false, "abc\xC3\x28"},
        };
        for (const Case& test : cases)
        {
            TextAsset* asset = NewTestObject<TextAsset>(true);
            if (test.withManager)
            {
                ManagerScope scope({});
                CHECK(asset->SetScript(NorvoStr(test.text), test.skipCheck));
            }
            else
                CHECK(asset->SetScript(NorvoStr(test.text), test.skipCheck));
            CHECK_EQUAL(test.stored, asset->GetScript().c_str());
        }
    }

    TEST_FIXTURE(TestFixtureBase, StoredForm_TheTextThenThePathName)
    {
        TextAsset* asset = NewTestObject<TextAsset>(true);
        asset->SetName("N");
        asset->SetScript(NorvoStr("hey"), true);
        asset->SetPathName(NorvoStr("p/q"));
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(*asset, &data, kNoTransferInstructionFlags);
        const std::vector<uint8_t> expected = {1, 0, 0, 0, 'N', 0, 0, 0, 3, 0, 0, 0, 'h', 'e', 'y', 0, 3, 0, 0, 0, 'p', '/', 'q', 0};
        CHECK(std::vector<uint8_t>(data.begin(), data.end()) == expected);

        TextAsset* copy = NewTestObject<TextAsset>(true);
        ReadObjectFromVector(copy, data, kNoTransferInstructionFlags);
        CHECK_EQUAL("hey", copy->GetScript().c_str());
        CHECK_EQUAL("p/q", copy->GetPathName().c_str());
        CHECK_EQUAL("N", copy->GetName());
        CHECK(&copy->GetScriptClassName() == &asset->GetScriptClassName());
        CHECK(copy->GetScriptClassName().empty());
    }
}
