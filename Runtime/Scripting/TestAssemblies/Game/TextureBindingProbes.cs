using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the texture and render texture calls; each returns what it
// saw, an exception as "Type: message".
public static class TextureBindingProbe
{
    static string Length(Array array) { return array == null ? "null" : array.Length.ToString(); }

    // Rects in atlas pixels, then the atlas size.
    public static string Pack(Texture2D atlas, Texture2D first, Texture2D second, Texture2D third)
    {
        return Try(() =>
        {
            Rect[] rects = atlas.PackTextures(new Texture2D[] { first, second, third }, 0, 64, false);
            if (rects == null)
                return "null";
            string seen = rects.Length.ToString();
            foreach (Rect rect in rects)
                seen += " " + ((int)(rect.x * atlas.width)).ToString() + "," + ((int)(rect.y * atlas.height)).ToString() + ","
                        + ((int)(rect.width * atlas.width)).ToString() + "," + ((int)(rect.height * atlas.height)).ToString();
            return seen + " " + atlas.width.ToString() + "x" + atlas.height.ToString();
        });
    }

    // Packs, giving up the atlas's pixels, then raises the master texture
    // limit, which unloads every texture from the device and uploads it again.
    public static string PackUnreadableThenReload(Texture2D atlas, Texture2D first, Texture2D second)
    {
        return Try(() =>
        {
            Rect[] rects = atlas.PackTextures(new Texture2D[] { first, second }, 0, 64, true);
            if (rects == null)
                return "null";
            Texture.masterTextureLimit = Texture.masterTextureLimit + 1;
            return rects.Length.ToString();
        });
    }

    // A new texture's runtime memory size once applied: its device copy
    // counts, and a mip chain adds its levels.
    public static string RuntimeMemoryOnceApplied(int width, int height, bool mipmap)
    {
        return Try(() =>
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, mipmap);
            texture.Apply();
            int size = Profiler.GetRuntimeMemorySize(texture);
            NorvoEngine.Object.DestroyImmediate(texture);
            return size.ToString();
        });
    }

    // A new volume texture's runtime memory size once applied: its pixels
    // and its device copy.
    public static string VolumeRuntimeMemoryOnceApplied(int size, bool mipmap)
    {
        return Try(() =>
        {
            Texture3D texture = new Texture3D(size, size, size, TextureFormat.RGBA32, mipmap);
            texture.Apply(false);
            int bytes = Profiler.GetRuntimeMemorySize(texture);
            NorvoEngine.Object.DestroyImmediate(texture);
            return bytes.ToString();
        });
    }

    public static string Pixels32Count(Texture2D texture, int miplevel) { return Try(() => Length(texture.GetPixels32(miplevel))); }

    public static string PixelsCount(Texture2D texture, int blockWidth, int blockHeight)
    {
        return Try(() => Length(texture.GetPixels(0, 0, blockWidth, blockHeight, 0)));
    }

    public static string SetBlock32(Texture2D texture, int blockWidth, int blockHeight, int length)
    {
        Color32[] colors = new Color32[length];
        for (int i = 0; i < length; ++i)
            colors[i] = new Color32(200, 100, 50, 255);
        return Try(() => { texture.SetPixels32(0, 0, blockWidth, blockHeight, colors, 0); return "done"; });
    }

    public static string GetPixel(Texture2D texture) { return Try(() => texture.GetPixel(0, 0).r.ToString()); }

    // What a script reads of a texture's pixels: its first and last texels
    // as bytes, one texel through GetPixel, and whether it encodes as PNG.
    public static string ReadBack(Texture2D texture)
    {
        return Try(() =>
        {
            Color32[] texels = texture.GetPixels32();
            Color32 first = texels[0], last = texels[texels.Length - 1];
            Color one = texture.GetPixel(1, 0);
            byte[] png = texture.EncodeToPNG();
            return first.r + "," + first.g + "," + first.b + "," + first.a + " " + last.r + "," + last.g + "," + last.b + "," + last.a +
                   " " + (int)Math.Round(one.r * 255) + " " + (png != null && png.Length > 8 && png[1] == 'P' ? "png" : "no png");
        });
    }

    public static string Create2D(int width, int height)
    {
        return Try(() => { Texture2D made = new Texture2D(width, height); return made.width + "x" + made.height + " " + (int)made.format; });
    }

    public static string CubePixels(Cubemap cubemap, int miplevel) { return Try(() => Length(cubemap.GetPixels(CubemapFace.PositiveX, miplevel))); }

    public static string VolumePixels(Texture3D texture, int miplevel) { return Try(() => Length(texture.GetPixels32(miplevel))); }

    public static string Depths()
    {
        RenderTexture rt = new RenderTexture(32, 32, 0);
        string seen = "";
        foreach (int bits in new int[] {8, 17, 32, -5, 16, 24, 0})
        {
            rt.depth = bits;
            seen += (seen.Length == 0 ? "" : " ") + rt.depth;
        }
        return seen;
    }

    public static string Shape(int width, int height)
    {
        RenderTexture rt = new RenderTexture(width, height, 24);
        string seen = rt.isPowerOfTwo + " " + rt.IsCreated();
        rt.isPowerOfTwo = !rt.isPowerOfTwo;
        rt.isVolume = true;
        seen += " " + rt.isPowerOfTwo + " " + rt.isVolume;
        rt.isCubemap = false;
        seen += " " + rt.isVolume + " " + rt.isCubemap;
        return seen;
    }

    public static string ReleaseTemporary(RenderTexture rt) { return Try(() => { RenderTexture.ReleaseTemporary(rt); return "done"; }); }

    public static string Temporary(int depthBits)
    {
        RenderTexture rt = RenderTexture.GetTemporary(16, 16, depthBits);
        string seen = rt.depth + " " + rt.width;
        RenderTexture.ReleaseTemporary(rt);
        return seen;
    }

    public static string OnWorker(Texture texture)
    {
        string seen = null;
        Thread worker = new Thread(() => seen = Try(() => { texture.filterMode = FilterMode.Point; return "done"; }));
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string OnDestroyed(Texture texture) { return Try(() => texture.width.ToString()); }
}
