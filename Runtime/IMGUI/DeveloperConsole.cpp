#include "Runtime/IMGUI/DeveloperConsole.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/InputEvent.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
    // Published and cleared with full barriers: any thread's log reads it.
    std::atomic<DeveloperConsole*> s_DeveloperConsole{nullptr};
    // Log calls that may still be inside the console: the log list calls a
    // copy of itself outside its lock, so a worker can arrive after the
    // callback was removed, and clean-up waits for it before freeing.
    std::atomic<int> s_LogCallsInProgress{0};

    const int kTextureClassID = 28;

    int BuiltinTexture(const char* name)
    {
        Object* texture = GetBuiltinResourceManager().GetResource(kTextureClassID, name);
        return texture != nullptr ? texture->GetInstanceID() : 0;
    }

    void SetState(GUIStyleState& state, const char* texture, const ColorRGBAf& color)
    {
        state.background = texture != nullptr ? BuiltinTexture(texture) : 0;
        state.textColor = color;
    }

    template<class List>
    void DropOldest(List& entries)
    {
        while (entries.size() > DeveloperConsole::kMaxEntries)
            entries.pop_front();
    }
}

DeveloperConsoleLayout ComputeDeveloperConsoleLayout(float screenWidth, float screenHeight, float titleHeight, float entriesHeight)
{
    DeveloperConsoleLayout layout;
    layout.left = 0.025F * screenWidth;
    layout.bottomMargin = 0.025F * screenHeight;
    layout.right = 0.5F * screenWidth;
    const float height = titleHeight + entriesHeight;
    layout.box = Rectf(layout.left, screenHeight - height - layout.bottomMargin, layout.right - layout.left, height);
    layout.clear = Rectf(layout.right, screenHeight - 50.0F - layout.bottomMargin, 70.0F, 20.0F);
    layout.close = Rectf(layout.right, screenHeight - 25.0F - layout.bottomMargin, 70.0F, 20.0F);
    return layout;
}

DeveloperConsole::DeveloperConsole()
    : m_Title("Development Console"), m_ClearText("Clear"), m_CloseText("Close")
{
}

DeveloperConsole::~DeveloperConsole()
{
    NORVO_DELETE(m_EntryStyle, kMemEditorGui);
    NORVO_DELETE(m_ButtonStyle, kMemEditorGui);
    NORVO_DELETE(m_BoxStyle, kMemEditorGui);
}

void DeveloperConsole::HandleLog(const char* message, const char* stackTrace, LogType type)
{
    if (type != LogType_Error && type != LogType_Assert && type != LogType_Exception)
        return;
    const std::string messagePart = message != nullptr ? message : "";
    const std::string text = messagePart + "\n> " + (stackTrace != nullptr ? stackTrace : "");
    Mutex::AutoLock lock(m_PendingLock);
    m_Pending.emplace_back();
    LogBufferEntry& entry = m_Pending.back();
    entry.text = UTF16String(text.c_str());
    entry.messageLength = UTF16String(messagePart.c_str()).length;
    entry.logType = int(type);
    DropOldest(m_Pending);
}

void DeveloperConsole::AppendNewEntries()
{
    Mutex::AutoLock lock(m_PendingLock);
    while (!m_Pending.empty())
    {
        m_Shown.push_back(std::move(m_Pending.front()));
        m_Pending.pop_front();
        DropOldest(m_Shown);
        m_Closed = false;
    }
}

bool DeveloperConsole::IsVisible()
{
    Mutex::AutoLock shown(m_ShownLock);
    Mutex::AutoLock pending(m_PendingLock);
    return IsVisibleNoLock();
}

void DeveloperConsole::Clear()
{
    Mutex::AutoLock lock(m_ShownLock);
    m_Shown.clear();
}

bool DeveloperConsole::HasLogMessages()
{
    Mutex::AutoLock lock(m_ShownLock);
    return !m_Shown.empty();
}

size_t DeveloperConsole::GetPendingCount()
{
    Mutex::AutoLock lock(m_PendingLock);
    return m_Pending.size();
}

void DeveloperConsole::PutEntryText(const LogBufferEntry& entry, UTF16String& into)
{
    into.CopyString(entry.text);
    if (entry.messageLength > 0 && entry.messageLength < into.length)
        into.length = entry.messageLength;
}

