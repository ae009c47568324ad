using System;
using NorvoEngine;
using static ProbeCall;

// Scenarios over billboard assets and renderers; each returns what it saw,
// an exception as "Type: message".
public static class BillboardBindingProbe
{
    static string Milli(float value)
    {
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    public static string Sizes(BillboardAsset asset, float width)
    {
        return Try(() =>
        {
            string text = Milli(asset.width) + " " + Milli(asset.height) + " " + Milli(asset.bottom);
            asset.width = width;
            asset.height = width + 1;
            asset.bottom = width + 2;
            return text + " | " + Milli(asset.width) + " " + Milli(asset.height) + " " + Milli(asset.bottom) + " | " + asset.imageCount +
                   " " + asset.vertexCount + " " + asset.indexCount;
        });
    }

    public static string SetWidth(BillboardAsset asset, float width)
    {
        return Try(() =>
        {
            asset.width = width;
            return "ok";
        });
    }

    public static string SwapMaterial(BillboardAsset asset, Material material)
    {
        return Try(() =>
        {
            Material before = asset.material;
            asset.material = material;
            Material after = asset.material;
            return (before == null ? "null" : before.name) + " " + (after == null ? "null" : after.name);
        });
    }

    public static string RenderMesh(BillboardAsset asset, Mesh mesh, float width, float height, float rotation)
    {
        return Try(() =>
        {
            asset.MakeRenderMesh(mesh, width, height, rotation);
            return "ok";
        });
    }

    public static string PreviewMesh(BillboardAsset asset, Mesh mesh)
    {
        return Try(() =>
        {
            asset.MakePreviewMesh(mesh);
            return "ok";
        });
    }

    public static string MaterialProperties(BillboardAsset asset, bool withBlock, Camera camera)
    {
        return Try(() =>
        {
            asset.MakeMaterialProperties(withBlock ? new MaterialPropertyBlock() : null, camera);
            return "ok";
        });
    }

    public static string SwapBillboard(BillboardRenderer renderer, BillboardAsset asset)
    {
        return Try(() =>
        {
            BillboardAsset before = renderer.billboard;
            renderer.billboard = asset;
            BillboardAsset after = renderer.billboard;
            return (before == null ? "null" : before.GetInstanceID().ToString()) + " " + (after == null ? "null" : after.GetInstanceID().ToString());
        });
    }
}
