using System;
using System.IO;
using NorvoEngine;

// The paint program's steps: the log says what the painter does next, the
// window check's pointer and keys do it (in batch mode the easel plays the
// same pointer and keys itself); then the easel checks the pixels painted,
// undone, saved as a PNG and a JPEG and read back.
public class Easel : MonoBehaviour
{
    PaintCanvas canvas;
    Palette palette;
    SpriteRenderer savedCopy;

    enum Step { Starting, PickRed, StrokeAcross, PickCyan, BiggerBrush, StrokeDown, Undo, Save, Done }
    Step step = Step.Starting;
    float waitingSince;
    int doneAt = -1;
    int picked = -1;
    bool stroked;
    Color32[] afterFirstStroke;

    void Start()
    {
        Verdict.Begin("Easel");
        canvas = FindObjectOfType<PaintCanvas>();
        palette = FindObjectOfType<Palette>();
        savedCopy = GameObject.Find("Saved Copy").GetComponent<SpriteRenderer>();
        CheckFreshCanvas();
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
        if (Application.isBatchmode)
            PlayStep();
    }

    // The screen point over a pixel's middle of the canvas.
    Vector3 OverPixel(int x, int y)
    {
        Bounds area = canvas.GetComponent<Renderer>().bounds;
        Vector3 world = new Vector3(area.min.x + (x + 0.5f) / canvas.size * area.size.x,
                                    area.min.y + (y + 0.5f) / canvas.size * area.size.y, 0);
        return Camera.main.WorldToScreenPoint(world);
    }

    Vector3 OverSwatch(int index)
    {
        Bounds area = palette.GetComponent<Renderer>().bounds;
        return Camera.main.WorldToScreenPoint(new Vector3(area.min.x + (index + 0.5f) / palette.swatches * area.size.x,
                                                          area.center.y, 0));
    }

    // Batch mode's painter: the same pointer and keys the window's does.
    void PlayStep()
    {
        switch (step)
        {
            case Step.PickRed: PointerDown(OverSwatch(0)); PointerUp(); break;
            case Step.PickCyan: PointerDown(OverSwatch(4)); PointerUp(); break;
            case Step.StrokeAcross:
                PointerDown(OverPixel(8, 32));
                PointerHeld(OverPixel(30, 32));
                PointerHeld(OverPixel(56, 32));
                PointerUp();
                break;
            case Step.StrokeDown:
                PointerDown(OverPixel(40, 56));
                PointerHeld(OverPixel(40, 8));
                PointerUp();
                break;
            case Step.BiggerBrush: KeyPressed(KeyCode.UpArrow); break;
            case Step.Undo: KeyPressed(KeyCode.Escape); break;
            case Step.Save: KeyPressed(KeyCode.Return); break;
        }
    }

    void PointerDown(Vector3 screen)
    {
        int swatch = palette.SwatchAt(screen);
        if (swatch >= 0)
        {
            picked = swatch;
            canvas.brushColour = palette.Pick(swatch);
            Debug.Log("Picked swatch " + swatch);
            return;
        }
        canvas.BeginStroke(screen);
    }

    void PointerHeld(Vector3 screen)
    {
        canvas.ContinueStroke(screen);
        // The window's pointer lets go once the stroke has come all the way.
        if (!canvas.Stroking)
            return;
        if (step == Step.StrokeAcross && canvas.LastPixel.x >= 56)
            Say("The stroke reached the right of the canvas");
        if (step == Step.StrokeDown && canvas.LastPixel.y < 9)
            Say("The stroke reached the bottom of the canvas");
    }

    // Each line once: the window's steps wait for it.
    readonly System.Collections.Generic.HashSet<string> said = new System.Collections.Generic.HashSet<string>();
    void Say(string line)
    {
        if (said.Add(line))
            Debug.Log(line);
    }

    void PointerUp()
    {
        if (canvas.EndStroke() && (step == Step.StrokeAcross || step == Step.StrokeDown))
            stroked = true;
    }

