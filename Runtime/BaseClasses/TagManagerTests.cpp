/*
 * Looks tags up by name and by number on the one global tag manager, and checks what it answers
 * for names, tag IDs and layer numbers it does not have. Tests that need the default tags register
 * them through the fixture; the others use the manager as they find it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    // UnitTest++ builds the fixture anew for each test that names it, so the defaults are
    // registered again on the same manager and the tests must hold after repeated registration.
    struct TagsFixture
    {
        TagsFixture() { GetTagManager().RegisterDefaultTagsAndLayerMasks(); }
    };
}

SUITE(TagManagerTests)
{
    TEST(StringToTag_TagToString_WithEmptyString_IsIdentityOperation)
    {
        TagManager& tags = GetTagManager();
        CHECK_EQUAL("", tags.TagToString(uint32_t(tags.StringToTag(""))).c_str());
    }

    TEST_FIXTURE(TagsFixture, StringToTag_TagToString_WithDefaultTag_IsIdentityOperation)
    {
        TagManager& tags = GetTagManager();
        CHECK_EQUAL("Untagged", tags.TagToString(uint32_t(tags.StringToTag("Untagged"))).c_str());
        // An unknown name is -1, all bits set as a tag ID, which names nothing.
        CHECK_EQUAL(-1, tags.StringToTag("NoSuchTag"));
        CHECK_EQUAL("", tags.TagToString(uint32_t(tags.StringToTag("NoSuchTag"))).c_str());
    }

    TEST(LayerToString_WithOutOfBoundsLayer_ReturnsEmptyString)
    {
        TagManager& tags = GetTagManager();
        // The bound is 32: the last layer answers without a message (any
        // message would fail the test), the next one fails.
        tags.LayerToString(31);
        // The last value is 4294967295. Read as a signed number it would be -1 and pass a test for
        // less than 32, so it holds the bound check to unsigned comparison.
        const uint32_t outside[] = {32, 64, uint32_t(-1)};
        for (uint32_t layer : outside)
        {
            // Announced inside the loop because each lookup logs its own error.
            ExpectLogMessageTriggeredByTest(LogType_Error, "Layer index out of bounds");
            CHECK_EQUAL("", tags.LayerToString(layer).c_str());
        }
    }

    TEST_FIXTURE(TagsFixture, GetTags_DefaultCall_ReturnsDefaultTagList)
    {
        const TagManager::TagMap tags = GetTagManager().GetTags();
        // The position is the tag ID. The null at 4 marks an ID that must stay unused, so eight
        // positions hold seven tags.
        const char* const expected[] = {"Untagged", "Respawn", "Finish", "EditorOnly", nullptr, "MainCamera", "Player", "GameController"};
        CHECK_EQUAL(7u, tags.size());
        for (uint32_t id = 0; id < 8; ++id)
        {
            TagManager::TagMap::const_iterator found = tags.find(id);
            if (expected[id] == nullptr)
                CHECK(found == tags.end());
            else if (found == tags.end())
                CHECK(false);
            else
                CHECK_EQUAL(expected[id], found->second.c_str());
        }
    }
}
