#pragma once
// A static fixture font (space 5, letters 10, line height 10, pair A V -2)
// and a time manager whose rendered frames the test advances.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/testing/FontTestBuilder.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

struct TextFixture : TestFixtureBase
{
    TextFixture() : savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager))
    {
        time = NewTestObject<TimeManager>(true);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        font = NewTestObject<TextRenderingPrivate::Font>(true);
        FontTestBuilder::FillFixtureFont(*font);
    }
    ~TextFixture() override
    {
        TextRenderingPrivate::TextMeshGenerator::Flush();
        SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
    }

    static std::vector<std::uint16_t> Units(const std::string& text) { return std::vector<std::uint16_t>(text.begin(), text.end()); }

    // Moves the rendered-frame count on to frame.
    void AdvanceToFrame(int frame)
    {
        while (time->GetRenderFrameCount() < frame)
            time->Update();
    }

    Object* savedTime;
    TimeManager* time;
    TextRenderingPrivate::Font* font;
};
