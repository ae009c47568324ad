#pragma once
// The configuration dialog's controller: data source of the resolution and
// input tables, delegate of the input table, and target of the dialog's
// actions. Everything chosen is written to the player preferences.
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorView.h"
#include "Runtime/Graphics/ScreenManager.h"
#include <string>

class InputAxis;

extern const char* const kScreenSelectorPressAltKey;
extern const char* const kScreenSelectorWidthKey;
extern const char* const kScreenSelectorHeightKey;
extern const char* const kScreenSelectorFullscreenKey;
extern const char* const kScreenSelectorQualityKey;

class ScreenSelector
{
public:
    explicit ScreenSelector(ScreenSelectorView& view) : m_View(view) {}
    ScreenSelector(const ScreenSelector&) = delete;
    ScreenSelector& operator=(const ScreenSelector&) = delete;

    // Fills the window from the screen manager, the quality levels and the
    // stored choices.
    void AwakeFromNib();

    // Table data source.
    int NumberOfRowsInTableView(int tag) const;
    std::string ObjectValue(int tag, const ScreenSelectorColumn& column, int row) const;
    // The axis and direction of an input row; null past the last row.
    InputAxis* GetRowAxis(int row, bool& negative) const;

    // Input table delegate: never edits the text, runs a capture instead.
    bool ShouldEditTableColumn(int tag, const ScreenSelectorColumn& column, int row);
    // Resolution table: Enter (3) and Return (13) play. False for any other
    // key, which the table handles itself.
    bool TableKeyDown(int firstCharacter);

    // Actions.
    void Save();
    void Play();
    void SaveAndQuit();
    void Quit();
    void WindowWillClose();

    bool GetPlayPressed() const { return m_PlayPressed; }
    const ScreenManager::Resolutions& GetResolutionList() const { return m_ResolutionList; }

private:
    void ChooseDisplay();

    ScreenSelectorView& m_View;
    ScreenManager::Resolutions m_ResolutionList;
    bool m_PlayPressed = false;
};

// Decides whether the dialog is shown, registers the defaults, applies the
// stored input and runs the dialog modally. Always true.
bool DisplayScreenSelectorIfNecessary();
