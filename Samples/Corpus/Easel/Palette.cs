using NorvoEngine;

// A strip of swatches round the colour wheel, one texture pixel each.
public class Palette : MonoBehaviour
{
    public int swatches = 8;
    public Texture2D Strip { get; private set; }
    SpriteRenderer look;

    void Awake()
    {
        Strip = new Texture2D(swatches, 1, TextureFormat.RGBA32, false);
        Strip.filterMode = FilterMode.Point;
        Color[] colours = new Color[swatches];
        for (int i = 0; i < swatches; i++)
            colours[i] = Swatch(i);
        Strip.SetPixels(colours);
        Strip.Apply(false);
        look = GetComponent<SpriteRenderer>();
        look.sprite = Sprite.Create(Strip, new Rect(0, 0, swatches, 1), new Vector2(0.5f, 0.5f), 2.0f);
    }

    public Color Swatch(int index) { return Color.HSVToRGB(index / (float)swatches, 0.8f, 0.9f); }

    // The swatch under a point of the screen, -1 off the strip.
    public int SwatchAt(Vector3 screen)
    {
        Vector3 world = Camera.main.ScreenToWorldPoint(screen);
        Bounds area = look.bounds;
        if (world.y < area.min.y || world.y > area.max.y || world.x < area.min.x || world.x >= area.max.x)
            return -1;
        return Mathf.FloorToInt((world.x - area.min.x) / area.size.x * swatches);
    }

    public Color Pick(int index) { return Strip.GetPixel(index, 0); }
}
