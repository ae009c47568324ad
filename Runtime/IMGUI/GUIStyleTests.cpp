#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/IMGUI/testing/GUIStyleFixture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

SUITE(GUIStyleTests)
{
    TEST_FIXTURE(GUIStyleFixture, StateChoice_OnlyStatesWithABackgroundAreChosen)
    {
        Texture2D* picture = MakeTexture(4, 4);
        enum { kNone = 0, kHover = 1, kFocused = 2, kActive = 4, kOnNormal = 8 };
        struct Case
        {
            const char* name;
            int backgrounds;
            bool hovered, active, on, focus, disabled;
            const GUIStyleState GUIStyle::*expected;
        };
        const Case cases[] = {
            {"hover colour alone: normal", kNone, true, false, false, false, false, &GUIStyle::normal},
            {"hovered", kHover, true, false, false, false, false, &GUIStyle::hover},
            {"focus without focused uses hover", kHover, false, false, false, true, false, &GUIStyle::hover},
            {"focused", kHover | kFocused, false, false, false, true, false, &GUIStyle::focused},
            {"active wins over focused", kHover | kFocused | kActive, true, true, false, true, false, &GUIStyle::active},
            {"disabled off: normal", kHover | kFocused | kActive, true, true, false, true, true, &GUIStyle::normal},
            {"on hovered", kHover, true, false, true, false, false, &GUIStyle::onHover},
            {"on, nothing: on normal", kOnNormal, false, false, true, false, false, &GUIStyle::onNormal},
            {"disabled on: on normal", kHover | kOnNormal, true, false, true, false, true, &GUIStyle::onNormal},
            {"on without on normal: normal", kNone, false, false, true, false, false, &GUIStyle::normal},
        };
        for (const Case& c : cases)
        {
            GUIStyle tested;
            tested.hover.textColor = ColorRGBAf(1, 0, 0, 1);
            const int id = picture->GetInstanceID();
            tested.hover.background = tested.onHover.background = (c.backgrounds & kHover) ? id : 0;
            tested.focused.background = tested.onFocused.background = (c.backgrounds & kFocused) ? id : 0;
            tested.active.background = tested.onActive.background = (c.backgrounds & kActive) ? id : 0;
            tested.onNormal.background = (c.backgrounds & kOnNormal) ? id : 0;
            State().m_OnGUIState.m_Enabled = c.disabled ? 0 : 1;
            const GUIStyleState& chosen = tested.GetGUIStyleState(State(), c.hovered, c.active, c.on, c.focus);
            CHECK_EQUAL(&(tested.*c.expected), &chosen);
            if (&(tested.*c.expected) != &chosen)
                printf("case: %s\n", c.name);
        }
        State().m_OnGUIState.m_Enabled = 1;
    }

    TEST_FIXTURE(GUIStyleFixture, LineHeight_ScalesTheFontsSpacingCappedAt500)
    {
        font->m_FontSize = 12;
        font->m_LineSpacing = 14.0F;
        struct Case
        {
            int styleSize;
            float expected;
        };
        const Case cases[] = {{0, 14.0F}, {24, 28.0F}, {600, 500.0F * 14.0F / 12.0F}};
        for (const Case& c : cases)
        {
            style.fontSize = c.styleSize;
            CHECK_CLOSE(c.expected, style.GetLineHeight(), 1e-3F);
        }
        font->m_FontSize = 0;
        style.fontSize = 600;
        CHECK_CLOSE(14.0F, style.GetLineHeight(), 1e-5F);
    }

    TEST_FIXTURE(GUIStyleFixture, Fonts_FallBackToTheDefault_AndReportAMissingBuiltinFont)
    {
        CHECK_EQUAL(font, style.GetCurrentFont());
        GUIStyle plain;
        TextRenderingPrivate::Font* other = NewTestObject<TextRenderingPrivate::Font>(true);
        GUIStyle::SetDefaultFont(other);
        CHECK_EQUAL(other, plain.GetCurrentFont());
        GUIStyle::SetDefaultFont(nullptr);

        // Logged by every failed lookup.
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font or font material!");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font or font material!");
        CHECK(plain.GetCurrentFont() == nullptr);
        CHECK_EQUAL(0.0F, plain.GetLineHeight());
    }

    TEST_FIXTURE(GUIStyleFixture, BuiltinSkin_OnlyTheFirstSlotIsEverFilled)
    {
        CHECK(GetBuiltinSkin(0) == nullptr);
        MonoBehaviour* skin = NewTestObject<MonoBehaviour>(true);
        GetBuiltinResourceManager().RegisterResource(MonoBehaviour::kClassID, "GameSkin/GameSkin.guiskin", skin->GetInstanceID());
        CHECK_EQUAL(skin, GetBuiltinSkin(0));
        CHECK_EQUAL(skin, GetDefaultSkin(2));
        CHECK(GetBuiltinSkin(1) == nullptr);
        CHECK(GetBuiltinSkin(2) == nullptr);
        GetBuiltinResourceManager().RegisterResource(MonoBehaviour::kClassID, "GameSkin/GameSkin.guiskin", 0);
    }

    TEST(ClampRect_TakesTheFixedSizesThatAreSet)
    {
        struct Case
        {
            float fixedWidth, fixedHeight;
            Rectf clamped;
        } const cases[] = {{0.0F, 0.0F, Rectf(3.0F, 4.0F, 50.0F, 60.0F)},
                           {20.0F, 0.0F, Rectf(3.0F, 4.0F, 20.0F, 60.0F)},
                           {0.0F, 8.0F, Rectf(3.0F, 4.0F, 50.0F, 8.0F)},
                           {-1.0F, 100.0F, Rectf(3.0F, 4.0F, -1.0F, 100.0F)}};
        for (const Case& c : cases)
        {
            GUIStyle style;
            style.fixedWidth = c.fixedWidth;
            style.fixedHeight = c.fixedHeight;
            CHECK(style.ClampRect(Rectf(3.0F, 4.0F, 50.0F, 60.0F)) == c.clamped);
        }
    }
}
