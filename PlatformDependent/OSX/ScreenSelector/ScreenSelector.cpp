/*
 * Fills the configuration dialog from the screen manager, the quality levels and the stored
 * preferences, and writes the user's choices back. AwakeFromNib has to run first, because it loads
 * the resolution list that the resolution table, its selected row and Save all index. The input
 * table has no list of its own: row counts, cell texts and key captures number the input manager's
 * axes anew on every call. Play and SaveAndQuit both go through Save, while Quit and closing the
 * window leave the preferences alone. The play flag tells WindowWillClose whether closing means
 * starting the game or ending the process.
 */
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "Platform/CoreGraphics/DisplayServices.h"
#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/ScreenSelector/KeyConfig.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorDefaults.h"
#include "PlatformDependent/OSX/ScreenSelector/UserConfiguredInput.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

// Width, height and the full-screen flag go through PlayerPrefs calls. The Alt and quality values
// are read and written directly on the user defaults, so reader and writer of a key must stay on
// the same path.
const char* const kScreenSelectorPressAltKey = "Screenmanager Press alt to display";
const char* const kScreenSelectorWidthKey = "Screenmanager Resolution Width";
const char* const kScreenSelectorHeightKey = "Screenmanager Resolution Height";
const char* const kScreenSelectorFullscreenKey = "Screenmanager Is Fullscreen mode";
const char* const kScreenSelectorQualityKey = "NorvoGraphicsQuality";

namespace
{
    // Six levels keep the cell size and seven make the cells resize.
    const int kMaxQualityCellsWithoutResize = 6;
    const char* const kNullText = "null";

    // Mouse axes get no rows. GetRowAxis and NumberOfRowsInTableView must share this test, or the
    // row numbers drift apart.
    bool HasInputRows(const InputAxis& axis)
    {
        return axis.GetType() == InputAxis::kKeyOrButton || axis.GetType() == InputAxis::kJoystickAxis;
    }

    // The primary key column has an empty identifier, so a non-empty one means the alternate keys.
    bool IsAlternateColumn(const ScreenSelectorColumn& column) { return !column.identifier.empty(); }

    std::string KeyCellText(const InputAxis& axis, const ScreenSelectorColumn& column, bool negative)
    {
        const ScreenSelectorPlatform& platform = GetScreenSelectorPlatform();
        int key;
        if (IsAlternateColumn(column))
            key = negative ? axis.GetAltNegativeButton() : axis.GetAltPositiveButton();
        else
            key = negative ? axis.GetNegativeButton() : axis.GetPositiveButton();
        return platform.niceKeyName ? platform.niceKeyName(key) : DefaultNiceKeyName(key);
    }

    std::string JoystickCellText(const InputAxis& axis, const ScreenSelectorColumn& column)
    {
        // A joystick axis has a single binding, so its alternate cell is blank rather than the
        // text for a missing row.
        if (IsAlternateColumn(column))
            return std::string();
        const ScreenSelectorPlatform& platform = GetScreenSelectorPlatform();
        return platform.joystickAxisName ? platform.joystickAxisName(axis.GetJoystickNumber(), axis.GetAxis())
                                         : DefaultJoystickAxisName(axis.GetJoystickNumber(), axis.GetAxis());
    }

    // A platform hook may return, as a scripted one does in tests, so callers can't count on the
    // process having ended after this call.
    void ExitProcess(int status)
    {
        const ScreenSelectorPlatform& platform = GetScreenSelectorPlatform();
        if (platform.exitProcess)
            platform.exitProcess(status);
        else
            exit(status);
    }
}

