/*
 * Writes the built-in game skin into a resource file, loads it back as a script object and checks
 * its styles and images. The fixture prepares the module, the bindings and the file, and LoadSkin
 * then fetches the skin and makes it known to the global resource manager. The tests reach native
 * styles through the managed fields of the skin and resolve images by instance ID. The first test
 * checks chosen values and pixels, the second goes through a list of style fields.
 */
#include "Runtime/IMGUI/testing/BuiltinGameSkin.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
    const char* const kSkinName = "GameSkin/GameSkin.guiskin";

    struct BuiltinGameSkinFixture : scriptframetest::ScriptFrameFixture
    {
        // The file is written and the resource path remapped to it before InitializeResources, so
        // the fixture's manager works on this file. Whether the skin could be supplied is only
        // stored here; each test requires it before loading.
        BuiltinGameSkinFixture()
        {
            InitializeModule_IMGUI();
            ExportGUIStyleBindings();
            scope.Reload();
            const std::string path = persistence.folder / "norvo default resources";
            BuiltinResourceWriter writer;
            BuiltinGameSkinResources skin;
            supplied = skin.Supply(writer);
            CHECK(writer.WriteToFile(path));
            persistence.manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
            resources.InitializeResources();
        }
        ~BuiltinGameSkinFixture() override
        {
            // Takes back what LoadSkin registered. The global manager outlives the fixture and
            // would otherwise keep the ID of this test's skin.
            GetBuiltinResourceManager().RegisterResource(MonoBehaviour::kClassID, kSkinName, 0);
            ResetGUIStyleStaticsForTests();
            CleanupModule_IMGUI();
        }

        // The skin is loaded by the fixture's own manager, but its ID is registered with the
        // global one under the same name. On failure the global manager stays untouched and the
        // caller gets null.
        MonoBehaviour* LoadSkin()
        {
            MonoBehaviour* skin = LoadBuiltinSkinResource(resources);
            if (skin != nullptr)
                GetBuiltinResourceManager().RegisterResource(MonoBehaviour::kClassID, kSkinName, skin->GetInstanceID());
            return skin;
        }

        // The native style behind one of the skin's style fields.
        static const GUIStyle* StyleField(MonoBehaviour& skin, const char* field)
        {
            // The path runs from the skin's managed instance to its class, the named field, the
            // style object in it and the native pointer that object holds. A missing instance or
            // an unknown field name gives null.
            MonoObject* instance = skin.GetInstance();
            MonoClassField* slot = instance != nullptr ? mono_class_get_field_from_name(mono_object_get_class(instance), field) : nullptr;
            if (slot == nullptr)
                return nullptr;
            // Mono writes the field's reference straight into this pointer, so the field has to be
            // of a reference type.
            MonoObject* style = nullptr;
            mono_field_get_value(instance, slot, &style);
            return bindings::IntPtrFieldOf<GUIStyle>(style);
        }

        // Loaded from the file when not in memory, as drawing does.
        static Texture2D* Image(int instanceID) { return dynamic_cast<Texture2D*>(InstanceIDToObject(instanceID)); }

        // Declared before resources, and so constructed before it and destroyed after it.
        PersistentManagerFixture persistence;
        BuiltinResourceManager resources;
        bool supplied = false;
    };
}

