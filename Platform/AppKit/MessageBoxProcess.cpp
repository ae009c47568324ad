#include "Platform/AppKit/MessageBoxProcess.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

const char kMessageBoxFontPattern[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

namespace
{
    // Set in the box's process: the X11 window it is over, 0 for none.
    const char kProcessVariable[] = "NORVO_MESSAGE_BOX";
    // The box process's exit codes: not shown (it said why), closed without
    // a button, or the button at the code less kFirstButtonCode.
    const int kNotShownCode = 2;
    const int kNoButtonCode = 3;
    const int kFirstButtonCode = 10;
    bool s_FromOwnProcesses = false;

    // The X11 display the box would be drawn on and the window it would be
    // over (0 for none); false where SDL draws on something else.
    bool X11PlaceOf(SDL_Window* window, std::string& display, unsigned long& overWindow)
    {
        overWindow = 0;
        if (window != nullptr)
        {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
                info.info.x11.display == nullptr)
                return false;
            display = XDisplayString(info.info.x11.display);
            overWindow = info.info.x11.window;
            return true;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* named = std::getenv("DISPLAY");
        if ((driver != nullptr && std::strcmp(driver, "x11") != 0) || named == nullptr)
            return false;
        display = named;
        return true;
    }

    // Whether the X server has a font of the box's pattern; true when the
    // server cannot be asked, so that the box's own process says why.
    bool BoxFontLoads(const std::string& display)
    {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
        {
            xcb_disconnect(connection);
            return true;
        }
        const xcb_list_fonts_cookie_t cookie = xcb_list_fonts(
            connection, 1, std::uint16_t(std::strlen(kMessageBoxFontPattern)), kMessageBoxFontPattern);
        xcb_list_fonts_reply_t* reply = xcb_list_fonts_reply(connection, cookie, nullptr);
        const bool found = reply == nullptr || reply->names_len > 0;
        std::free(reply);
        xcb_disconnect(connection);
        return found;
    }

    void SayNotShown(const char* message, const char* why)
    {
        std::fprintf(stderr, "The question '%s' could not be shown: %s\n", message, why);
    }

    std::string ExecutablePath()
    {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        return length > 0 ? std::string(path, size_t(length)) : std::string("norvo-player");
    }
}

bool IsMessageBoxProcess()
{
    return std::getenv(kProcessVariable) != nullptr;
}

void ShowMessageBoxesFromOwnProcesses()
{
    s_FromOwnProcesses = true;
}

int RunMessageBoxProcess(int argc, const char** argv)
{
    // The executable, the title, the message and the flags, then each
    // button's flags, id and text.
    if (argc < 4 || (argc - 4) % 3 != 0)
    {
        std::fprintf(stderr, "norvo-player: a message box's process takes its title, message, flags and buttons\n");
        return kNotShownCode;
    }
    const unsigned long overWindow = std::strtoul(std::getenv(kProcessVariable), nullptr, 10);
    unsetenv(kProcessVariable);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 4; i + 2 < argc; i += 3)
        buttons.push_back(
            {Uint32(std::strtoul(argv[i], nullptr, 10)), int(std::strtol(argv[i + 1], nullptr, 10)), argv[i + 2]});
    SDL_MessageBoxData data = {};
    data.flags = Uint32(std::strtoul(argv[3], nullptr, 10));
    data.title = argv[1];
    data.message = argv[2];
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    // Over the player's window, which SDL takes as a window of its own; no
    // window of this process's is made.
    if (overWindow != 0 && SDL_Init(SDL_INIT_VIDEO) == 0)
        data.window = SDL_CreateWindowFrom(reinterpret_cast<void*>(overWindow));
    int answer = -1;
    // _exit: none of the player's exit work runs in a process that started
    // none of the player.
    if (SDL_ShowMessageBox(&data, &answer) != 0)
    {
        SayNotShown(data.message, SDL_GetError());
        _exit(kNotShownCode);
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].buttonid == answer)
            _exit(kFirstButtonCode + int(i));
    _exit(kNoButtonCode);
}

int ShowMessageBoxFromOwnProcess(const SDL_MessageBoxData& data, int& answer)
{
    answer = -1;
    if (!s_FromOwnProcesses)
    {
        SayNotShown(data.message, "this program shows no message box of its own");
        return -1;
    }
    std::string display;
    unsigned long overWindow = 0;
    if (X11PlaceOf(data.window, display, overWindow) && !BoxFontLoads(display))
    {
        const std::string why = std::string("the X server has no font of the box's pattern ") + kMessageBoxFontPattern;
        SayNotShown(data.message, why.c_str());
        return -1;
    }
    std::vector<std::string> words = {ExecutablePath(), data.title != nullptr ? data.title : "", data.message,
                                      std::to_string(data.flags)};
    for (int i = 0; i < data.numbuttons; ++i)
    {
        words.push_back(std::to_string(data.buttons[i].flags));
        words.push_back(std::to_string(data.buttons[i].buttonid));
        words.push_back(data.buttons[i].text);
    }
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::string marker = std::string(kProcessVariable) + "=" + std::to_string(overWindow);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, kProcessVariable, sizeof(kProcessVariable) - 1) != 0 ||
            (*variable)[sizeof(kProcessVariable) - 1] != '=')
            environment.push_back(*variable);
    environment.push_back(marker.data());
    environment.push_back(nullptr);

    // A process group of its own, which the signal watch ends whole with the
    // box's process SDL forks in it; every signal at its default action.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    pid_t child = -1;
    const int failed = posix_spawn(&child, "/proc/self/exe", nullptr, &attributes, arguments.data(),
                                   environment.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
    {
        const std::string why = std::string("its process could not be started: ") + std::strerror(failed);
        SayNotShown(data.message, why.c_str());
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {}
    if (!WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    if (code == kNoButtonCode)
        return 0;
    if (code >= kFirstButtonCode && code < kFirstButtonCode + data.numbuttons)
    {
        answer = data.buttons[code - kFirstButtonCode].buttonid;
        return 0;
    }
    return -1;
}
