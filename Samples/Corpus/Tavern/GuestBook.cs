using NorvoEngine;

// The guest book the traveller signs on the way out, in a window (a batch
// run sends no repaint and no keys): a text field of the layout that the
// keyboard types into, and, while it is being edited, the styles' own
// drawing calls on three sample strips beside it. Each repaint that checks
// something reads back from the screen what it drew.
public class GuestBook : MonoBehaviour
{
    public static readonly Rect Page = new Rect(120, 40, 400, 220);
    static readonly Rect FieldArea = new Rect(140, 90, 300, 36);
    static readonly Rect DrawnStrip = new Rect(140, 150, 120, 30);
    static readonly Rect SelectedStrip = new Rect(280, 150, 120, 30);
    static readonly Rect CursorStrip = new Rect(140, 200, 120, 30);
    const string FieldName = "guest name";

    public string Guest = "";
    public bool Ready;
    public bool Signed;

    GUISkin skin;
    GUIStyle fieldStyle;
    GUIStyle stripStyle;
    bool focusAsked;
    bool hadFocus;
    bool exitedOnce;
    bool ranPastExit;
    int guiCalls;
    bool editingChecked;
    bool signedChecked;
    string keysTheGameSaw = "";

    static Texture2D Plain(Color colour)
    {
        Texture2D texture = new Texture2D(2, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
                texture.SetPixel(x, y, colour);
        texture.Apply();
        return texture;
    }

    void Awake()
    {
        Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        skin = ScriptableObject.CreateInstance<GUISkin>();
        skin.font = font;
        skin.box = new GUIStyle();
        skin.box.normal.background = Plain(new Color(0.12f, 0.08f, 0.06f, 1));
        fieldStyle = new GUIStyle();
        fieldStyle.font = font;
        fieldStyle.fontSize = 20;
        fieldStyle.padding = new RectOffset(6, 6, 6, 6);
        fieldStyle.margin = new RectOffset(0, 0, 0, 0);
        fieldStyle.normal.background = Plain(new Color(0.95f, 0.92f, 0.82f, 1));
        fieldStyle.normal.textColor = new Color(0.1f, 0.06f, 0.02f, 1);
        fieldStyle.focused.background = fieldStyle.normal.background;
        fieldStyle.focused.textColor = fieldStyle.normal.textColor;
        skin.textField = fieldStyle;
        stripStyle = new GUIStyle(fieldStyle);
        stripStyle.normal.background = Plain(new Color(0.1f, 0.6f, 0.15f, 1));
    }

    // While the field has the keyboard its keys are the field's alone.
    void Update()
    {
        foreach (KeyCode key in new[] { KeyCode.N, KeyCode.E, KeyCode.D })
            if (Input.GetKeyDown(key))
                keysTheGameSaw += key;
    }

    void OnGUI()
    {
        guiCalls++;
        GUI.skin = skin;
        // The first repaint leaves at once, as a control that changed the
        // window does: nothing after ExitGUI runs, and the next passes draw.
        if (!exitedOnce && Event.current.type == EventType.Repaint)
        {
            exitedOnce = true;
            GUIUtility.ExitGUI();
            ranPastExit = true;
        }
        GUI.Box(Page, "");
        GUILayout.BeginArea(FieldArea);
        GUI.SetNextControlName(FieldName);
        Guest = GUILayout.TextField(Guest, 16, GUILayout.Width(FieldArea.width), GUILayout.Height(FieldArea.height));
        GUILayout.EndArea();
        if (!focusAsked)
        {
            GUI.FocusControl(FieldName);
            focusAsked = true;
        }
        bool focused = GUI.GetNameOfFocusedControl() == FieldName;
        // The keys are asked for once a repaint drew the field with the
        // keyboard: from then on the field holds the player's text input.
        if (focused && !hadFocus && Event.current.type == EventType.Repaint)
        {
            hadFocus = true;
            Ready = true;
        }
        if (hadFocus && !focused && Guest.Length > 0)
            Signed = true;
        if (Event.current.type != EventType.Repaint)
            return;
        if (focused && !editingChecked)
        {
            editingChecked = true;
            CheckTheStylesDrawing();
        }
        if (Signed && !signedChecked)
        {
            signedChecked = true;
            CheckTheSignedField();
        }
    }

    // The three strips, drawn in the first repaint while the field has the
    // keyboard: a style's plain drawing (its green background), a name
    // selected whole (the selection's blue over the field's paper) and the
    // cursor before its first letter (a dark line on the paper).
    void CheckTheStylesDrawing()
    {
        int field = GUIUtility.keyboardControl;
        GUIContent name = new GUIContent("Ned");
        stripStyle.Draw(DrawnStrip, GUIContent.none, false, false, false, false);
        fieldStyle.DrawWithTextSelection(SelectedStrip, name, field, 0, name.text.Length);
        fieldStyle.Draw(CursorStrip, GUIContent.none, false, false, false, false);
        fieldStyle.DrawCursor(CursorStrip, name, field, 0);
        Verdict.Check("GUIStyle.Draw drew the style's background", Share(DrawnStrip, IsStripGreen) > 0.9f,
                      Share(DrawnStrip, IsStripGreen) + " of the strip green");
        Verdict.Check("DrawWithTextSelection drew the selection over the text", Share(SelectedStrip, IsSelectionBlue) > 0.05f,
                      Share(SelectedStrip, IsSelectionBlue) + " of the strip blue");
        Verdict.Check("DrawCursor drew the cursor on the paper", Share(CursorStrip, IsDark) > 0.002f,
                      Share(CursorStrip, IsDark) + " of the strip dark");
        Verdict.Check("the cursor flashes as the desktop's preference says (30 ticks when unset)",
                      Mathf.Abs(GUI.skin.settings.cursorFlashSpeed - 2) < 0.001f, "" + GUI.skin.settings.cursorFlashSpeed);
    }

    // The field as its keys left it: the name typed, the field's paper with
    // dark letters, drawn by the style once the field gave up the keyboard.
    void CheckTheSignedField()
    {
        Rect field = new Rect(FieldArea.x, FieldArea.y, FieldArea.width, FieldArea.height);
        Verdict.Equal("the keys typed the guest's name", "ned", Guest);
        Verdict.Check("the styles' drawing was checked while the field had the keyboard", editingChecked, "never");
        Verdict.Check("the keys typed into the field were kept from the game's own input",
                      Input.eatKeyPressOnTextFieldFocus && keysTheGameSaw == "", "the game saw \"" + keysTheGameSaw + "\"");
        Verdict.Check("the signed field shows its paper", Share(field, IsPaper) > 0.7f, Share(field, IsPaper) + " paper");
        Verdict.Check("the signed field shows the name's letters", Share(field, IsInk) > 0.003f, Share(field, IsInk) + " ink");
        Verdict.Check("ExitGUI left its pass at once and the next passes drew", exitedOnce && !ranPastExit && guiCalls > 2,
                      "ran past it: " + ranPastExit + ", passes " + guiCalls);
    }

    static bool IsStripGreen(Color c) { return c.g > 0.45f && c.r < 0.25f && c.b < 0.3f; }
    static bool IsSelectionBlue(Color c) { return c.b > c.r + 0.15f && c.b > c.g; }
    static bool IsDark(Color c) { return c.r < 0.35f && c.g < 0.35f && c.b < 0.35f; }
    static bool IsInk(Color c) { return c.r < 0.6f && c.g < 0.6f && c.b < 0.6f; }
    static bool IsPaper(Color c) { return c.r > 0.8f && c.g > 0.78f && c.b > 0.65f; }

    // The share of the area's pixels on the screen (the GUI's y runs down,
    // the screen's up) that the test holds for.
    static float Share(Rect area, System.Func<Color, bool> test)
    {
        int width = (int)area.width, height = (int)area.height;
        Texture2D read = new Texture2D(width, height, TextureFormat.RGB24, false);
        read.ReadPixels(new Rect(area.x, Screen.height - area.y - height, width, height), 0, 0, false);
        Color[] pixels = read.GetPixels();
        Object.Destroy(read);
        int held = 0;
        foreach (Color c in pixels)
            if (test(c))
                held++;
        return (float)held / pixels.Length;
    }
}
