/*
 * Creates the GUI states on construction and removes them on destruction, the global state last. A
 * test calls SetEvent, then Begin, does its GUI work and calls End for the same display.
 */
#pragma once
// Fresh GUI states for displays 0..7 and a clean eternal state per test;
// owner helpers that run one OnGUI call's bracket.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Misc/InputEvent.h"

struct GUIStateFixture
{
    GUIStateFixture()
    {
        for (int display = 0; display < kGUIDisplayCount; ++display)
            InitGUIState(display);
    }
    ~GUIStateFixture()
    {
        for (int display = 0; display < kGUIDisplayCount; ++display)
            CleanupGUIState(display);
        CleanupGlobalGUIState();
    }

    GUIState& State(int display = 0) { return GetSpecificGUIState(display); }

    void SetEvent(int type, int display = 0, Vector2f mouse = Vector2f(0, 0))
    {
        InputEvent& event = State(display).GetCurrentEvent();
        // Init resets the event, so the type and mouse position have to be set after it.
        event.Init(display);
        event.type = type;
        event.mousePosition = mouse;
    }

    void Begin(ObjectGUIState& owner, int display = 0)
    {
        // The canvas state opens first and closes last, so End mirrors this order.
        State(display).m_CanvasGUIState.BeginOnGUI(State(display).GetCurrentEvent());
        State(display).BeginOnGUI(owner);
    }

    void End(int display = 0)
    {
        State(display).EndOnGUI();
        State(display).m_CanvasGUIState.EndOnGUI(State(display).GetCurrentEvent());
    }
};
