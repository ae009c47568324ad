#pragma once
// The developer console: the last logged errors, asserts and exceptions in a
// panel at the bottom of the left half of the screen, each line expanding to
// its stack trace, with "Clear" and "Close". Messages arrive on any thread and
// wait under a lock until the main thread draws.
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

#include <deque>

class GUIState;
struct GUIStyle;

struct LogBufferEntry
{
    // Of the message part of the text: positive while collapsed, negated
    // while expanded.
    int messageLength = 0;
    int logType = 0;
    float height = 0.0F;
    // The message, "\n> ", the stack trace.
    UTF16String text;
};

// Where the console's parts go on a screen of the given size, for a title
// B and entries T high.
struct DeveloperConsoleLayout
{
    Rectf box;
    Rectf clear;
    Rectf close;
    float left = 0.0F;
    float right = 0.0F;
    float bottomMargin = 0.0F;
};
DeveloperConsoleLayout ComputeDeveloperConsoleLayout(float screenWidth, float screenHeight, float titleHeight, float entriesHeight);

class DeveloperConsole
{
public:
    static const size_t kMaxEntries = 10;

    DeveloperConsole();
    ~DeveloperConsole();
    DeveloperConsole(const DeveloperConsole&) = delete;
    DeveloperConsole& operator=(const DeveloperConsole&) = delete;

    // Any thread; only errors, asserts and exceptions are kept.
    void HandleLog(const char* message, const char* stackTrace, LogType type);
    // The console's GUI pass on the current GUI state; true when the event
    // ended up used.
    bool DoGUI();
    void SetOpen(bool open) { m_Closed = !open; }
    bool IsVisible();
    bool IsVisibleNoLock() const { return !m_Closed && (!m_Shown.empty() || !m_Pending.empty()); }
    void Clear();
    bool HasLogMessages();
    ObjectGUIState& GetObjectGUIState() { return m_ObjectGUIState; }
    bool DrawButton(GUIState& state, const Rectf& rect, const UTF16String& text);

    // Tests: what is shown and waiting, oldest first.
    const std::deque<LogBufferEntry>& GetShownEntries() const { return m_Shown; }
    size_t GetPendingCount();
    // Tests: holding it keeps a logging thread inside HandleLog.
    Mutex& GetPendingLockForTests() { return m_PendingLock; }
    // The entry's text as drawn: the message alone while collapsed.
    static void PutEntryText(const LogBufferEntry& entry, UTF16String& into);

private:
    void AppendNewEntries();
    void InitGUIStyles();
    void DrawBox(GUIState& state, const DeveloperConsoleLayout& layout);

    bool m_Closed = false;
    std::deque<LogBufferEntry> m_Shown;
    std::deque<LogBufferEntry> m_Pending;
    ObjectGUIState m_ObjectGUIState;
    GUIContent m_Content;
    GUIStyle* m_EntryStyle = nullptr;
    GUIStyle* m_ButtonStyle = nullptr;
    GUIStyle* m_BoxStyle = nullptr;
    UTF16String m_Title;
    UTF16String m_ClearText;
    UTF16String m_CloseText;
    Mutex m_ShownLock;
    Mutex m_PendingLock;
};

// Creates the console and its log callback; clean-up removes both.
void InitializeDeveloperConsole();
void CleanupDeveloperConsole();
DeveloperConsole* GetDeveloperConsolePtr();
DeveloperConsole& GetDeveloperConsole();
void DeveloperConsole_HandleLogFunction(const char* message, const char* stackTrace, LogType type, bool isMainThread);
// Log calls that have not yet left the console's log callback.
int DeveloperConsoleLogCallsInProgress();