SUITE(BuiltinGameSkinTests)
{
    TEST_FIXTURE(BuiltinGameSkinFixture, TheSkinLoadsAsAScriptSkin_WithItsStylesAndImages)
    {
        // REQUIRE ends the test on failure, which keeps the lines below from using a skin that is
        // not there.
        REQUIRE CHECK(supplied);
        MonoBehaviour* skin = LoadSkin();
        REQUIRE CHECK(skin != nullptr);
        REQUIRE CHECK(skin->GetClass() != nullptr);
        CHECK_EQUAL("GUISkin", std::string(scripting_class_get_name(skin->GetClass())));
        // Both lookups must return the very object loaded above, not an equal copy, while index 1
        // has no built-in skin.
        CHECK_EQUAL(skin, GetBuiltinSkin(0));
        CHECK_EQUAL(skin, GetDefaultSkin(2));
        CHECK(GetBuiltinSkin(1) == nullptr);

        const GUIStyle* button = StyleField(*skin, "m_button");
        REQUIRE CHECK(button != nullptr);
        CHECK_EQUAL("button", std::string(button->name.c_str()));
        CHECK_EQUAL(6, button->padding.left);
        CHECK_EQUAL(3, button->padding.bottom);
        CHECK_EQUAL(4, button->alignment);
        // A state's background is an instance ID and has to be resolved before the texture can be
        // read.
        Texture2D* normal = Image(button->normal.background);
        REQUIRE CHECK(normal != nullptr);
        CHECK_EQUAL("GameSkin/button.png", std::string(normal->GetName()));
        CHECK_EQUAL(BuiltinGameSkinResources::kImageSize, normal->GetDataWidth());
        Texture2D* on = Image(button->onNormal.background);
        REQUIRE CHECK(on != nullptr);
        CHECK_EQUAL("GameSkin/button on.png", std::string(on->GetName()));
        // Focus has no image of its own: a focused button shows hover.
        CHECK_EQUAL(0, button->focused.background);

        // The image: fill inside, a darker rim, corners cut off.
        const int side = BuiltinGameSkinResources::kImageSize;
        std::vector<ColorRGBA32> pixels(size_t(side * side));
        REQUIRE CHECK(normal->GetPixels32(0, pixels.data(), int(pixels.size())));
        // The index is y * side + x: (5, 5) lies in the opaque fill, (0, 5) on the rim at half the
        // fill's red, and (0, 0) in a corner with alpha 0.
        CHECK_EQUAL(84, int(pixels[size_t(5 * side + 5)].r));
        CHECK_EQUAL(255, int(pixels[size_t(5 * side + 5)].a));
        CHECK_EQUAL(42, int(pixels[size_t(5 * side)].r));
        CHECK_EQUAL(0, int(pixels[0].a));

        const GUIStyle* window = StyleField(*skin, "m_window");
        REQUIRE CHECK(window != nullptr);
        CHECK_EQUAL(-18.0F, window->contentOffset.y);
        const GUIStyle* label = StyleField(*skin, "m_label");
        REQUIRE CHECK(label != nullptr);
        CHECK(label->wordWrap);
        CHECK_EQUAL(0, label->normal.background);
    }

    TEST_FIXTURE(BuiltinGameSkinFixture, EveryStyleIsNamed_AndEveryImageItNamesIsWritten)
    {
        REQUIRE CHECK(supplied);
        MonoBehaviour* skin = LoadSkin();
        REQUIRE CHECK(skin != nullptr);
        // These are the names of the managed fields, so they have to match the script class letter
        // by letter.
        const char* const fields[] = {
            "m_box", "m_button", "m_toggle", "m_label", "m_textField", "m_textArea", "m_window", "m_horizontalSlider",
            "m_horizontalSliderThumb", "m_verticalSlider", "m_verticalSliderThumb", "m_horizontalScrollbar",
            "m_horizontalScrollbarThumb", "m_horizontalScrollbarLeftButton", "m_horizontalScrollbarRightButton",
            "m_verticalScrollbar", "m_verticalScrollbarThumb", "m_verticalScrollbarUpButton", "m_verticalScrollbarDownButton",
            "m_scrollView"};
        int images = 0;
        for (const char* field : fields)
        {
            const GUIStyle* style = StyleField(*skin, field);
            CHECK(style != nullptr);
            // CHECK records a failure and carries on, so a missing style is skipped by hand and
            // the other fields still get tested.
            if (style == nullptr)
                continue;
            // Stored names are the field names in lower case, without "m_".
            std::string expected(field + 2);
            // "m_verticalSlider" is expected as "verticalslider". The cast is needed because
            // tolower is undefined for negative char values.
            for (char& c : expected)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            CHECK_EQUAL(expected, std::string(style->name.c_str()));
            const GUIStyleState* states[] = {&style->normal,   &style->hover,   &style->active,   &style->focused,
                                             &style->onNormal, &style->onHover, &style->onActive, &style->onFocused};
            for (const GUIStyleState* state : states)
            {
                // An ID of 0 means the state has no image, which is allowed, as for the focused
                // button.
                if (state->background == 0)
                    continue;
                ++images;
                Texture2D* image = Image(state->background);
                // rfind from position 0 can match only at the start, so this tests for the prefix.
                // The null check comes first and guards GetName.
                CHECK(image != nullptr && std::string(image->GetName()).rfind("GameSkin/", 0) == 0);
            }
        }
        // Keeps the test from passing on a skin without images, where the loop would check none.
        // An image shared by several states counts once for each.
        CHECK(images > 20);
    }
}
