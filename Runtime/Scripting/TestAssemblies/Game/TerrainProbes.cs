using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over the terrain and tree calls; each returns what it saw, an
// exception as "Type: message".
public static class TerrainProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    // One stored value written and read back, by property name.
    public static string Store(Terrain terrain, string which, float value)
    {
        return Try(() => {
            switch (which)
            {
                case "treeDistance": terrain.treeDistance = value; return F(terrain.treeDistance);
                case "treeBillboardDistance": terrain.treeBillboardDistance = value; return F(terrain.treeBillboardDistance);
                case "treeCrossFadeLength": terrain.treeCrossFadeLength = value; return F(terrain.treeCrossFadeLength);
                case "treeMaximumFullLODCount": terrain.treeMaximumFullLODCount = (int)value; return terrain.treeMaximumFullLODCount.ToString();
                case "detailObjectDistance": terrain.detailObjectDistance = value; return F(terrain.detailObjectDistance);
                case "detailObjectDensity": terrain.detailObjectDensity = value; return F(terrain.detailObjectDensity);
                case "heightmapPixelError": terrain.heightmapPixelError = value; return F(terrain.heightmapPixelError);
                case "heightmapMaximumLOD": terrain.heightmapMaximumLOD = (int)value; return terrain.heightmapMaximumLOD.ToString();
                case "basemapDistance": terrain.basemapDistance = value; return F(terrain.basemapDistance);
                case "legacyShininess": terrain.legacyShininess = value; return F(terrain.legacyShininess);
                case "reflectionProbeUsage": terrain.reflectionProbeUsage = (ReflectionProbeUsage)(int)value; return ((int)terrain.reflectionProbeUsage).ToString();
                case "editorRenderFlags": typeof(Terrain).GetProperty("editorRenderFlags", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(terrain, (int)value);
                    return typeof(Terrain).GetProperty("editorRenderFlags", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(terrain).ToString();
                case "castShadows": terrain.castShadows = value != 0; return terrain.castShadows.ToString();
                case "drawHeightmap": terrain.drawHeightmap = value != 0; return terrain.drawHeightmap.ToString();
                case "drawTreesAndFoliage": terrain.drawTreesAndFoliage = value != 0; return terrain.drawTreesAndFoliage.ToString();
                case "collectDetailPatches": terrain.collectDetailPatches = value != 0; return terrain.collectDetailPatches.ToString();
                case "materialType": terrain.materialType = (Terrain.MaterialType)(int)value; return ((int)terrain.materialType).ToString();
            }
            return "unknown";
        });
    }

    public static string Lightmaps(Terrain terrain)
    {
        string seen = terrain.lightmapIndex + " " + terrain.realtimeLightmapIndex;
        terrain.lightmapIndex = 3;
        seen += " | " + terrain.lightmapIndex + " " + terrain.realtimeLightmapIndex;
        terrain.realtimeLightmapIndex = 70000;
        seen += " | " + terrain.lightmapIndex + " " + terrain.realtimeLightmapIndex;
        terrain.lightmapScaleOffset = new Vector4(2, 3, 0.5f, 0.25f);
        terrain.realtimeLightmapScaleOffset = new Vector4(4, 5, 6, 7);
        Vector4 baked = terrain.lightmapScaleOffset, realtime = terrain.realtimeLightmapScaleOffset;
        return seen + " | " + F(baked.x) + " " + F(baked.y) + " " + F(baked.z) + " " + F(baked.w) + " " + F(realtime.x) + " " +
               F(realtime.w);
    }

    public static string Specular(Terrain terrain, float r, float g, float b, float a)
    {
        terrain.legacySpecular = new Color(r, g, b, a);
        Color seen = terrain.legacySpecular;
        return (int)Math.Round(seen.r * 255) + " " + (int)Math.Round(seen.g * 255) + " " + (int)Math.Round(seen.b * 255) + " " +
               (int)Math.Round(seen.a * 255);
    }

    public static string References(Terrain terrain, TerrainData data, Material material)
    {
        terrain.terrainData = data;
        terrain.materialTemplate = material;
        string seen = (terrain.terrainData == data) + " " + (terrain.materialTemplate == material);
        terrain.terrainData = null;
        terrain.materialTemplate = null;
        return seen + " " + (terrain.terrainData == null) + " " + (terrain.materialTemplate == null);
    }

    // Heights, trees and the position of a terrain on the given data.
    public static string Operations(Terrain terrain, TerrainData data)
    {
        terrain.terrainData = data;
        Vector3 at = terrain.GetPosition();
        string seen = F(at.x) + " " + F(at.y) + " " + F(at.z) + " " + F(terrain.SampleHeight(new Vector3(at.x + 1, 0, at.z + 1)));
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(0.5f, 0, 0.5f);
        tree.widthScale = 1;
        tree.heightScale = 1;
        terrain.AddTreeInstance(tree);
        seen += " " + data.treeInstanceCount;
        typeof(Terrain).GetMethod("RemoveTrees", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(terrain, new object[] { new Vector2(0.5f, 0.5f), 0.1f, -1 });
        seen += " " + data.treeInstanceCount;
        terrain.ApplyDelayedHeightmapModification();
        terrain.Flush();
        return seen;
    }

    public static string SampleWithoutData(Terrain terrain)
    {
        terrain.terrainData = null;
        return F(terrain.SampleHeight(new Vector3(1, 2, 3)));
    }

    public static string Neighbors(Terrain terrain, Terrain left, Terrain top, Terrain right, Terrain bottom)
    {
        return Try(() => { terrain.SetNeighbors(left, top, right, bottom); return "set"; });
    }

    // The probes lighting a terrain, into a list that already holds two of
    // eight: count, capacity, version step, then each result's probe.
    public static string Probes(Terrain terrain, int usage)
    {
        List<ReflectionProbeBlendInfo> list = new List<ReflectionProbeBlendInfo>(8);
        list.Add(new ReflectionProbeBlendInfo());
        list.Add(new ReflectionProbeBlendInfo());
        FieldInfo version = typeof(List<ReflectionProbeBlendInfo>).GetField("_version", BindingFlags.Instance | BindingFlags.NonPublic);
        int before = (int)version.GetValue(list);
        terrain.reflectionProbeUsage = (ReflectionProbeUsage)usage;
        terrain.GetClosestReflectionProbes(list);
        string seen = list.Count + " " + list.Capacity + " " + ((int)version.GetValue(list) - before);
        foreach (ReflectionProbeBlendInfo info in list)
            seen += ReferenceEquals(info.probe, null) ? " null" : " probe";
        return seen;
    }

    public static string ProbesIntoNull(Terrain terrain)
    {
        return Try(() => { terrain.GetClosestReflectionProbes(null); return "none"; });
    }

    public static string Active()
    {
        Terrain[] all = Terrain.activeTerrains;
        string names = "";
        foreach (Terrain terrain in all)
            names += " " + terrain.name;
        return all.Length + names + " " + (Terrain.activeTerrain == null ? "null" : Terrain.activeTerrain.name);
    }

    public static GameObject Create(TerrainData data)
    {
        return Terrain.CreateTerrainGameObject(data);
    }

    public static string Destroyed(Terrain gone, Tree goneTree)
    {
        return Try(() => F(gone.treeDistance)) + " | " + Try(() => { gone.Flush(); return "flushed"; }) + " | " +
               Try(() => goneTree.hasSpeedTreeWind.ToString());
    }

    public static string Trees(Tree tree)
    {
        string seen = (tree.data == null) + " ";
        // Made for the setter alone: gone again, so no object outlives the probe.
        ScriptableObject given = ScriptableObject.CreateInstance(typeof(GameSettingsAsset));
        tree.data = given;
        seen += (tree.data == null) + " " + tree.hasSpeedTreeWind;
        NorvoEngine.Object.DestroyImmediate(given);
        return seen;
    }

    public static string FromWorker()
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = Terrain.activeTerrains.Length.ToString();
            }
            catch (Exception e)
            {
                seen = e.GetType().FullName + ": " + e.Message;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }
}
