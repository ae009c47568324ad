#pragma once
// What the screen selector's controller talks to: the dialog window with its
// outlets (the option-key and windowed check boxes, the resolution and input
// tables told apart by tag, the quality matrix whose cells carry tags), and
// the small prompt window of a key or joystick capture. The player's front
// end is an SDL message box; tests script their own view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScreenSelector;

// A table column as the data source sees it. The input table has one
// non-editable column (the names) and two editable ones: the primary column
// has no identifier, the alternate column has one.
struct ScreenSelectorColumn
{
    bool editable = false;
    std::string identifier;
};

struct QualityCell
{
    std::string title;
    int tag = 0;
};

class ScreenSelectorView
{
public:
    enum
    {
        kResolutionTableTag = 0,
        kInputTableTag = 1
    };

    virtual ~ScreenSelectorView() = default;

    // Loads the window with the controller as owner, data source and action
    // target; false when it cannot be shown.
    virtual bool Load(ScreenSelector& owner) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void ReloadTable(int tag) = 0;

    // Resolution table; -1 when no row is selected.
    virtual void SelectResolutionRow(int row) = 0;
    virtual int GetSelectedResolutionRow() const = 0;

    virtual void SetWindowed(bool on) = 0;
    virtual bool GetWindowed() const = 0;
    virtual void SetOptionKey(bool on) = 0;
    virtual bool GetOptionKey() const = 0;

    // The matrix is emptied and filled again; more than six cells size
    // themselves to the matrix.
    virtual void SetQualityCells(const std::vector<QualityCell>& cells, bool sizeCellsToFit) = 0;
    virtual void SelectQualityCellWithTag(int tag) = 0;
    virtual int GetSelectedQualityTag() const = 0;

    // The centre of the screen holding the window, top-left origin; false
    // when unknown.
    virtual bool GetScreenCentre(float& x, float& y) const = 0;

    // Runs the window modally until the controller calls StopModal. False
    // when the window could not be shown after all.
    virtual bool RunModal() = 0;
    virtual void StopModal() = 0;
    virtual void Close() = 0;
};

// The capture prompt ("KeyConfig"): a label and a progress indicator.
class KeyConfigPrompt
{
public:
    virtual ~KeyConfigPrompt() = default;
    // False when the prompt cannot be shown; the capture still waits.
    virtual bool Load() = 0;
    // Sets the label and brings the prompt to the front.
    virtual void SetLabel(const std::string& text) = 0;
    virtual void BeginModalSession() = 0;
    // One step of the prompt's modal run.
    virtual void RunModalSession() = 0;
    virtual void EndModalSessionAndClose() = 0;
};

// The platform pieces the selector needs. MakeDefaultScreenSelectorPlatform
// (SDLScreenSelectorView.cpp) fills them from the player's input readers and
// SDL; an empty entry does nothing. Tests swap the whole set with
// ScreenSelectorPlatformScope.
struct ScreenSelectorPlatform
{
    // Reads the mouse, keyboard and joysticks into the input manager.
    std::function<void()> readInputDevices;
    std::function<std::string(int key)> niceKeyName;
    std::function<std::string(int joystick, int axis)> joystickAxisName;
    // Either Option (Alt) key held at this moment.
    std::function<bool()> optionKeyHeld;
    std::function<std::unique_ptr<ScreenSelectorView>()> createView;
    std::function<std::unique_ptr<KeyConfigPrompt>()> createPrompt;
    // Ends the process (Quit, closing the window).
    std::function<void(int status)> exitProcess;
};

ScreenSelectorPlatform& GetScreenSelectorPlatform();
// The SDL front end and the device-less defaults.
ScreenSelectorPlatform MakeDefaultScreenSelectorPlatform();

class ScreenSelectorPlatformScope
{
public:
    explicit ScreenSelectorPlatformScope(const ScreenSelectorPlatform& platform)
        : m_Saved(GetScreenSelectorPlatform())
    {
        GetScreenSelectorPlatform() = platform;
    }
    ~ScreenSelectorPlatformScope() { GetScreenSelectorPlatform() = m_Saved; }
    ScreenSelectorPlatformScope(const ScreenSelectorPlatformScope&) = delete;
    ScreenSelectorPlatformScope& operator=(const ScreenSelectorPlatformScope&) = delete;

private:
    ScreenSelectorPlatform m_Saved;
};

// The names the configuration table shows without listed devices.
std::string DefaultNiceKeyName(int key);
std::string DefaultJoystickAxisName(int joystick, int axis);
