using System.Collections.Generic;
using NorvoEngine;

// The dialogue window along the bottom of the screen, drawn by OnGUI in a
// skin of the game's own: a dark box, the speaker's name in gold, the line
// in a wrapped pale label and the replies below it, the picked one lit.
public class DialogueWindow : MonoBehaviour
{
    public static readonly Rect Box = new Rect(20, 300, 600, 165);
    public static readonly Rect NameArea = new Rect(36, 306, 400, 30);
    public static readonly Rect TextArea = new Rect(36, 336, 568, 74);
    public static readonly Rect RepliesArea = new Rect(52, 366, 540, 96);

    GUISkin skin;
    GUIStyle nameStyle;
    GUIStyle pickedStyle;
    GUIStyle replyStyle;

    public string Speaker = "";
    public string Text = "";
    public readonly List<string> Replies = new List<string>();
    public int Picked = -1;

    public GUISkin Skin { get { MakeSkin(); return skin; } }
    public GUIStyle NameStyle { get { MakeSkin(); return nameStyle; } }

    static Texture2D Plain(Color colour)
    {
        Texture2D texture = new Texture2D(2, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
                texture.SetPixel(x, y, colour);
        texture.Apply();
        return texture;
    }

    void MakeSkin()
    {
        if (skin != null)
            return;
        Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        skin = ScriptableObject.CreateInstance<GUISkin>();
        skin.font = font;
        skin.box = new GUIStyle();
        skin.box.normal.background = Plain(new Color(0.12f, 0.08f, 0.06f, 1));
        skin.label = new GUIStyle();
        skin.label.font = font;
        skin.label.fontSize = 18;
        skin.label.wordWrap = true;
        skin.label.normal.textColor = new Color(0.96f, 0.92f, 0.8f, 1);
        nameStyle = new GUIStyle(skin.label);
        nameStyle.name = "speaker";
        nameStyle.fontSize = 22;
        nameStyle.wordWrap = false;
        nameStyle.normal.textColor = new Color(1, 0.78f, 0.25f, 1);
        pickedStyle = new GUIStyle(skin.label);
        pickedStyle.name = "picked reply";
        pickedStyle.normal.textColor = new Color(1, 1, 0.35f, 1);
        replyStyle = new GUIStyle(skin.label);
        replyStyle.name = "reply";
        replyStyle.normal.textColor = new Color(0.6f, 0.58f, 0.52f, 1);
        skin.customStyles = new GUIStyle[] { nameStyle, pickedStyle, replyStyle };
    }

    void OnGUI()
    {
        MakeSkin();
        if (Speaker == "")
            return;
        GUI.skin = skin;
        GUI.Box(Box, "");
        GUI.Label(NameArea, Speaker, GUI.skin.GetStyle("speaker"));
        if (Replies.Count == 0)
        {
            GUI.Label(TextArea, Text);
            return;
        }
        GUI.Label(TextArea, Text);
        GUILayout.BeginArea(RepliesArea);
        for (int i = 0; i < Replies.Count; i++)
            GUILayout.Label((i == Picked ? "> " : "   ") + Replies[i], GUI.skin.GetStyle(i == Picked ? "picked reply" : "reply"));
        GUILayout.EndArea();
    }
}
