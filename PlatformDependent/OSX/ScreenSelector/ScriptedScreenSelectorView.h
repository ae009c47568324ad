/*
 * Stands in for the screen selector's window, capture prompt and platform calls so a test can run
 * the dialog without a display. ScreenSelectorScript is shared by all of them: the test sets its
 * answers and steps beforehand and reads its counters and labels afterwards.
 * MakeScriptedScreenSelectorPlatform ties the script to a platform whose factories create the
 * scripted view and prompt. The view and prompt hold the script by reference, so it must outlive
 * them and the platform.
 */
#pragma once
// A screen selector view and capture prompt driven by the test: the view
// keeps its outlets' states and, when run, lets the test act as the user;
// the prompt keeps its label. Each poll of the input devices runs the next
// scripted step; an exhausted script presses escape so no capture waits.
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorView.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include <deque>
#include <functional>

struct ScreenSelectorScript
{
    // The dialog window.
    bool loads = true;
    bool shows = true;
    int timesShown = 0;
    std::string title;
    // Called once from RunModal with the controller and the view, in place of a modal loop; when
    // empty, the dialog returns at once.
    std::function<void(ScreenSelector&, class ScriptedScreenSelectorView&)> user;

    // The capture prompt.
    bool promptLoads = true;
    std::vector<std::string> promptLabels;
    int promptSteps = 0;
    int promptsClosed = 0;

    // One entry per poll of the input devices.
    std::deque<std::function<void(InputManager&)>> pollSteps;
    // Counts the polls that found pollSteps empty; above zero, the capture asked for more input
    // than the test supplied.
    int pollsPastScript = 0;

    std::vector<int> exitStatuses;
};

class ScriptedScreenSelectorView : public ScreenSelectorView
{
public:
    explicit ScriptedScreenSelectorView(ScreenSelectorScript& script) : m_Script(script) {}

    bool Load(ScreenSelector& owner) override
    {
        owner_ = &owner;
        return m_Script.loads;
    }
    void SetTitle(const std::string& title) override { m_Script.title = title; }
    void ReloadTable(int tag) override { reloadedTags.push_back(tag); }
    void SelectResolutionRow(int row) override { selectedRow = row; }
    int GetSelectedResolutionRow() const override { return selectedRow; }
    void SetWindowed(bool on) override { windowed = on; }
    bool GetWindowed() const override { return windowed; }
    void SetOptionKey(bool on) override { optionKey = on; }
    bool GetOptionKey() const override { return optionKey; }
    void SetQualityCells(const std::vector<QualityCell>& cells, bool sizeToFit) override
    {
        qualityCells = cells;
        sizeCellsToFit = sizeToFit;
        // Refilling drops the earlier choice, so the tag reads -1 until SelectQualityCellWithTag
        // is called again.
        qualityTag = -1;
    }
    void SelectQualityCellWithTag(int tag) override { qualityTag = tag; }
    int GetSelectedQualityTag() const override { return qualityTag; }
    bool GetScreenCentre(float& x, float& y) const override
    {
        x = centreX;
        y = centreY;
        return hasCentre;
    }
    bool RunModal() override
    {
        if (!m_Script.shows)
            return false;
        ++m_Script.timesShown;
        // The user callback runs to its end here, so the run is over when it returns whether or
        // not StopModal was called; owner_ must have been set by Load.
        if (m_Script.user)
            m_Script.user(*owner_, *this);
        return true;
    }
    void StopModal() override { stopped = true; }
    void Close() override { owner_->WindowWillClose(); }

    ScreenSelector* owner_ = nullptr;
    std::vector<int> reloadedTags;
    int selectedRow = -1;
    bool windowed = false;
    bool optionKey = false;
    std::vector<QualityCell> qualityCells;
    bool sizeCellsToFit = false;
    int qualityTag = -1;
    bool hasCentre = false;
    float centreX = 0;
    float centreY = 0;
    bool stopped = false;

private:
    ScreenSelectorScript& m_Script;
};

class ScriptedKeyConfigPrompt : public KeyConfigPrompt
{
public:
    explicit ScriptedKeyConfigPrompt(ScreenSelectorScript& script) : m_Script(script) {}
    bool Load() override { return m_Script.promptLoads; }
    void SetLabel(const std::string& text) override { m_Script.promptLabels.push_back(text); }
    void BeginModalSession() override {}
    void RunModalSession() override { ++m_Script.promptSteps; }
    void EndModalSessionAndClose() override { ++m_Script.promptsClosed; }

private:
    ScreenSelectorScript& m_Script;
};

inline ScreenSelectorPlatform MakeScriptedScreenSelectorPlatform(ScreenSelectorScript& script, bool& optionKeyHeld)
{
    ScreenSelectorPlatform platform;
    platform.readInputDevices = [&script] {
        InputManager& input = GetInputManager();
        if (script.pollSteps.empty())
        {
            ++script.pollsPastScript;
            input.SetKeyState(StringToKey("escape"), true);
            return;
        }
        // The step is taken out of the queue before it runs, so it may itself add steps or cause
        // another poll without being run twice.
        std::function<void(InputManager&)> step = std::move(script.pollSteps.front());
        script.pollSteps.pop_front();
        // An empty entry is a poll in which nothing changes.
        if (step)
            step(input);
    };
    platform.niceKeyName = DefaultNiceKeyName;
    platform.joystickAxisName = DefaultJoystickAxisName;
    platform.optionKeyHeld = [&optionKeyHeld] { return optionKeyHeld; };
    platform.createView = [&script] { return std::unique_ptr<ScreenSelectorView>(new ScriptedScreenSelectorView(script)); };
    platform.createPrompt = [&script] { return std::unique_ptr<KeyConfigPrompt>(new ScriptedKeyConfigPrompt(script)); };
    // Only the status is recorded and control returns to the caller, unlike a real exit, so code
    // after the call still runs in a test.
    platform.exitProcess = [&script](int status) { script.exitStatuses.push_back(status); };
    return platform;
}
