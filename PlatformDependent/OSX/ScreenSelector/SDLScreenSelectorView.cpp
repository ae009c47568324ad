// The selector's front end on SDL2, which has no tables or check boxes: a
// message box shows the stored resolution, windowed flag and quality with
// Play (Return) and Quit; capture prompts are small windows titled with the
// prompt text.
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "Platform/AppKit/MessageBoxProcess.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorView.h"
#include "Runtime/Utilities/Word.h"
#include <SDL2/SDL.h>
#include <cstdlib>

namespace
{
    // Button ids given to SDL, which hands back the id of the button pressed.
    enum
    {
        kPlayButton = 1,
        kQuitButton = 0
    };

    // Keeps what the selector sets and shows it as text. The message box offers nothing to edit,
    // so the getters return the last values set, and the user's choice comes down to the button
    // pressed.
    class SDLScreenSelectorView : public ScreenSelectorView
    {
    public:
        // Has to come before RunModal, which reads the resolution list from the owner and reports
        // the answer to it. The owner is not owned and must stay alive that long.
        bool Load(ScreenSelector& owner) override
        {
            m_Owner = &owner;
            return true;
        }

        void SetTitle(const std::string& title) override { m_Title = title; }
        void ReloadTable(int) override {}
        void SelectResolutionRow(int row) override { m_SelectedRow = row; }
        int GetSelectedResolutionRow() const override { return m_SelectedRow; }
        void SetWindowed(bool on) override { m_Windowed = on; }
        bool GetWindowed() const override { return m_Windowed; }
        void SetOptionKey(bool on) override { m_OptionKey = on; }
        bool GetOptionKey() const override { return m_OptionKey; }

        void SetQualityCells(const std::vector<QualityCell>& cells, bool) override { m_QualityCells = cells; }
        void SelectQualityCellWithTag(int tag) override { m_QualityTag = tag; }
        int GetSelectedQualityTag() const override { return m_QualityTag; }

        bool GetScreenCentre(float&, float&) const override { return false; }

        bool RunModal() override
        {
            // Held in a local because the box data keeps raw pointers to this text and to the
            // title until the call returns.
            const std::string message = Describe();
            const SDL_MessageBoxButtonData buttons[] = {
                {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kPlayButton, "Play"},
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kQuitButton, "Quit"},
            };
            // Zeroed so that the fields not set below, the parent window and the colour scheme,
            // stay null.
            SDL_MessageBoxData data = {};
            data.flags = SDL_MESSAGEBOX_INFORMATION;
            data.title = m_Title.c_str();
            data.message = message.c_str();
            data.numbuttons = 2;
            data.buttons = buttons;
            int answer = -1;
            // When the box could not be shown the owner is told nothing, and false lets the caller
            // tell this from a closed window.
            if (ShowMessageBoxFromOwnProcess(data, answer) != 0)
                return false;
            // An answer that matches neither button, such as the initial -1, counts as closing the
            // window.
            if (answer == kPlayButton)
                m_Owner->Play();
            else if (answer == kQuitButton)
                m_Owner->Quit();
            else
                m_Owner->WindowWillClose();
            return true;
        }

        // RunModal returns by itself once the box is answered, which leaves nothing to stop or
        // close.
        void StopModal() override {}
        void Close() override {}

    private:
        std::string Describe() const
        {
            std::string resolution = "default";
            const ScreenManager::Resolutions& list = m_Owner->GetResolutionList();
            // A row outside the list, such as the initial -1, keeps the word "default".
            if (m_SelectedRow >= 0 && m_SelectedRow < int(list.size()))
                resolution = m_Owner->ObjectValue(kResolutionTableTag, ScreenSelectorColumn(), m_SelectedRow);
            std::string quality;
            // The tag, not the position in the list, picks the title; with no matching cell the
            // quality stays blank.
            for (const QualityCell& cell : m_QualityCells)
                if (cell.tag == m_QualityTag)
                    quality = cell.title;
            return Format("Screen resolution: %s\nWindowed: %s\nGraphics quality: %s", resolution.c_str(),
                          m_Windowed ? "yes" : "no", quality.c_str());
        }

        ScreenSelector* m_Owner = nullptr;
        std::string m_Title;
        int m_SelectedRow = -1;
        bool m_Windowed = false;
        bool m_OptionKey = false;
        std::vector<QualityCell> m_QualityCells;
        int m_QualityTag = 0;
    };

    // A small window whose title is the prompt. Load must succeed before any other call, since the
    // label and the end of the session use the window without a check.
    class SDLKeyConfigPrompt : public KeyConfigPrompt
    {
    public:
        ~SDLKeyConfigPrompt() override
        {
            // Covers a prompt that was loaded but whose session was never ended.
            if (m_Window != nullptr)
                SDL_DestroyWindow(m_Window);
        }

        bool Load() override
        {
            // A window needs SDL's video subsystem. Without it the prompt is refused, and the
            // capture runs with no window.
            if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
                return false;
            // Created hidden, so it first appears in SetLabel with its text already in the title.
            m_Window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 420, 80, SDL_WINDOW_HIDDEN);
            return m_Window != nullptr;
        }

        void SetLabel(const std::string& text) override
        {
            SDL_SetWindowTitle(m_Window, text.c_str());
            SDL_ShowWindow(m_Window);
            SDL_RaiseWindow(m_Window);
        }

        void BeginModalSession() override {}
        // Pumping refreshes SDL's keyboard and mouse state but leaves the events in the queue.
        void RunModalSession() override { SDL_PumpEvents(); }

        void EndModalSessionAndClose() override
        {
            SDL_DestroyWindow(m_Window);
            // Cleared so that the destructor does not destroy the window a second time.
            m_Window = nullptr;
        }

    private:
        SDL_Window* m_Window = nullptr;
    };
}

ScreenSelectorPlatform MakeDefaultScreenSelectorPlatform()
{
    ScreenSelectorPlatform platform;
    // The read step of each capture poll: mouse, keyboard and joysticks are all refreshed before a
    // capture tests them.
    platform.readInputDevices = [] {
        InputReadMouseState(true);
        InputReadMousePosition();
        InputReadKeyboardState();
        InputReadJoysticks();
    };
    platform.niceKeyName = GetNiceKeyname;
    platform.joystickAxisName = GetJoystickAxisName;
    // Usually false: no window has had the keyboard yet.
    platform.optionKeyHeld = [] { return (SDL_GetModState() & KMOD_ALT) != 0; };
    // Each call makes a new view that the caller owns.
    platform.createView = [] { return std::unique_ptr<ScreenSelectorView>(new SDLScreenSelectorView()); };
    platform.createPrompt = [] { return std::unique_ptr<KeyConfigPrompt>(new SDLKeyConfigPrompt()); };
    // Ending the process is a hook like the others, so it can be replaced where an exit is not
    // wanted.
    platform.exitProcess = [](int status) { exit(status); };
    return platform;
}
