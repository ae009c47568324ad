using System.Collections.Generic;
using NorvoEngine;

// The picture being painted: a texture of the game's own drawn by the
// canvas's sprite, a round brush of a size and a colour, and an undo stack
// of copies taken before each stroke.
public class PaintCanvas : MonoBehaviour
{
    public int size = 64;
    public int brushRadius = 2;
    public Color brushColour = Color.black;

    public Texture2D Picture { get; private set; }
    readonly Stack<Color32[]> undo = new Stack<Color32[]>();
    SpriteRenderer look;
    bool stroking;
    int strokes;
    Vector2 last;

    void Awake()
    {
        Picture = new Texture2D(size, size, TextureFormat.RGBA32, true);
        Picture.filterMode = FilterMode.Point;
        Picture.wrapMode = TextureWrapMode.Clamp;
        Clear(Color.white);
        look = GetComponent<SpriteRenderer>();
        look.sprite = Sprite.Create(Picture, new Rect(0, 0, size, size), new Vector2(0.5f, 0.5f), 16.0f);
    }

    public void Clear(Color colour)
    {
        Color32[] pixels = new Color32[size * size];
        for (int i = 0; i < pixels.Length; i++)
            pixels[i] = colour;
        Picture.SetPixels32(pixels);
        Picture.Apply();
    }

    public int UndoDepth { get { return undo.Count; } }

    // The canvas's pixel under a point of the screen, or false off it.
    public bool PixelAt(Vector3 screen, out Vector2 pixel)
    {
        Vector3 world = Camera.main.ScreenToWorldPoint(screen);
        Bounds area = look.bounds;
        pixel = new Vector2((world.x - area.min.x) / area.size.x * size, (world.y - area.min.y) / area.size.y * size);
        return pixel.x >= 0 && pixel.y >= 0 && pixel.x < size && pixel.y < size;
    }

    public void BeginStroke(Vector3 screen)
    {
        Vector2 pixel;
        if (!PixelAt(screen, out pixel))
            return;
        undo.Push(Picture.GetPixels32());
        stroking = true;
        last = pixel;
        strokes++;
        Debug.Log("Stroke " + strokes + " begun");
        Dab(pixel);
        Picture.Apply();
    }

    public void ContinueStroke(Vector3 screen)
    {
        Vector2 pixel;
        if (!stroking || !PixelAt(screen, out pixel))
            return;
        // The pointer jumps between frames: fill the way with dabs.
        float length = Vector2.Distance(last, pixel);
        int steps = Mathf.Max(1, Mathf.CeilToInt(length));
        for (int i = 1; i <= steps; i++)
            Dab(Vector2.Lerp(last, pixel, i / (float)steps));
        last = pixel;
        Picture.Apply();
    }

    // Whether a stroke was under way.
    // The pixel the stroke under way last reached.
    public Vector2 LastPixel { get { return last; } }
    public bool Stroking { get { return stroking; } }

    public bool EndStroke()
    {
        bool was = stroking;
        stroking = false;
        return was;
    }

    public bool Undo()
    {
        if (undo.Count == 0)
            return false;
        Picture.SetPixels32(undo.Pop());
        Picture.Apply();
        return true;
    }

    // A round dab: the block round the point read, painted and written back.
    void Dab(Vector2 at)
    {
        int cx = Mathf.FloorToInt(at.x), cy = Mathf.FloorToInt(at.y);
        int x0 = Mathf.Max(0, cx - brushRadius), y0 = Mathf.Max(0, cy - brushRadius);
        int x1 = Mathf.Min(size - 1, cx + brushRadius), y1 = Mathf.Min(size - 1, cy + brushRadius);
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        Color[] block = Picture.GetPixels(x0, y0, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                int dx = x0 + x - cx, dy = y0 + y - cy;
                if (dx * dx + dy * dy <= brushRadius * brushRadius)
                    block[y * w + x] = brushColour;
            }
        Picture.SetPixels(x0, y0, w, h, block);
    }
}
