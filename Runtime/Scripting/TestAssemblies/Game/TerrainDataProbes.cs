using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the terrain data calls; each returns what it saw, an
// exception as "Type: message", results joined by " | ".
public static class TerrainDataProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }


    // The engine-side entry points, past the managed wrappers' shaping.
    static void Internal(TerrainData data, string name, params object[] arguments)
    {
        typeof(TerrainData).GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(data, arguments);
    }

    public static TerrainData Create()
    {
        return new TerrainData();
    }

    // Height, steepness and the normal's y at a position in map fractions.
    public static string Interpolated(TerrainData data, float x, float y)
    {
        return F(data.GetInterpolatedHeight(x, y)) + " " + F(data.GetSteepness(x, y)) + " " + F(data.GetInterpolatedNormal(x, y).y);
    }

    public static string Sizes(TerrainData data)
    {
        return data.heightmapWidth + " " + data.heightmapHeight + " " + data.heightmapResolution + " " + data.detailWidth + " " +
               data.detailHeight + " " + data.detailResolution + " " + data.alphamapWidth + " " + data.alphamapHeight + " " +
               data.alphamapResolution;
    }

    // Reads named by case; "gone" is a data whose engine object was destroyed.
    public static string Reads(TerrainData data, TerrainData gone, string which)
    {
        int w = data.heightmapWidth, h = data.heightmapHeight;
        return Try(() => {
            switch (which)
            {
                case "whole": { float[,] all = data.GetHeights(0, 0, w, h); return all.GetLength(0) + "x" + all.GetLength(1); }
                case "one column more": return data.GetHeights(0, 0, w + 1, h).Length.ToString();
                case "negative end": return data.GetHeights(1, 1, -2, 1).Length.ToString();
                case "negative width": return data.GetHeights(1, 1, -1, 1).Length.ToString();
                case "negative base, gone": return gone.GetHeights(-1, 0, 1, 1).Length.ToString();
                case "gone": return gone.GetHeights(0, 0, 1, 1).Length.ToString();
                case "negative alpha, gone": return gone.GetAlphamaps(0, -1, 1, 1).Length.ToString();
                case "alphas, gone": return gone.GetAlphamaps(0, 0, 1, 1).Length.ToString();
            }
            return "unknown";
        });
    }

    // Each write names a case; the heights are read back after every one.
    public static string SetHeights(TerrainData data, string which)
    {
        int w = data.heightmapWidth;
        return Try(() => {
            switch (which)
            {
                case "whole": data.SetHeights(1, 2, new float[,] { { 0.25f, 0.5f } }); break;
                case "null": Internal(data, "Internal_SetHeights", 0, 0, 0, 0, null); break;
                case "null region": Internal(data, "Internal_SetHeights", 0, 0, 2, 2, null); break;
                case "short": Internal(data, "Internal_SetHeights", 0, 0, 2, 2, new float[1, 3]); break;
                case "short delayed": Internal(data, "Internal_SetHeightsDelayLOD", 0, 0, 2, 2, new float[1, 3]); break;
                case "outside": data.SetHeights(w - 1, 0, new float[,] { { 1, 1 } }); break;
                case "negative": data.SetHeights(-1, 0, new float[,] { { 1, 1 } }); break;
            }
            return "done";
        }) + " " + F(data.GetHeight(1, 2)) + " " + F(data.GetHeight(2, 2)) + " " + F(data.GetHeight(w - 1, 0)) + " " + F(data.GetHeight(0, 0));
    }

    public static string SetDetails(TerrainData data, string which)
    {
        data.SetDetailResolution(32, 8);
        data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
        return Try(() => {
            switch (which)
            {
                case "whole": data.SetDetailLayer(3, 4, 0, new int[,] { { 7 } }); break;
                case "null": Internal(data, "Internal_SetDetailLayer", 0, 0, 1, 1, 0, null); break;
                case "short": Internal(data, "Internal_SetDetailLayer", 3, 4, 2, 2, 0, new int[1, 1]); break;
                case "outside": data.SetDetailLayer(31, 4, 0, new int[,] { { 7, 7 } }); break;
                case "read negative": return data.GetDetailLayer(0, 0, -1, 1, 0).Length.ToString();
            }
            return "done";
        }) + " " + data.GetDetailLayer(3, 4, 1, 1, 0)[0, 0] + " " + data.GetDetailLayer(31, 4, 1, 1, 0)[0, 0];
    }

    // A 3 x 3 brush at (x, y) holding 1 to 9, read back row by row; a
    // brush reaching past the detail map keeps only the cells on the map.
    public static string DetailsAtTheEdges(TerrainData data, string which)
    {
        int x = 0, y = 0;
        switch (which)
        {
            case "low corner": x = -1; y = -2; break;
            case "high corner": x = 30; y = 31; break;
            case "no resolution": break;
            default: return "unknown";
        }
        if (which != "no resolution")
        {
            data.SetDetailResolution(32, 8);
            data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
        }
        return Try(() => {
            int[,] brush = new int[3, 3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    brush[r, c] = 1 + r * 3 + c;
            if (which != "no resolution")
                data.SetDetailLayer(x, y, 0, brush);
            int[,] read = data.GetDetailLayer(x, y, 3, 3, 0);
            string rows = "";
            for (int r = 0; r < 3; ++r)
            {
                rows += r == 0 ? "" : " ";
                for (int c = 0; c < 3; ++c)
                    rows += read[r, c];
            }
            return rows;
        });
    }

    // A patch names its layers' prototypes in one byte each.
    public static string DetailLayerPastTheByte(TerrainData data, int layer)
    {
        data.SetDetailResolution(32, 8);
        DetailPrototype[] prototypes = new DetailPrototype[300];
        for (int i = 0; i < prototypes.Length; ++i)
            prototypes[i] = new DetailPrototype();
        data.detailPrototypes = prototypes;
        data.SetDetailLayer(3, 4, layer, new int[,] { { 7 } });
        return data.GetDetailLayer(3, 4, 1, 1, 0)[0, 0] + " " + data.GetDetailLayer(3, 4, 1, 1, layer)[0, 0] + " " +
               data.GetSupportedLayers(0, 0, 32, 32).Length;
    }

    public static string SetAlphas(TerrainData data, string which)
    {
        data.alphamapResolution = 16;
        data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), new SplatPrototype() };
        return Try(() => {
            switch (which)
            {
                case "whole": data.SetAlphamaps(2, 3, new float[,,] { { { 0.4f, 0.6f } } }); break;
                case "null": Internal(data, "Internal_SetAlphamaps", 0, 0, 1, 1, null); break;
                case "short": Internal(data, "Internal_SetAlphamaps", 2, 3, 1, 1, new float[1, 1, 1]); break;
                case "outside": data.SetAlphamaps(15, 3, new float[,,] { { { 0.25f, 0.75f }, { 0.25f, 0.75f } } }); break;
                case "negative": data.SetAlphamaps(-1, 3, new float[,,] { { { 0.25f, 0.75f }, { 0.25f, 0.75f } } }); break;
                case "too large": data.SetAlphamaps(0, 0, new float[17, 1, 2]); break;
            }
            return "done";
        }) + " " + F(data.GetAlphamaps(2, 3, 1, 1)[0, 0, 1]) + " " + F(data.GetAlphamaps(15, 3, 1, 1)[0, 0, 1]);
    }

    public static string Prototypes(TerrainData data, GameObject prefab, GameObject doomed)
    {
        data.treePrototypes = new TreePrototype[] { new TreePrototype { prefab = prefab, bendFactor = 2 }, new TreePrototype { prefab = doomed } };
        data.detailPrototypes = new DetailPrototype[] { new DetailPrototype { minWidth = 3, healthyColor = new Color(0.5f, 0, 0, 1) } };
        string seen = data.treePrototypes.Length + " " + (data.treePrototypes[0].prefab == prefab) + " " + F(data.treePrototypes[0].bendFactor) + " " +
                      F(data.detailPrototypes[0].minWidth) + " " + F(data.detailPrototypes[0].healthyColor.r);
        string nullElement = Try(() => { data.treePrototypes = new TreePrototype[] { new TreePrototype(), new TreePrototype(), null }; return "stored"; }) + " " +
                             data.treePrototypes.Length + " " +
                             Try(() => { data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), new SplatPrototype(), null }; return "stored"; }) + " " +
                             Try(() => { data.detailPrototypes = new DetailPrototype[] { new DetailPrototype(), new DetailPrototype(), null }; return "stored"; }) + " " +
                             data.detailPrototypes.Length;
        data.detailPrototypes = null;
        return seen + " | " + nullElement + " | " + data.detailPrototypes.Length;
    }

    public static string Trees(TerrainData data)
    {
        data.treePrototypes = new TreePrototype[] { new TreePrototype(), new TreePrototype() };
        string nullArray = Try(() => { data.treeInstances = null; return "stored"; });
        TreeInstance a = new TreeInstance { position = new Vector3(0.25f, 0, 0.5f), heightScale = 1, widthScale = 1, prototypeIndex = 1 };
        TreeInstance b = new TreeInstance { position = new Vector3(-0.5f, 2, 0.3f), heightScale = 1, widthScale = 1, prototypeIndex = 0 };
        data.treeInstances = new TreeInstance[] { a, b };
        TreeInstance stored = data.GetTreeInstance(1);
        string clamped = data.treeInstanceCount + " " + F(stored.position.x) + " " + F(stored.position.y) + " " + F(stored.position.z);

        TreeInstance taller = data.GetTreeInstance(0);
        taller.heightScale = 3;
        string edits = Try(() => { data.SetTreeInstance(0, taller); return "stored"; }) + " " + F(data.GetTreeInstance(0).heightScale);
        TreeInstance moved = taller;
        moved.position.z += 0.125f;
        edits += " | " + Try(() => { data.SetTreeInstance(0, moved); return "stored"; });
        TreeInstance lost = taller;
        lost.position.y = float.NaN;
        edits += " | " + Try(() => { data.SetTreeInstance(0, lost); return "stored"; });
        TreeInstance other = moved;
        other.prototypeIndex = 0;
        edits += " | " + Try(() => { data.SetTreeInstance(0, other); return "stored"; });
        edits += " | " + Try(() => F(data.GetTreeInstance(-1).heightScale)) + " | " +
                 Try(() => F(data.GetTreeInstance(data.treeInstanceCount).heightScale)) + " | " +
                 Try(() => { data.SetTreeInstance(2, taller); return "stored"; });
        return nullArray + " | " + clamped + " | " + edits;
    }

    public static string FromWorker(TerrainData data)
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = data.GetHeights(-1, 0, 1, 1).Length.ToString();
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

    // The collider's data: set, read back, cleared, and refused on a
    // destroyed collider.
    public static string ColliderData(TerrainCollider collider, TerrainData data, TerrainCollider destroyed)
    {
        collider.terrainData = data;
        string seen = (collider.terrainData == data).ToString();
        collider.terrainData = null;
        return seen + " " + (collider.terrainData == null) + " " + Try(() => (destroyed.terrainData == null).ToString());
    }
}