void ScreenSelector::AwakeFromNib()
{
    // Without a screen manager the list stays empty, the table has no rows and no row gets
    // selected.
    m_ResolutionList.clear();
    if (ScreenManager* screen = GetScreenManagerPtr())
        m_ResolutionList = screen->GetResolutions(0, false);
    m_PlayPressed = false;
    m_View.ReloadTable(ScreenSelectorView::kResolutionTableTag);

    const int width = PlayerPrefs::GetInt(kScreenSelectorWidthKey, 0);
    const int height = PlayerPrefs::GetInt(kScreenSelectorHeightKey, 0);
    // The stored size need not be in the list: 1000 x 700 among 640 x 480, 1024 x 768 and 1920 x
    // 1080 gives row 1.
    const int row = ScreenManager::FindClosestResolution(m_ResolutionList, width, height);
    if (row >= 0)
        m_View.SelectResolutionRow(row);

    // The preference holds full screen and the view holds windowed, so the value is inverted here
    // and again in Save.
    m_View.SetWindowed(PlayerPrefs::GetInt(kScreenSelectorFullscreenKey, 0) == 0);
    m_View.SetOptionKey(ReadDefaultsBoolean(kScreenSelectorPressAltKey));

    std::vector<QualityCell> cells;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        const QualitySettings::QualitySettingsList& levels = quality->GetQualitySettings();
        // The tag is the level's index, and Save stores the selected tag as the quality level.
        for (size_t i = 0; i < levels.size(); ++i)
            cells.push_back(QualityCell{levels[i].name.c_str(), int(i)});
    }
    m_View.SetQualityCells(cells, cells.size() > size_t(kMaxQualityCellsWithoutResize));
    // With no cells the upper bound would be -1, below the lower bound of 0, which std::clamp does
    // not allow.
    if (!cells.empty())
    {
        // The number of levels may differ from when the value was stored. With four levels, -3
        // selects 0 and 99 selects 3.
        const int stored = ReadDefaultsInteger(kScreenSelectorQualityKey);
        m_View.SelectQualityCellWithTag(std::clamp(stored, 0, int(cells.size()) - 1));
    }
    m_View.ReloadTable(ScreenSelectorView::kInputTableTag);
}

// Counts rows in axis order, the positive direction before the negative one. With Horizontal (two
// keys), a mouse axis, Fire1 and a joystick axis, rows 0 and 1 are Horizontal, 2 is Fire1 and 3 is
// the joystick. The result points at the manager's own axis, so changes through it are live. On
// null, negative is left as it was.
InputAxis* ScreenSelector::GetRowAxis(int row, bool& negative) const
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || row < 0)
        return nullptr;
    int current = 0;
    for (InputAxis& axis : input->GetAxes())
    {
        if (!HasInputRows(axis))
            continue;
        // The increment happens whether or not the row matches, so the positive row is already
        // counted when the negative one is tested.
        if (current++ == row)
        {
            negative = false;
            return &axis;
        }
        // The zero test comes first, so an axis without a negative key does not use up a row
        // number.
        if (axis.GetNegativeButton() != 0 && current++ == row)
        {
            negative = true;
            return &axis;
        }
    }
    return nullptr;
}

int ScreenSelector::NumberOfRowsInTableView(int tag) const
{
    if (tag == ScreenSelectorView::kResolutionTableTag)
        return int(m_ResolutionList.size());
    if (tag != ScreenSelectorView::kInputTableTag)
        return 0;
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return 0;
    // Must add up to the rows GetRowAxis can find: two for an axis with a negative key, one
    // otherwise.
    int rows = 0;
    for (const InputAxis& axis : input->GetAxes())
        if (HasInputRows(axis))
            rows += axis.GetNegativeButton() != 0 ? 2 : 1;
    return rows;
}

std::string ScreenSelector::ObjectValue(int tag, const ScreenSelectorColumn& column, int row) const
{
    if (tag == ScreenSelectorView::kResolutionTableTag)
    {
        if (row < 0 || row >= int(m_ResolutionList.size()))
            return kNullText;
        return Format("%d x %d", m_ResolutionList[size_t(row)].width, m_ResolutionList[size_t(row)].height);
    }
    if (tag != ScreenSelectorView::kInputTableTag)
        return kNullText;
    bool negative = false;
    const InputAxis* axis = GetRowAxis(row, negative);
    if (axis == nullptr)
        return kNullText;
    // The column that can't be edited is the name column, and its text depends on the row's
    // direction.
    if (!column.editable)
        return axis->GetDescriptiveName(negative).c_str();
    if (axis->GetType() == InputAxis::kKeyOrButton)
        return KeyCellText(*axis, column, negative);
    if (axis->GetType() == InputAxis::kJoystickAxis)
        return JoystickCellText(*axis, column);
    return kNullText;
}

