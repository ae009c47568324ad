using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // A pause menu's "Sure?" box over a button of the game's own interface:
    // the modal window takes every click, the button behind it none. The
    // first click's events also run the table of the immediate-mode rows.
    public class GuiRowsScene : MonoBehaviour
    {
        public static readonly List<string> Heard = new List<string>();
        public static string Rows = "";
        Rect m_Modal = new Rect(200, 100, 150, 80);

        void OnGUI()
        {
            Event e = Event.current;
            if (GUI.Button(new Rect(10, 10, 80, 30), "Behind"))
                Heard.Add("behind");
            if (GuiRows.ShowModal)
                m_Modal = GUI.ModalWindow(7, m_Modal, Modal, "Sure?");
            if (e.type == EventType.MouseDown && Rows.Length == 0)
                Rows = GuiRows.Table(e);
        }

        void Modal(int id)
        {
            if (GUI.Button(new Rect(10, 25, 80, 30), "Yes"))
                Heard.Add("yes");
        }
    }

    // The immediate-mode rows a game's menus call: the modal window, window
    // order and focus, depth, enabled and tooltips, control IDs and the
    // clipboard, events copied, popped and edited, styles measured and
    // given margins, and the points of a group.
    public static class GuiRows
    {
        static GameObject s_Scene;
        public static bool ShowModal = true;

        public static string Clear()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            GuiRowsScene.Heard.Clear();
            GuiRowsScene.Rows = "";
            ShowModal = true;
            return "ok";
        }

        public static string Build()
        {
            Clear();
            s_Scene = new GameObject("ScriptRowsGUI");
            s_Scene.AddComponent<GuiRowsScene>();
            return "ok";
        }

        public static string HideModal()
        {
            ShowModal = false;
            return "ok";
        }

        public static string Take()
        {
            string heard = string.Join(" ", GuiRowsScene.Heard.ToArray());
            GuiRowsScene.Heard.Clear();
            return heard;
        }

        public static string TakeRows() { return GuiRowsScene.Rows; }

        public static string Table(Event e)
        {
            RowTable t = new RowTable();
            t.Expect("hasModalWindow", GUIUtility.hasModalWindow, true);
            int depth = GUI.depth;
            GUI.depth = 5;
            t.Expect("GUI.depth", GUI.depth, 5);
            GUI.depth = depth;
            GUI.enabled = false;
            t.Expect("GUI.enabled", GUI.enabled, false);
            GUI.enabled = true;
            GUI.tooltip = "tip";
            t.Expect("GUI.tooltip", GUI.tooltip, "tip");
            GUI.tooltip = "";
            GUI.BringWindowToFront(7);
            GUI.BringWindowToBack(7);
            GUI.FocusWindow(7);
            GUI.UnfocusWindow();
            GUI.SetNextControlName("RowsField");
            GUI.TextField(new Rect(0, 200, 100, 20), "text");
            GUI.FocusControl("RowsField");
            t.Expect("FocusControl", GUI.GetNameOfFocusedControl(), "RowsField");
            GUI.FocusControl("");
            int first = GUIUtility.GetPermanentControlID();
            t.Expect("GetPermanentControlID", GUIUtility.GetPermanentControlID() > first, true);
            string clipboard = GUIUtility.systemCopyBuffer;
            GUIUtility.systemCopyBuffer = "copied";
            t.Expect("systemCopyBuffer", GUIUtility.systemCopyBuffer, "copied");
            GUIUtility.systemCopyBuffer = clipboard;

            Event copy = new Event(e);
            t.Expect("an event copied", copy.type + ":" + copy.button + ":" + Text.Of(copy.mousePosition), e.type + ":0:" + Text.Of(e.mousePosition));
            t.Expect("rawType", e.rawType, EventType.MouseDown);
            copy.commandName = "Copy";
            t.Expect("commandName", copy.commandName, "Copy");
            copy.mousePosition = new Vector2(3, 4);
            copy.delta = new Vector2(1, 2);
            t.Expect("mousePosition and delta set", Text.Of(copy.mousePosition) + Text.Of(copy.delta), "(3.000,4.000)(1.000,2.000)");
            int queued = Event.GetEventCount();
            Event popped = new Event();
            bool any = Event.PopEvent(popped);
            t.Expect("GetEventCount and PopEvent", queued >= 0 && any == (queued > 0), true);

            GUIStyle style = new GUIStyle(GUI.skin.button);
            style.name = "RowsButton";
            t.Expect("a style's name", style.name, "RowsButton");
            Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
            style.font = font;
            t.Expect("a style's font", style.font == font, true);
            RectOffset margin = new RectOffset(1, 2, 3, 4);
            t.Expect("RectOffset horizontal and vertical", margin.horizontal + "," + margin.vertical, "3,7");
            t.Expect("RectOffset.Add and Remove", Text.Of(margin.Add(new Rect(10, 10, 10, 10))) + Text.Of(margin.Remove(new Rect(10, 10, 10, 10))),
                     "[9.000,7.000,13.000,17.000][11.000,13.000,7.000,3.000]");
            style.margin = margin;
            t.Expect("a style's margin", style.margin.left + "," + style.margin.bottom, "1,4");
            style.normal.textColor = Color.yellow;
            t.Expect("a style state's text colour", style.normal.textColor, Color.yellow);
            GUIContent content = new GUIContent("Start game");
            Vector2 size = style.CalcSize(content);
            Vector2 longer = style.CalcSize(new GUIContent("Start the game now"));
            t.Expect("CalcSize grows with the text", size.x > 0 && longer.x > size.x, true);
            t.Expect("CalcHeight of a wrapped text is taller", new GUIStyle(GUI.skin.label) {wordWrap = true}.CalcHeight(content, 20) >
                                                                   GUI.skin.label.CalcHeight(content, 1000),
                     true);
            t.Expect("lineHeight", style.lineHeight > 0, true);
            Vector2 start = style.GetCursorPixelPosition(new Rect(0, 0, 200, 30), content, 0);
            Vector2 end = style.GetCursorPixelPosition(new Rect(0, 0, 200, 30), content, 5);
            t.Expect("GetCursorPixelPosition moves along the text", end.x > start.x, true);

            GUI.BeginGroup(new Rect(30, 40, 100, 100));
            t.Expect("GUIToScreenPoint inside a group", GUIUtility.GUIToScreenPoint(Vector2.zero), new Vector2(30, 40));
            t.Expect("ScreenToGUIPoint inside a group", GUIUtility.ScreenToGUIPoint(new Vector2(35, 45)), new Vector2(5, 5));
            GUI.EndGroup();
            return t.Result();
        }
    }
}
