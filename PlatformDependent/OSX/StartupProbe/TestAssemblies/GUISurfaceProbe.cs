using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ServiceProbe
{
    // Menus, fields, scroll views, windows and grids as game scripts write
    // them in OnGUI. Each behaviour hears the events the player's frames
    // hand it and says what its controls did; the rectangles the layout gave
    // are said as x,y,width,height.
    public abstract class GuiScene : MonoBehaviour
    {
        protected static string Box(Rect r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }

        protected static bool IsInput { get { EventType t = Event.current.type; return t != EventType.Layout && t != EventType.Repaint; } }

        protected static void Say(string what) { Heard.Add(what); }

        // The rectangle of the layout's last control, once per event kind
        // that first reaches it.
        protected void SayLast(string name)
        {
            if (IsInput && Event.current.type != EventType.Used && !m_Said.Contains(name))
            {
                m_Said.Add(name);
                Say(name + "@" + Box(GUILayoutUtility.GetLastRect()));
            }
        }

        readonly HashSet<string> m_Said = new HashSet<string>();
    }

    // A menu laid out in an area: a title, a button, a row of two buttons
    // apart by a flexible space, a toggle and a slider.
    public class GuiMenu : GuiScene
    {
        public bool sound;
        public float volume = 2;

        void OnGUI()
        {
            GUILayout.BeginArea(new Rect(100, 50, 200, 300));
            GUILayout.Label("Title", GUILayout.Height(20));
            SayLast("title");
            if (GUILayout.Button("Start", GUILayout.Height(30)))
                Say("start");
            SayLast("start");
            GUILayout.BeginHorizontal();
            if (GUILayout.Button("A", GUILayout.Width(40), GUILayout.Height(30)))
                Say("a");
            SayLast("a");
            GUILayout.FlexibleSpace();
            if (GUILayout.Button("B", GUILayout.Width(40), GUILayout.Height(30)))
                Say("b");
            SayLast("b");
            GUILayout.EndHorizontal();
            SayLast("row");
            bool wasSound = sound;
            sound = GUILayout.Toggle(sound, "Sound", GUILayout.Height(20));
            if (sound != wasSound)
                Say("sound:" + sound + (GUI.changed ? ",changed" : ""));
            SayLast("sound");
            float wasVolume = volume;
            volume = GUILayout.HorizontalSlider(volume, 0, 10, GUILayout.Height(12));
            if (volume != wasVolume)
                Say("volume:" + volume);
            SayLast("volume");
            GUILayout.Space(10);
            GUILayout.Label("Narrow", GUILayout.Width(60), GUILayout.ExpandWidth(false));
            SayLast("narrow");
            GUILayout.EndArea();
        }
    }

    // A field, an area and a password field typed into.
    public class GuiFields : GuiScene
    {
        public string line = "";
        public string note = "";
        public string secret = "";

        void OnGUI()
        {
            GUI.SetNextControlName("line");
            string before = line;
            line = GUI.TextField(new Rect(10, 10, 200, 24), line, 8);
            if (line != before)
                Say("line:" + line + (GUI.changed ? "" : ",unchanged"));
            before = note;
            note = GUI.TextArea(new Rect(10, 50, 200, 80), note);
            if (note != before)
                Say("note:" + note.Replace("\n", "|"));
            before = secret;
            secret = GUI.PasswordField(new Rect(10, 140, 200, 24), secret, '*');
            if (secret != before)
                Say("secret:" + secret);
            if (Event.current.type == EventType.KeyUp && Event.current.keyCode == KeyCode.F1)
                Say("focus:" + (GUI.GetNameOfFocusedControl() == "" ? "none" : GUI.GetNameOfFocusedControl()) + "," +
                    (GUIUtility.keyboardControl != 0));
        }
    }

    // A scroll view of a tall list, scrolled by the wheel and by ScrollTo,
    // and one laid out of labels.
    public class GuiScrolls : GuiScene
    {
        public Vector2 scroll;
        public Vector2 listScroll;
        public bool scrollToDeep;

        void OnGUI()
        {
            Vector2 was = scroll;
            scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 80, 400));
            if (GUI.Button(new Rect(0, 300, 80, 20), "Deep"))
                Say("deep");
            if (Event.current.type == EventType.KeyDown && Event.current.keyCode == KeyCode.F1)
                scrollToDeep = true;
            if (scrollToDeep && IsInput)
            {
                GUI.ScrollTo(new Rect(0, 300, 80, 20));
                scrollToDeep = false;
            }
            GUI.EndScrollView();
            if (scroll != was)
                Say("scroll:" + scroll.x + "," + scroll.y);

            GUILayout.BeginArea(new Rect(200, 0, 120, 100));
            listScroll = GUILayout.BeginScrollView(listScroll);
            for (int i = 0; i < 8; i++)
            {
                GUILayout.Label("Row " + i, GUILayout.Height(20));
                if (i == 7)
                    SayLast("row7");
            }
            GUILayout.EndScrollView();
            SayLast("list");
            GUILayout.EndArea();
            if (IsInput && listScroll != m_SaidListScroll)
            {
                m_SaidListScroll = listScroll;
                Say("list:" + listScroll.x + "," + listScroll.y);
            }
        }

        Vector2 m_SaidListScroll;
    }

    // A chat box: a log laid out in a scroll view with a name field under
    // it, which the box focuses by name as it opens (its first OnGUI, a
    // layout event), and a scroll view of its own drawn after them. The
    // scroll positions an input event returns are said as they change; F1
    // says the name and the focused control.
    public class GuiChat : GuiScene
    {
        public static int rows = 8;
        public Vector2 log;
        public Vector2 view;
        public string playerName = "";
        Vector2 m_SaidLog, m_SaidView;
        bool m_Opened;

        void OnGUI()
        {
            GUILayout.BeginArea(new Rect(0, 0, 200, 200));
            log = GUILayout.BeginScrollView(log, GUILayout.Height(100));
            for (int i = 0; i < rows; i++)
                GUILayout.Label("Line " + i, GUILayout.Height(20));
            GUILayout.EndScrollView();
            GUI.SetNextControlName("name");
            playerName = GUILayout.TextField(playerName, GUILayout.Height(24));
            if (!m_Opened)
            {
                GUI.FocusControl("name");
                m_Opened = true;
            }
            GUILayout.EndArea();

            view = GUI.BeginScrollView(new Rect(300, 0, 100, 100), view, new Rect(0, 0, 80, 400));
            GUI.Label(new Rect(0, 0, 80, 20), "Top");
            GUI.EndScrollView();

            Event current = Event.current;
            if (current.type == EventType.KeyUp && current.keyCode == KeyCode.F1)
                Say("name:" + playerName + "," + GUI.GetNameOfFocusedControl());
            if (IsInput && log != m_SaidLog)
            {
                m_SaidLog = log;
                Say("log:" + log.x + "," + log.y);
            }
            if (IsInput && view != m_SaidView)
            {
                m_SaidView = view;
                Say("view:" + view.x + "," + view.y);
            }
        }
    }

    // A dialogue backlog under an "Add" button, each line a row of its own
    // in a scroll view higher than its view, and a footer: a click adds a
    // line in the event the button answers, and says where the button is.
    // Each used event says how many lines the rest of OnGUI saw; the last
    // line's place is said once laid out, the scroll position an input
    // event returns as it changes.
    public class GuiBacklog : GuiScene
    {
        readonly List<string> m_Lines = new List<string>();
        Vector2 m_Scroll, m_SaidScroll;

        void Awake()
        {
            for (int i = 0; i < 8; i++)
                m_Lines.Add("Line " + i);
        }

        void OnGUI()
        {
            GUILayout.BeginArea(new Rect(0, 0, 200, 300));
            if (GUILayout.Button("Add", GUILayout.Height(20)))
            {
                m_Lines.Add("Line " + m_Lines.Count);
                Say("added@" + Box(GUILayoutUtility.GetLastRect()));
            }
            m_Scroll = GUILayout.BeginScrollView(m_Scroll, GUILayout.Height(200));
            for (int i = 0; i < m_Lines.Count; i++)
            {
                GUILayout.BeginHorizontal();
                GUILayout.Label(m_Lines[i], GUILayout.Height(20));
                GUILayout.EndHorizontal();
                if (i == m_Lines.Count - 1)
                    SayLast("row" + i);
            }
            GUILayout.EndScrollView();
            GUILayout.Label("Footer", GUILayout.Height(20));
            SayLast("footer");
            GUILayout.EndArea();
            if (Event.current.type == EventType.Used)
                Say("rest:" + m_Lines.Count);
            if (IsInput && Event.current.type != EventType.Used && m_Scroll != m_SaidScroll)
            {
                m_SaidScroll = m_Scroll;
                Say("scroll:" + m_Scroll.x + "," + m_Scroll.y);
            }
        }
    }

    // A scroll view stepped towards its deep button, a step of at most 100
    // in each input event: whether each step moved it, and the scroll
    // position each event returns as it changes.
    public class GuiScrollSteps : GuiScene
    {
        public Vector2 scroll;
        Vector2 m_Said;

        void OnGUI()
        {
            scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 80, 400));
            GUI.Button(new Rect(0, 300, 80, 20), "Deep");
            if (IsInput && Event.current.type != EventType.Used)
                Say("step:" + GUI.ScrollTowards(new Rect(0, 300, 80, 20), 100));
            GUI.EndScrollView();
            if (IsInput && scroll != m_Said)
            {
                m_Said = scroll;
                Say("scroll:" + scroll.y);
            }
        }
    }

    // A field clicked twice and three times on its second word, with the
    // skin's settings letting a double click pick the word or not; F1 says
    // what is selected.
    public class GuiWordPick : GuiScene
    {
        public static bool pickWords = true;
        public string text = "alpha beta";
        GUISkin m_Skin;

        void OnGUI()
        {
            m_Skin = GUI.skin;
            m_Skin.settings.doubleClickSelectsWord = pickWords;
            text = GUI.TextField(new Rect(10, 10, 200, 24), text);
            Event current = Event.current;
            if (current.type == EventType.KeyUp && current.keyCode == KeyCode.F1)
            {
                TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), GUIUtility.keyboardControl);
                Say("picked:" + editor.SelectedText);
            }
        }

        // The built-in skin's settings outlive the scene.
        void OnDestroy()
        {
            if (m_Skin != null)
                m_Skin.settings.doubleClickSelectsWord = true;
        }
    }

    // A window that sizes itself to its controls and is dragged by its
    // title, and one of a forced size with layout controls inside.
    public class GuiWindows : GuiScene
    {
        public Rect sized = new Rect(300, 20, 120, 50);
        public Rect fixedRect = new Rect(10, 300, 150, 100);
        Rect m_LastSaid = new Rect(300, 20, 120, 50);

        void OnGUI()
        {
            sized = GUILayout.Window(1, sized, Sized, "Options");
            fixedRect = GUI.Window(2, fixedRect, Fixed, "Fixed");
            // The window's own events may end the pass before this OnGUI;
            // the next layout event returns where they moved it.
            if (sized != m_LastSaid)
            {
                m_LastSaid = sized;
                Say("window@" + Box(sized));
            }
        }

        void Sized(int id)
        {
            GUILayout.Label("Volume", GUILayout.Height(20));
            SayLast("volume");
            if (GUILayout.Button("Close", GUILayout.Height(30)))
                Say("close");
            SayLast("close");
            GUI.DragWindow(new Rect(0, 0, 10000, 20));
        }

        void Fixed(int id)
        {
            if (GUILayout.Button("Inside", GUILayout.Height(30)))
                Say("inside");
            SayLast("inside");
        }
    }

    // A toolbar, a selection grid, a vertical slider and a
    // scrollbar, under a GUI matrix that doubles them.
    public class GuiGrids : GuiScene
    {
        public int tab;
        public int cell = -1;
        public float level = 10;
        public float bar;

        void OnGUI()
        {
            int was = tab;
            tab = GUI.Toolbar(new Rect(10, 10, 300, 30), tab, new string[] { "A", "B", "C" });
            if (tab != was)
                Say("tab:" + tab);
            was = cell;
            cell = GUI.SelectionGrid(new Rect(10, 50, 200, 60), cell, new string[] { "1", "2", "3", "4" }, 2);
            if (cell != was)
                Say("cell:" + cell);
            float before = level;
            level = GUI.VerticalSlider(new Rect(300, 100, 12, 110), level, 10, 0);
            if (level != before)
                Say("level:" + level);
            before = bar;
            bar = GUI.HorizontalScrollbar(new Rect(10, 230, 110, 15), bar, 10, 0, 100);
            if (bar != before)
                Say("bar:" + bar);

            Matrix4x4 plain = GUI.matrix;
            GUI.matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2, 2, 1));
            if (GUI.Button(new Rect(200, 150, 50, 20), "Big"))
                Say("big");
            GUI.matrix = plain;
        }
    }

    public static class GuiSurface
    {
        static GameObject s_Scene;

        // The scene of one behaviour of the named class.
        public static string Build(string scene)
        {
            Clear();
            Type type = Type.GetType("ServiceProbe." + scene);
            if (type == null)
                return "no scene " + scene;
            s_Scene = new GameObject(scene);
            s_Scene.AddComponent(type);
            return "ok";
        }

        public static string Clear()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            return "ok";
        }

        public static string Take() { return Heard.Take(); }

        // Whether the next word picker's double clicks pick words.
        public static string PickWords(string pick)
        {
            GuiWordPick.pickWords = bool.Parse(pick);
            return "ok";
        }

        // The size of a control around content of 10.2 x 10 in a style of
        // padding 1, 2, 3, 4, then with a fixed width.
        public static string ScreenSizes()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(1, 2, 3, 4);
            Vector2 padded = style.CalcScreenSize(new Vector2(10.2f, 10));
            style.fixedWidth = 30;
            Vector2 fixedWide = style.CalcScreenSize(new Vector2(10.2f, 10));
            return padded.x + "," + padded.y + " " + fixedWide.x + "," + fixedWide.y;
        }

        // A new skin's text field settings, then its blink set and given
        // back to the system's.
        public static string SkinSettings()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            GUISettings settings = skin.settings;
            string seen = settings.doubleClickSelectsWord + "," + settings.tripleClickSelectsLine + "," + settings.cursorColor +
                          "," + settings.selectionColor;
            float system = settings.cursorFlashSpeed;
            settings.cursorFlashSpeed = 2;
            seen += " flash:" + settings.cursorFlashSpeed.ToString("0.00");
            settings.cursorFlashSpeed = -1;
            seen += " system:" + (settings.cursorFlashSpeed == system) + " own:" + (skin.settings == settings) + "," +
                    (ScriptableObject.CreateInstance<GUISkin>().settings != settings);
            return seen;
        }

        // How many lines the next chat box's log holds.
        public static string ChatRows(string rows)
        {
            GuiChat.rows = int.Parse(rows);
            return "ok";
        }

        // Where DrawTexture puts an image twice as wide as high in a square
        // and a tall rectangle, in each scale mode: the drawn rectangle, then
        // the part of the image shown.
        public static string ScaledTextureRects()
        {
            System.Reflection.MethodInfo scale = typeof(GUI).GetMethod(
                "CalculateScaledTextureRects", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            if (scale == null)
                return "no scaling";
            List<string> seen = new List<string>();
            foreach (Rect position in new[] { new Rect(10, 100, 40, 40), new Rect(0, 0, 10, 40) })
            {
                foreach (ScaleMode mode in new[] { ScaleMode.StretchToFill, ScaleMode.ScaleAndCrop, ScaleMode.ScaleToFit })
                {
                    object[] arguments = { position, mode, 2.0f, null, null };
                    scale.Invoke(null, arguments);
                    seen.Add(mode + " " + Box((Rect)arguments[3]) + " " + Box((Rect)arguments[4]));
                }
            }
            return string.Join("; ", seen.ToArray());
        }

        static string Box(Rect r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }

        // The skin and styles as OnGUI sees them, read in its next event.
        public static string Skin() { return SkinReader.seen; }
    }

    // What controls answer as they are drawn: the tooltip of the control
    // under the pointer, a repeat button held down, textures drawn in each
    // scale mode. Each repaint says what it saw.
    public class GuiRepaints : GuiScene
    {
        int m_Repeats;
        Texture2D m_Wide;

        void OnGUI()
        {
            if (m_Wide == null)
                m_Wide = new Texture2D(8, 4);
            GUI.Button(new Rect(10, 10, 100, 30), new GUIContent("Buy", "Costs 5 gold"));
            GUI.Label(new Rect(120, 10, 100, 30), new GUIContent("Coins", "Your purse"));
            GUI.Button(new Rect(230, 10, 40, 30), new GUIContent(m_Wide, "Open the map"));
            string tip = GUI.tooltip;
            if (GUI.RepeatButton(new Rect(10, 60, 100, 30), "Hold"))
                m_Repeats++;
            GUI.DrawTexture(new Rect(10, 100, 40, 40), m_Wide, ScaleMode.ScaleToFit);
            GUI.DrawTexture(new Rect(60, 100, 40, 40), m_Wide, ScaleMode.ScaleAndCrop);
            GUI.DrawTexture(new Rect(110, 100, 40, 40), m_Wide, ScaleMode.StretchToFill, false, 2);
            if (Event.current.type == EventType.Repaint)
                Say("tip:" + tip + " repeats:" + m_Repeats);
        }

        void OnDestroy() { Object.DestroyImmediate(m_Wide); }
    }

    public class SkinReader : GuiScene
    {
        public static string seen = "";

        void OnGUI()
        {
            if (!IsInput)
                return;
            GUISkin skin = GUI.skin;
            GUIStyle byName = "box";
            GUIStyle mine = new GUIStyle(skin.button);
            mine.fontSize = 20;
            mine.alignment = TextAnchor.MiddleCenter;
            mine.imagePosition = ImagePosition.TextOnly;
            mine.clipping = TextClipping.Clip;
            GUI.skin = null;
            bool sameAfterReset = GUI.skin == skin;
            seen = skin.name + " " + skin.button.name + "," + skin.GetStyle("TextField").name + "," + byName.name + "," +
                   (skin.FindStyle("nothing") == null) + " " + mine.fontSize + "," + mine.alignment + "," +
                   mine.imagePosition + "," + mine.clipping + "," + skin.button.fontSize + " " + sameAfterReset + " " +
                   Event.KeyboardEvent("^#a").modifiers + "," + Event.KeyboardEvent("return").keyCode + "," +
                   Event.KeyboardEvent("f3").keyCode + "," + Event.KeyboardEvent("[+]").character;
        }
    }
}
