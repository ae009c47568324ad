#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/TextRendering/testing/AtlasTestDevice.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/Utilities/TextUtil.h"
#include <algorithm>

using namespace TextRenderingPrivate;

namespace
{
    // The module as the engine starts it; the test's state is restored after.
    struct ModuleFixture : FreeTypeFontFixture
    {
        ModuleFixture() : savedInterface(TextRendering::GetITextRendering()), savedSlot(gPlayerLoopCallbacks.TextRenderingGarbageCollect)
        {
            InitializeTextRenderingModule();
        }
        ~ModuleFixture() override
        {
            CleanupTextRenderingModule();
            if (savedInterface != nullptr)
                InitializeTextRenderingModule();
            gPlayerLoopCallbacks.TextRenderingGarbageCollect = savedSlot;
            GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", 0);
        }

        TextMeshGenerator* Layout(const char* text, Font* withFont)
        {
            UTF16String units(text);
            return TextRendering::GetITextRendering()->TMGenGet(units, withFont, 0, 0, 0.0F, 4.0F, 1.0F, true, false,
                                                                ColorRGBA32(255, 255, 255, 255), 1.0F, 0, 0);
        }

        TextRendering::ITextRendering* savedInterface;
        PlayerLookCallbacks::Callback savedSlot;
    };

    int CountRegistered(const CallbackArray<GfxDevice::PlainCallback>& callbacks, GfxDevice::PlainCallback callback)
    {
        int count = 0;
        for (uint32_t i = 0; i < callbacks.GetNumRegistered(); ++i)
            count += callbacks.GetCallback(i) == callback ? 1 : 0;
        return count;
    }
}

SUITE(TextRenderingModuleTests)
{
    TEST_FIXTURE(ModuleFixture, Initialize_InstallsTheInterfaceSlotAndEachCallbackOnce)
    {
        const uint32_t afterLoad = GlobalCallbacks::Get().cleanupAfterLoad.GetNumRegistered();
        const uint32_t deviceCleanup = GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered();
        InitializeTextRenderingModule();
        REQUIRE CHECK(TextRendering::GetITextRendering() != nullptr);
        CHECK(gPlayerLoopCallbacks.TextRenderingGarbageCollect != nullptr);
        CHECK_EQUAL(1, CountRegistered(GfxDevice::InitializeGfxDeviceResourcesCallbacks, &LoadAllFonts));
        CHECK_EQUAL(afterLoad, GlobalCallbacks::Get().cleanupAfterLoad.GetNumRegistered());
        CHECK_EQUAL(deviceCleanup, GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered());

        CleanupTextRenderingModule();
        CHECK(TextRendering::GetITextRendering() == nullptr);
        CHECK(gPlayerLoopCallbacks.TextRenderingGarbageCollect != nullptr);
        InitializeTextRenderingModule();
    }

    TEST_FIXTURE(ModuleFixture, Interface_ForwardsToTheCacheAndTheFont)
    {
        TextMeshGenerator* generator = Layout("AB", font);
        REQUIRE CHECK(generator != nullptr);
        CHECK(Layout("AB", font) == generator);
        const TextRendering::ITextRendering& text = *TextRendering::GetITextRendering();
        const Rectf rect(0, 0, 100, 100);
        CHECK(text.TMGenGetCursorPosition(generator, rect, 1) == generator->GetCursorPosition(rect, 1));
        CHECK_EQUAL(generator->GetCursorIndexAtPosition(rect, Vector2f(12, 5)),
                    text.TMGenGetCursorIndexAtPosition(generator, rect, Vector2f(12, 5)));
        UTF16String units("ABC");
        CHECK_EQUAL(2, text.FontGetNumCharactersThatFitWithinWidth(font, units, 25.0F, 0, 0));
        text.TMGenFlush();
        CHECK_EQUAL(0u, TextMeshGenerator::GetCachedCount());
    }

    TEST_FIXTURE(ModuleFixture, NullFont_GetsTheDefaultFontsLayout)
    {
        GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", font->GetInstanceID());
        TextMeshGenerator* generator = Layout("AB", nullptr);
        REQUIRE CHECK(generator != nullptr);
        CHECK_EQUAL(20.0F, generator->GetTextWidth());
    }

    TEST_FIXTURE(ModuleFixture, LoadAndFrameCallbacks_EmptyOrAgeTheCache)
    {
        Layout("AB", font);
        GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
        CHECK_EQUAL(0u, TextMeshGenerator::GetCachedCount());
        Layout("AB", font);
        AdvanceToFrame(time->GetRenderFrameCount() + TextMeshGenerator::kFramesBeforeCollection + 1);
        gPlayerLoopCallbacks.TextRenderingGarbageCollect();
        CHECK_EQUAL(0u, TextMeshGenerator::GetCachedCount());
    }

    TEST_FIXTURE(ModuleFixture, DeviceReleaseAndReinit_LeaveNoCachedMeshAndEveryAtlasEmptyAndCleared)
    {
        AtlasDeviceScope devices;
        Embed(*dynamicFont, kRegularPath);
        Texture2D* atlas = NewTestObject<Texture2D>(true);
        dynamicFont->m_Texture = atlas;
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        REQUIRE CHECK(Layout("Hello", dynamicFont) != nullptr);
        REQUIRE CHECK(!dynamicFont->m_CharacterRects.empty());
        devices.device.subUploads.clear();

        GfxDevice::CleanupGfxDeviceResourcesCallbacks.Invoke();
        CHECK_EQUAL(0u, TextMeshGenerator::GetCachedCount());
        GfxDevice::InitializeGfxDeviceResourcesCallbacks.Invoke();
        CHECK_EQUAL(0u, TextMeshGenerator::GetCachedCount());
        CHECK(dynamicFont->m_CharacterRects.empty());
        // The atlas was cleared in one upload of zeros over the whole texture.
        bool cleared = false;
        for (const AtlasTestDevice::SubUpload& upload : devices.device.subUploads)
        {
            if (upload.width == atlas->GetDataWidth() && upload.height == atlas->GetDataHeight())
                cleared = std::all_of(upload.bytes.begin(), upload.bytes.end(), [](std::uint8_t v) { return v == 0; });
        }
        CHECK(cleared);
    }
}