bool ScreenSelector::ShouldEditTableColumn(int tag, const ScreenSelectorColumn& column, int row)
{
    if (tag != ScreenSelectorView::kInputTableTag || !column.editable)
        return false;
    bool negative = false;
    InputAxis* axis = GetRowAxis(row, negative);
    InputManager* input = GetInputManagerPtr();
    if (axis == nullptr || input == nullptr)
        return false;

    if (axis->GetType() == InputAxis::kJoystickAxis)
    {
        int joystick = 0;
        int axisNumber = 0;
        // A cancelled capture returns false, and then neither the axis nor the stored values
        // change.
        if (GetConfigureJoyAxis(*input, axis->GetName().c_str(), joystick, axisNumber))
        {
            axis->SetJoystickNumber(joystick);
            axis->SetAxis(axisNumber);
            StoreUserConfiguredJoystickAxis(*axis);
        }
    }
    else if (axis->GetType() == InputAxis::kKeyOrButton)
    {
        // The descriptive name tells the user which direction is being set, for example "Left" for
        // the negative row of Horizontal.
        const int key = GetConfigureButton(*input, axis->GetDescriptiveName(negative).c_str());
        if (IsAlternateColumn(column))
            negative ? axis->SetAltNegativeButton(key) : axis->SetAltPositiveButton(key);
        else
            negative ? axis->SetNegativeButton(key) : axis->SetPositiveButton(key);
        // Storing takes the whole axis, so the keys that were not captured are written again with
        // their current values.
        StoreUserConfiguredKeys(*axis);
    }
    // The table is refreshed after a cancelled capture too.
    m_View.ReloadTable(ScreenSelectorView::kInputTableTag);
    return false;
}

bool ScreenSelector::TableKeyDown(int firstCharacter)
{
    if (firstCharacter != 3 && firstCharacter != 13)
        return false;
    Play();
    return true;
}

void ScreenSelector::Save()
{
    // Without a selected row the stored size stays.
    const int row = m_View.GetSelectedResolutionRow();
    // The upper bound guards the list access should the view report a row beyond the loaded modes.
    if (row >= 0 && row < int(m_ResolutionList.size()))
    {
        PlayerPrefs::SetInt(kScreenSelectorWidthKey, m_ResolutionList[size_t(row)].width);
        PlayerPrefs::SetInt(kScreenSelectorHeightKey, m_ResolutionList[size_t(row)].height);
    }
    PlayerPrefs::SetInt(kScreenSelectorFullscreenKey, m_View.GetWindowed() ? 0 : 1);

    UserDefaults& defaults = PlayerPrefs::GetUserDefaults();
    defaults.Set(kScreenSelectorQualityKey, PreferenceValue::Int(m_View.GetSelectedQualityTag()));
    defaults.Set(kScreenSelectorPressAltKey, PreferenceValue::Boolean(m_View.GetOptionKey()));
    ChooseDisplay();
    // Comes after the writes above so that they are all included.
    defaults.Synchronize();
}

// Moves the game to the display under the centre of the dialog. If the centre is unknown or lies
// on no display, the current display stays.
void ScreenSelector::ChooseDisplay()
{
    float x = 0;
    float y = 0;
    if (!m_View.GetScreenCentre(x, y))
        return;
    DisplayServices& displays = GetDisplayServices();
    // 0 stands for no match, which is why the loop also skips a display whose ID is 0.
    DisplayID found = 0;
    for (int index = 0; index < displays.GetScreenCount(); ++index)
    {
        const DisplayID display = displays.GetScreenID(index);
        const DisplayRect bounds = displays.GetDisplayBounds(display);
        // The far edges are excluded, so displays side by side don't overlap: with the first 1920
        // wide, x = 1920 belongs to the second.
        if (display != 0 && x >= bounds.x && x < bounds.x + bounds.width && y >= bounds.y && y < bounds.y + bounds.height)
        {
            found = display;
            break;
        }
    }
    if (found == 0)
        return;
    // The cast gives null for a missing manager or one of another type, and the choice is then
    // dropped.
    if (ScreenManagerOSX* screen = dynamic_cast<ScreenManagerOSX*>(GetScreenManagerPtr()))
        screen->SetDisplayID(found);
}

void ScreenSelector::Play()
{
    // Has to be set before the modal run stops, because WindowWillClose ends the process while it
    // is false.
    m_PlayPressed = true;
    Save();
    m_View.StopModal();
}

void ScreenSelector::SaveAndQuit()
{
    // Saving comes first, since the exit normally does not return.
    Save();
    ExitProcess(1);
}

void ScreenSelector::Quit() { ExitProcess(1); }

void ScreenSelector::WindowWillClose()
{
    // Closing the window without Play counts as quitting.
    if (!m_PlayPressed)
        ExitProcess(1);
}
