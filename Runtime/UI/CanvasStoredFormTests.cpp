/*
 * Pins down the stored form of two UI components and shows that it survives a write and a read.
 * Each test first compares the tail of the generated type tree with fixed name, type and flag
 * strings, so a renamed, retyped or reordered field fails here. It then changes some values,
 * writes the object to a byte vector and reads that into a second, fresh object, whose getters
 * must give the expected values back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include <string>
#include <vector>

namespace
{
    // "name:type:meta flags" of the fields after the behaviour's own.
    template<class T>
    std::vector<std::string> OwnFields(T& object, size_t count, int* version = nullptr)
    {
        TypeTree tree;
        GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
        std::vector<std::string> fields;
        for (TypeTreeIterator field = tree.Root().Children(); !field.IsNull(); field = field.Next())
            fields.push_back(std::string(field.Name().c_str()) + ":" + field.Type().c_str() + ":" + std::to_string(field->m_MetaFlag));
        if (version != nullptr)
            *version = tree.Root()->m_Version;
        // The inherited fields come first in the tree, so the last count entries are the
        // component's own. With fewer than count fields the whole list is returned, which avoids
        // stepping back past its start.
        return fields.size() < count ? fields : std::vector<std::string>(fields.end() - std::ptrdiff_t(count), fields.end());
    }
}

SUITE(CanvasStoredFormTests)
{
    TEST_FIXTURE(TestFixtureBase, Canvas_StoresItsFieldsInOrder_AndRoundTrips)
    {
        UI::Canvas* canvas = NewTestObject<UI::Canvas>(true);
        int version = 0;
        const std::vector<std::string> fields = OwnFields(*canvas, 10, &version);
        CHECK_EQUAL(2, version);
        REQUIRE CHECK_EQUAL(10u, fields.size());
        const char* const expected[] = {"m_RenderMode:int:0",       "m_Camera:PPtr<Camera>:2048",
                                        "m_PlaneDistance:float:0",  "m_PixelPerfect:bool:0",
                                        "m_ReceivesEvents:bool:0",  "m_OverrideSorting:bool:0",
                                        "m_OverridePixelPerfect:bool:16384",
                                        "m_SortingLayerID:int:1",   "m_SortingOrder:SInt16:1",
                                        "m_TargetDisplay:SInt8:1"};
        for (size_t i = 0; i < fields.size(); ++i)
            CHECK_EQUAL(expected[i], fields[i]);

        // The mode goes first: a world-space canvas ignores SetTargetDisplay, and the 3 would then
        // never reach the bytes.
        canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        canvas->SetPlaneDistance(42.0F);
        canvas->SetPixelPerfect(true);
        canvas->SetSortingOrder(-7);
        canvas->SetTargetDisplay(3);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*canvas, &bytes, kNoTransferInstructionFlags);
        UI::Canvas* loaded = NewTestObject<UI::Canvas>(true);
        ReadObjectFromVector(loaded, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(int(UI::Canvas::ScreenSpaceOverlay), int(loaded->GetRenderMode()));
        CHECK_EQUAL(42.0F, loaded->GetPlaneDistance());
        CHECK(loaded->GetPixelPerfect());
        // Not set above, so this is the starting value of a new canvas coming through the bytes.
        CHECK(loaded->GetReceivesEvents());
        CHECK_EQUAL(-7, int(loaded->GetSortingOrder()));
        CHECK_EQUAL(3, loaded->GetTargetDisplay());
    }

    TEST_FIXTURE(TestFixtureBase, CanvasGroup_StoresItsFourFields_AndRoundTrips)
    {
        UI::CanvasGroup* group = NewTestObject<UI::CanvasGroup>(true);
        const std::vector<std::string> fields = OwnFields(*group, 4);
        // The list is indexed directly below, so a shorter one has to end the test here.
        REQUIRE CHECK_EQUAL(4u, fields.size());
        CHECK_EQUAL("m_Alpha:float:2048", fields[0]);
        CHECK_EQUAL("m_Interactable:bool:2048", fields[1]);
        CHECK_EQUAL("m_BlocksRaycasts:bool:2048", fields[2]);
        // 18432 is 2048 + 16384, so this field carries both of the bits that m_Alpha and the
        // canvas's m_OverridePixelPerfect carry singly.
        CHECK_EQUAL("m_IgnoreParentGroups:bool:18432", fields[3]);

        group->SetAlpha(0.75F);
        group->SetInteractable(false);
        group->SetIgnoreParentGroups(true);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*group, &bytes, kNoTransferInstructionFlags);
        UI::CanvasGroup* loaded = NewTestObject<UI::CanvasGroup>(true);
        ReadObjectFromVector(loaded, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(0.75F, loaded->GetAlpha());
        CHECK(!loaded->GetInteractable());
        // Not set on group, so its starting value has to come through as true.
        CHECK(loaded->GetBlocksRaycasts());
        CHECK(loaded->GetIgnoreParentGroups());
    }
}