void DeveloperConsole::InitGUIStyles()
{
    if (m_EntryStyle != nullptr)
        return;
    m_EntryStyle = NORVO_NEW(GUIStyle, kMemEditorGui)();
    m_EntryStyle->normal.textColor = ColorRGBAf(1, 1, 1, 1);
    SetState(m_EntryStyle->hover, nullptr, ColorRGBAf(0, 0, 0, 1));
    SetState(m_EntryStyle->onNormal, nullptr, ColorRGBAf(0, 0, 0, 1));
    m_EntryStyle->padding = RectOffset{3, 0, 3, 3};
    m_EntryStyle->alignment = 0;
    m_EntryStyle->wordWrap = true;
    m_EntryStyle->richText = true;
    m_EntryStyle->textClipping = 0;
    m_EntryStyle->imagePosition = 3;

    const ColorRGBAf buttonText(0.9019608F, 0.9019608F, 0.9019608F, 1.0F);
    const ColorRGBAf buttonHoverText(1, 1, 1, 1);
    m_ButtonStyle = NORVO_NEW(GUIStyle, kMemEditorGui)();
    SetState(m_ButtonStyle->normal, "GameSkin/button.png", buttonText);
    SetState(m_ButtonStyle->hover, "GameSkin/button hover.png", buttonHoverText);
    SetState(m_ButtonStyle->active, "GameSkin/button active.png", buttonText);
    m_ButtonStyle->focused.textColor = buttonHoverText;
    SetState(m_ButtonStyle->onNormal, "GameSkin/button on.png", buttonText);
    SetState(m_ButtonStyle->onHover, "GameSkin/button on hover.png", buttonHoverText);
    SetState(m_ButtonStyle->onActive, "GameSkin/button active.png", buttonText);
    m_ButtonStyle->border = RectOffset{6, 6, 6, 4};
    m_ButtonStyle->margin = RectOffset{4, 4, 4, 4};
    m_ButtonStyle->padding = RectOffset{6, 6, 3, 3};
    m_ButtonStyle->alignment = 4;
    m_ButtonStyle->richText = false;
    m_ButtonStyle->fontSize = 10;

    m_BoxStyle = NORVO_NEW(GUIStyle, kMemEditorGui)();
    SetState(m_BoxStyle->normal, "GameSkin/box.png", ColorRGBAf(0.8F, 0.8F, 0.8F, 1.0F));
    m_BoxStyle->border = RectOffset{6, 6, 6, 6};
    m_BoxStyle->margin = RectOffset{4, 4, 4, 4};
    m_BoxStyle->padding = RectOffset{4, 4, 4, 4};
    m_BoxStyle->alignment = 1;
    m_BoxStyle->richText = false;
    m_BoxStyle->fontStyle = 1;
}

bool DeveloperConsole::DrawButton(GUIState& state, const Rectf& rect, const UTF16String& text)
{
    m_Content.m_Text.CopyString(text);
    return IMGUI::GUIButton(state, rect, m_Content, *m_ButtonStyle);
}

void DeveloperConsole::DrawBox(GUIState& state, const DeveloperConsoleLayout& layout)
{
    m_Content.m_Text.CopyString(m_Title);
    IMGUI::GUILabel(state, layout.box, m_Content, *m_BoxStyle);
}

bool DeveloperConsole::DoGUI()
{
    Mutex::AutoLock lock(m_ShownLock);
    AppendNewEntries();
    if (m_Closed || m_Shown.empty())
        return false;
    InitGUIStyles();

    GUIState& state = GetGUIState();
    InputEvent& event = state.GetCurrentEvent();
    state.m_CanvasGUIState.BeginOnGUI(event);
    state.BeginOnGUI(m_ObjectGUIState);

    const ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0F;
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0F;
    const float right = 0.5F * width;

    float entriesHeight = 0.0F;
    for (LogBufferEntry& entry : m_Shown)
    {
        PutEntryText(entry, m_Content.m_Text);
        entry.height = m_EntryStyle->CalcHeight(m_Content, right);
        entriesHeight += entry.height;
    }
    m_Content.m_Text.CopyString(m_Title);
    const float titleHeight = m_BoxStyle->CalcHeight(m_Content, right);
    const DeveloperConsoleLayout layout = ComputeDeveloperConsoleLayout(width, height, titleHeight, entriesHeight);
    DrawBox(state, layout);

    float running = 0.0F;
    for (LogBufferEntry& entry : m_Shown)
    {
        const bool red = (entry.logType >= LogType_Error && entry.logType <= LogType_Warning) || entry.logType == LogType_Exception;
        m_EntryStyle->normal.textColor = red ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(1, 1, 1, 1);
        running += entry.height;
        PutEntryText(entry, m_Content.m_Text);
        const Rectf rect(layout.left, height - running - layout.bottomMargin, layout.right - layout.left, entriesHeight);
        if (IMGUI::GUIButton(state, rect, m_Content, *m_EntryStyle))
            entry.messageLength = -entry.messageLength;
    }
    if (DrawButton(state, layout.clear, m_ClearText))
        m_Shown.clear();
    if (DrawButton(state, layout.close, m_CloseText))
        m_Closed = true;

    state.EndOnGUI();
    state.m_CanvasGUIState.EndOnGUI(event);
    return event.type == InputEvent::kUsed;
}

void InitializeDeveloperConsole()
{
    if (s_DeveloperConsole.load() != nullptr)
        return;
    s_DeveloperConsole.store(NORVO_NEW(DeveloperConsole, kMemEditorGui)(), std::memory_order_seq_cst);
    AddLogMessageCallback(&DeveloperConsole_HandleLogFunction);
}

void CleanupDeveloperConsole()
{
    RemoveLogMessageCallback(&DeveloperConsole_HandleLogFunction);
    DeveloperConsole* console = s_DeveloperConsole.exchange(nullptr, std::memory_order_seq_cst);
    // A call that counted itself before the exchange may hold the console;
    // one that counts itself after it finds no console.
    while (s_LogCallsInProgress.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    NORVO_DELETE(console, kMemEditorGui);
}

DeveloperConsole* GetDeveloperConsolePtr()
{
    return s_DeveloperConsole.load(std::memory_order_seq_cst);
}

DeveloperConsole& GetDeveloperConsole()
{
    return *s_DeveloperConsole.load(std::memory_order_seq_cst);
}

void DeveloperConsole_HandleLogFunction(const char* message, const char* stackTrace, LogType type, bool)
{
    s_LogCallsInProgress.fetch_add(1, std::memory_order_seq_cst);
    if (DeveloperConsole* console = s_DeveloperConsole.load(std::memory_order_seq_cst))
        console->HandleLog(message, stackTrace, type);
    s_LogCallsInProgress.fetch_sub(1, std::memory_order_seq_cst);
}

int DeveloperConsoleLogCallsInProgress()
{
    return s_LogCallsInProgress.load(std::memory_order_seq_cst);
}
