using System;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Sprites;
using static ProbeCall;

// Scenarios over the sprite area (Sprite, SpriteRenderer, DataUtility); each
// returns what it saw, an exception as "Type: message".
public static class SpritesBindingProbe
{
    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        if (float.IsNaN(value))
            return "NaN";
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Describe(Rect rect)
    {
        return Milli(rect.x) + "," + Milli(rect.y) + "," + Milli(rect.width) + "," + Milli(rect.height);
    }

    public static string Create(Texture2D texture, float x, float y, float width, float height)
    {
        return Try(() =>
        {
            Sprite sprite = Sprite.Create(texture, new Rect(x, y, width, height), new Vector2(0.5F, 0.5F), 100.0F, 0, SpriteMeshType.FullRect);
            return sprite == null ? "null" : Describe(sprite.rect) + " " + Milli(sprite.pixelsPerUnit) + " " + sprite.packed;
        });
    }

    public static string Packing(Sprite sprite)
    {
        return sprite.packed + " | " + Try(() => sprite.packingMode.ToString()) + " | " + Try(() => ((int)sprite.packingRotation).ToString()) +
               " | " + Try(() => Describe(sprite.textureRect)) + " | " + Try(() => Milli(sprite.textureRectOffset.x));
    }

    public static string Geometry(Sprite sprite)
    {
        return sprite.vertices.Length + " " + sprite.uv.Length + " " + sprite.triangles.Length;
    }

    public static string Override(Sprite sprite)
    {
        sprite.OverrideGeometry(new Vector2[] { new Vector2(0, 0), new Vector2(8, 0), new Vector2(0, 8) }, new ushort[] { 0, 1, 2 });
        return Geometry(sprite);
    }

    public static string MinSize(Sprite sprite)
    {
        Vector2 size = DataUtility.GetMinSize(sprite);
        Vector4 border = sprite.border;
        return Milli(size.x) + "," + Milli(size.y) + " " + Milli(border.x) + "," + Milli(border.w);
    }

    public static string Renderer(SpriteRenderer renderer, Sprite sprite)
    {
        renderer.sprite = sprite;
        renderer.flipY = true;
        renderer.color = new Color(0.5F, 0.25F, 1, 1);
        Color color = renderer.color;
        string seen = (ReferenceEquals(renderer.sprite, sprite) ? "same" : "other") + " " + renderer.flipX + " " + renderer.flipY + " " +
                      Milli(color.r) + "," + Milli(color.g);
        renderer.sprite = null;
        return seen + " " + (renderer.sprite == null ? "cleared" : "kept");
    }

    public static string OnWorker(Texture2D texture)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => Create(texture, 0, 0, 8, 8)) + " | " +
                                                Try(() => (Sprite.Create(null, new Rect(), new Vector2()) == null).ToString()));
        worker.Start();
        worker.Join();
        return seen;
    }
}
