using System.Collections.Generic;
using NorvoEngine;

// A hotspot of the room, with its own ear for the pointer as the tutorials
// write it: over it the cursor turns to its kind's ("look" or "use"), off it
// back to the game's own default, and a press acts on it. Every message it
// hears and every cursor it sets is noted, in order, for the game's checks.
public class Hotspot : MonoBehaviour
{
    public static readonly List<string> heard = new List<string>();
    public static readonly List<string> cursors = new List<string>();
    static Texture2D lookCursor, useCursor;

    public string kind = "look";

    public static Manor room;

    // The two cursors the script paints: a ring for looking, a filled
    // square with a pointing tip for using; hot spots at their tips.
    static Texture2D Paint(bool look)
    {
        Texture2D texture = new Texture2D(32, 32, TextureFormat.RGBA32, false);
        Color32[] pixels = new Color32[32 * 32];
        Color32 ink = look ? new Color32(250, 230, 60, 255) : new Color32(60, 220, 250, 255);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                int dx = x - 16, dy = y - 16;
                int distance = dx * dx + dy * dy;
                bool inked = look ? distance >= 64 && distance <= 144 : (x >= 6 && x < 26 && y >= 4 && y < 22) || (x >= 12 && x < 18 && y >= 22);
                pixels[y * 32 + x] = inked ? ink : new Color32(0, 0, 0, 0);
            }
        texture.SetPixels32(pixels);
        texture.Apply();
        return texture;
    }

    public static Vector2 HotspotOf(string kind)
    {
        return kind == "look" ? new Vector2(16, 16) : new Vector2(15, 0);
    }

    static void SetCursorOf(string kind)
    {
        if (lookCursor == null)
        {
            lookCursor = Paint(true);
            useCursor = Paint(false);
        }
        Cursor.SetCursor(kind == "look" ? lookCursor : useCursor, HotspotOf(kind), CursorMode.Auto);
        cursors.Add(kind);
    }

    void OnMouseEnter()
    {
        heard.Add("enter " + name);
        SetCursorOf(kind);
    }

    void OnMouseExit()
    {
        heard.Add("exit " + name);
        Cursor.SetCursor(null, Vector2.zero, CursorMode.Auto);
        cursors.Add("default");
    }

    void OnMouseDown()
    {
        heard.Add("down " + name);
        if (room != null)
            room.Act(this);
    }
}