    void KeyPressed(KeyCode key)
    {
        if (key == KeyCode.UpArrow && step == Step.BiggerBrush)
        {
            canvas.brushRadius++;
            Verdict.Equal("Up made the brush bigger", 3, canvas.brushRadius);
            Settings.Remember(canvas.brushRadius);
            Settings.CheckRemembered(3);
            Next(Step.StrokeDown, "Paint a stroke down the canvas");
        }
        else if (key == KeyCode.Escape && step == Step.Undo)
        {
            Verdict.Check("Escape undid a stroke", canvas.Undo(), "nothing to undo");
            CheckUndone();
            Next(Step.Save, "Press Return to save the drawing");
        }
        else if (key == KeyCode.Return && step == Step.Save)
        {
            Save();
            Next(Step.Done, "Easel done");
            doneAt = Time.frameCount + 3;
        }
    }

    void Update()
    {
        if (!Application.isBatchmode)
            ReadThePainter();
        switch (step)
        {
            case Step.Starting:
                if (Time.frameCount > 5)
                    Next(Step.PickRed, "Click the red swatch");
                break;
            case Step.PickRed:
                if (picked >= 0)
                    Picked(0, Step.StrokeAcross, "Paint a stroke across the canvas");
                break;
            case Step.StrokeAcross:
                if (stroked)
                    CheckFirstStroke();
                break;
            case Step.PickCyan:
                if (picked >= 0)
                    Picked(4, Step.BiggerBrush, "Press Up for a bigger brush");
                break;
            case Step.StrokeDown:
                if (stroked)
                    CheckSecondStroke();
                break;
            case Step.Done:
                if (Time.frameCount == doneAt)
                    Verdict.Screenshot();
                if (Time.frameCount >= doneAt + 2)
                    Verdict.End();
                break;
        }
        // The pointer and keys are a person's: a wait on them is bounded in real time.
        if (step != Step.Done && step != Step.Starting && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }

    void ReadThePainter()
    {
        if (Input.GetMouseButtonDown(0))
            PointerDown(Input.mousePosition);
        else if (Input.GetMouseButton(0))
            PointerHeld(Input.mousePosition);
        if (Input.GetMouseButtonUp(0))
        {
            // A release may come in the frame of the last move.
            PointerHeld(Input.mousePosition);
            PointerUp();
        }
        foreach (KeyCode key in new[] { KeyCode.UpArrow, KeyCode.Escape, KeyCode.Return })
            if (Input.GetKeyDown(key))
                KeyPressed(key);
    }

    static bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    static int Differing(Color32[] a, Color32[] b)
    {
        if (a.Length != b.Length)
            return Math.Max(a.Length, b.Length);
        int count = 0;
        for (int i = 0; i < a.Length; i++)
            if (!Same(a[i], b[i]))
                count++;
        return count;
    }

    string At(int x, int y) { return canvas.Picture.GetPixel(x, y).ToString(); }

    bool Painted(int x, int y, Color colour) { return Same(canvas.Picture.GetPixel(x, y), colour); }

    void Picked(int expected, Step next, string say)
    {
        Verdict.Equal("the click picked swatch " + expected, expected, picked);
        Color wanted = palette.Swatch(expected);
        Color got = canvas.brushColour;
        Verdict.Check("the brush took the swatch's colour from the strip",
                      Mathf.Abs(got.r - wanted.r) < 0.003f && Mathf.Abs(got.g - wanted.g) < 0.003f &&
                          Mathf.Abs(got.b - wanted.b) < 0.003f,
                      "wanted " + wanted + ", got " + got);
        float h, s, v;
        Color.RGBToHSV(wanted, out h, out s, out v);
        Verdict.Check("the swatch's colour goes back to its hue", Mathf.Abs(h - expected / 8.0f) < 0.001f && Mathf.Abs(v - 0.9f) < 0.001f,
                      "h " + h + " v " + v);
        picked = -1;
        stroked = false;
        Next(next, say);
    }

    void CheckFreshCanvas()
    {
        Texture2D picture = canvas.Picture;
        Verdict.Equal("the canvas's size", "64x64", picture.width + "x" + picture.height);
        Verdict.Equal("the canvas has its mip chain", 7, picture.mipmapCount);
        Verdict.Equal("the canvas's texel size", new Vector2(1 / 64.0f, 1 / 64.0f).ToString("F5"), picture.texelSize.ToString("F5"));
        Verdict.Equal("the canvas filters by point", FilterMode.Point, picture.filterMode);
        Verdict.Equal("the canvas clamps", TextureWrapMode.Clamp, picture.wrapMode);
        Verdict.Equal("the fresh canvas is white", 0, Differing(WhitePixels(4096), picture.GetPixels32()));
        Verdict.Check("the system takes the canvas's format", SystemInfo.SupportsTextureFormat(TextureFormat.RGBA32) && SystemInfo.maxTextureSize >= 64,
                      "max " + SystemInfo.maxTextureSize);
    }

    static Color32[] WhitePixels(int count)
    {
        Color32[] pixels = new Color32[count];
        for (int i = 0; i < count; i++)
            pixels[i] = new Color32(255, 255, 255, 255);
        return pixels;
    }

    void CheckFirstStroke()
    {
        Color red = canvas.brushColour;
        Verdict.Check("the stroke painted its middle", Painted(32, 32, red), At(32, 32));
        int tall = 0;
        for (int y = 0; y < 64; y++)
            if (Painted(32, y, red))
                tall++;
        Verdict.Equal("the stroke is as wide as the brush", 5, tall);
        Verdict.Check("the stroke reaches both ends and no further",
                      Painted(6, 32, red) && !Painted(5, 32, red) && Painted(58, 32, red) && !Painted(59, 32, red),
                      At(5, 32) + " " + At(6, 32) + " " + At(58, 32) + " " + At(59, 32));
        Verdict.Check("the canvas away from the stroke stays white", Painted(32, 50, Color.white), At(32, 50));
        Verdict.Equal("the stroke's copy kept for undo", 1, canvas.UndoDepth);
        afterFirstStroke = canvas.Picture.GetPixels32();
        Next(Step.PickCyan, "Click the cyan swatch");
    }

    void CheckSecondStroke()
    {
        Color cyan = canvas.brushColour;
        int wide = 0;
        for (int x = 0; x < 64; x++)
            if (Painted(x, 20, cyan))
                wide++;
        Verdict.Equal("the bigger brush paints wider", 7, wide);
        Verdict.Check("the second stroke paints over the first where they cross", Painted(40, 32, cyan), At(40, 32));
        Verdict.Equal("each stroke's copy kept for undo", 2, canvas.UndoDepth);
        Next(Step.Undo, "Press Escape to undo the last stroke");
    }

    void CheckUndone()
    {
        Verdict.Equal("the undo gives back the canvas after the first stroke", 0,
                      Differing(afterFirstStroke, canvas.Picture.GetPixels32()));
        Verdict.Check("the undone stroke is gone", Painted(40, 20, Color.white), At(40, 20));
        Verdict.Equal("the first stroke's copy left to undo", 1, canvas.UndoDepth);
    }

    void Save()
    {
        Texture2D picture = canvas.Picture;
        string folder = Application.persistentDataPath;
        string pngPath = Path.Combine(folder, "Easel drawing.png");
        File.WriteAllBytes(pngPath, picture.EncodeToPNG());
        byte[] png = File.ReadAllBytes(pngPath);
        Verdict.Check("the saved file is a PNG", png.Length > 8 && png[0] == 0x89 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G',
                      png.Length + " bytes");
        Texture2D loaded = new Texture2D(2, 2);
        Verdict.Check("the PNG loads back", loaded.LoadImage(png), "LoadImage false");
        Verdict.Equal("the PNG's size", "64x64", loaded.width + "x" + loaded.height);
        Verdict.Equal("the PNG holds every pixel painted", 0, Differing(picture.GetPixels32(), loaded.GetPixels32()));
        Verdict.Equal("the PNG loads as 32-bit colour", TextureFormat.ARGB32, loaded.format);
        Verdict.Equal("the PNG's texture keeps its mip chain", 7, loaded.mipmapCount);
        loaded.filterMode = FilterMode.Point;
        // Shown and no longer painted on: its pixels may leave the memory.
        loaded.Apply(true, true);
        string refused = "";
        try
        {
            loaded.GetPixel(0, 0);
        }
        catch (Exception e)
        {
            refused = e.GetType().Name;
        }
        Verdict.Check("the shown copy is no longer readable", refused != "", "GetPixel read it");
        savedCopy.sprite = Sprite.Create(loaded, new Rect(0, 0, 64, 64), new Vector2(0.5f, 0.5f), 16.0f);

        byte[] jpg = picture.EncodeToJPG(90);
        File.WriteAllBytes(Path.Combine(folder, "Easel drawing.jpg"), jpg);
        Verdict.Check("the JPEG starts as one", jpg.Length > 2 && jpg[0] == 0xFF && jpg[1] == 0xD8, jpg.Length + " bytes");
        Texture2D photo = new Texture2D(2, 2);
        photo.LoadImage(File.ReadAllBytes(Path.Combine(folder, "Easel drawing.jpg")));
        Verdict.Equal("the JPEG loads as 24-bit colour", TextureFormat.RGB24, photo.format);
        Color stroke = photo.GetPixel(32, 32), paper = photo.GetPixel(32, 50);
        Verdict.Check("the JPEG keeps the stroke red and the paper white",
                      stroke.r > 0.75f && stroke.g < 0.35f && paper.r > 0.9f && paper.g > 0.9f && paper.b > 0.9f,
                      "stroke " + stroke + ", paper " + paper);
        byte[] again = photo.EncodeToPNG();
        Texture2D reread = new Texture2D(2, 2, TextureFormat.RGBA32, false);
        reread.LoadImage(again);
        Verdict.Equal("the JPEG's picture saved again as a PNG holds its pixels", 0, Differing(photo.GetPixels32(), reread.GetPixels32()));

        // A save cut short on the disk: the load still succeeds, with the
        // error picture.
        byte[] torn = new byte[png.Length / 2];
        Array.Copy(png, torn, torn.Length);
        File.WriteAllBytes(Path.Combine(folder, "Easel torn.png"), torn);
        Texture2D damaged = new Texture2D(64, 64);
        bool took = damaged.LoadImage(File.ReadAllBytes(Path.Combine(folder, "Easel torn.png")));
        Verdict.Check("a torn PNG loads as the 8 x 8 error picture", took && damaged.width == 8 && damaged.height == 8,
                      took + " " + damaged.width + "x" + damaged.height);
        CheckMips(picture);
        CheckCopies(picture);
    }

    // The mip chain a paint program's zoomed-out view draws from.
    void CheckMips(Texture2D picture)
    {
        Color32[] top = picture.GetPixels32();
        float r = 0, g = 0, b = 0;
        foreach (Color32 pixel in top)
        {
            r += pixel.r;
            g += pixel.g;
            b += pixel.b;
        }
        Color mean = new Color(r / top.Length / 255, g / top.Length / 255, b / top.Length / 255);
        Color[] smallest = picture.GetPixels(6);
        Verdict.Equal("the smallest mip is one pixel", 1, smallest.Length);
        Verdict.Check("the smallest mip is the canvas's mean", smallest.Length == 1 && Mathf.Abs(smallest[0].r - mean.r) < 0.02f &&
                      Mathf.Abs(smallest[0].g - mean.g) < 0.02f && Mathf.Abs(smallest[0].b - mean.b) < 0.02f,
                      "mean " + mean + ", mip " + (smallest.Length > 0 ? smallest[0].ToString() : "none"));
        Color[] half = picture.GetPixels(1);
        Verdict.Equal("the first mip is a quarter of the canvas", 32 * 32, half.Length);
        Color down = half.Length == 1024 ? half[16 * 32 + 16] : Color.clear;
        Verdict.Check("the first mip's pixel at the stroke is red", down.r > 0.8f && down.g < 0.3f, down.ToString());
    }

    // Stickers stamped with a block of 32-bit pixels, packed with the
    // palette into one atlas, and a tiling brush read past its edge.
    void CheckStickers(Texture2D picture)
    {
        Texture2D sticker = new Texture2D(16, 16, TextureFormat.RGBA32, false);
        sticker.SetPixels32(WhitePixels(256));
        Color32[] star = new Color32[4 * 4];
        for (int i = 0; i < star.Length; i++)
            star[i] = new Color32(250, 200, 0, 255);
        sticker.SetPixels32(6, 6, 4, 4, star, 0);
        sticker.Apply();
        Verdict.Check("the stamp landed in its block", Same(sticker.GetPixel(6, 6), star[0]) && Same(sticker.GetPixel(9, 9), star[0]) &&
                      Same(sticker.GetPixel(10, 9), Color.white) && Same(sticker.GetPixel(5, 6), Color.white),
                      sticker.GetPixel(6, 6) + " " + sticker.GetPixel(10, 9));

        Texture2D atlas = new Texture2D(8, 8);
        Rect[] places = atlas.PackTextures(new[] { sticker, palette.Strip }, 2, 256);
        Verdict.Equal("the atlas places both", 2, places.Length);
        if (places.Length == 2)
        {
            int sx = Mathf.RoundToInt(places[0].x * atlas.width), sy = Mathf.RoundToInt(places[0].y * atlas.height);
            int px = Mathf.RoundToInt(places[1].x * atlas.width), py = Mathf.RoundToInt(places[1].y * atlas.height);
            Verdict.Check("the atlas holds the sticker's stamp where it placed it", Same(atlas.GetPixel(sx + 7, sy + 7), star[0]),
                          atlas.GetPixel(sx + 7, sy + 7) + " at " + places[0]);
            Verdict.Check("the atlas holds the palette's swatches where it placed them",
                          Same(atlas.GetPixel(px + 4, py), palette.Pick(4)), atlas.GetPixel(px + 4, py) + " at " + places[1]);
            Verdict.Check("the places do not overlap", !places[0].Overlaps(places[1]), places[0] + " " + places[1]);
        }

        Texture2D tile = new Texture2D(4, 1, TextureFormat.RGBA32, false);
        tile.SetPixels(new[] { Color.red, Color.white, Color.white, Color.blue });
        tile.Apply();
        // The sampler has no half-texel offset: a pixel's corner reads it
        // alone, its right edge the mean of it and the next.
        tile.wrapMode = TextureWrapMode.Repeat;
        Color past = tile.GetPixelBilinear(1, 0);
        Color between = tile.GetPixelBilinear(0.5f / 4, 0);
        tile.wrapMode = TextureWrapMode.Clamp;
        Color held = tile.GetPixelBilinear(1, 0);
        Verdict.Check("a tiling brush read past its edge repeats, a clamped one holds its edge", Same(past, Color.red) && Same(held, Color.blue),
                      "repeat " + past + ", clamp " + held);
        Verdict.Check("a read between two pixels is their mean", Same(between, new Color(1, 0.5f, 0.5f, 1)), between.ToString());
    }

    // A thumbnail resized from the first mip, a raw copy, and reads that
    // must agree with GetPixel.
    void CheckCopies(Texture2D picture)
    {
        Texture2D thumb = new Texture2D(64, 64, TextureFormat.RGBA32, false);
        Verdict.Check("the thumbnail resizes", thumb.Resize(32, 32), "Resize false");
        Verdict.Equal("the thumbnail's size", "32x32", thumb.width + "x" + thumb.height);
        Texture2D icon = new Texture2D(64, 64, TextureFormat.RGBA32, true);
        Verdict.Check("the icon resizes to another format", icon.Resize(16, 16, TextureFormat.RGB24, false), "Resize false");
        Verdict.Equal("the icon's size, format and mips", "16x16 RGB24 1",
                      icon.width + "x" + icon.height + " " + icon.format + " " + icon.mipmapCount);
        Color[] half = picture.GetPixels(1);
        thumb.SetPixels(half);
        thumb.Apply(false);
        Verdict.Check("the thumbnail holds the first mip", half.Length == 1024 && Same(thumb.GetPixel(16, 16), half[16 * 32 + 16]),
                      thumb.GetPixel(16, 16).ToString());

        byte[] raw = picture.GetRawTextureData();
        Verdict.Equal("the raw data holds every mip", 4 * (4096 + 1024 + 256 + 64 + 16 + 4 + 1), raw.Length);
        Texture2D copy = new Texture2D(64, 64, TextureFormat.RGBA32, true);
        copy.LoadRawTextureData(raw);
        copy.Apply(false);
        Verdict.Equal("the raw copy's pixels are the canvas's", 0, Differing(picture.GetPixels32(), copy.GetPixels32()));

        Color[] block = picture.GetPixels(30, 28, 4, 8);
        bool agree = block.Length == 32;
        for (int i = 0; agree && i < block.Length; i++)
            agree = Same(block[i], picture.GetPixel(30 + i % 4, 28 + i / 4));
        Verdict.Check("a block read agrees with GetPixel", agree, block.Length + " pixels");
        Color[] halfBlock = picture.GetPixels(14, 14, 4, 4, 1);
        Verdict.Check("a block read of the first mip agrees with its whole read", halfBlock.Length == 16 &&
                      Same(halfBlock[2 * 4 + 2], half[16 * 32 + 16]), halfBlock.Length + " pixels");
        CheckStickers(picture);
        Color bilinear = picture.GetPixelBilinear(32.0f / 64, 32.0f / 64);
        Verdict.Check("a bilinear read at a pixel's corner is that pixel", Same(bilinear, picture.GetPixel(32, 32)),
                      bilinear + " against " + picture.GetPixel(32, 32));
    }
}
