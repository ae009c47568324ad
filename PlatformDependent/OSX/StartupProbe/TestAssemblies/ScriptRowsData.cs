using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // What a game's save files look like in JSON, written from and read into
    // its own classes.
    [Serializable]
    public class RowsSave
    {
        public string player = "";
        public int level;
        public float health;
        public bool hardMode;
        public int[] keys = new int[0];
        public List<string> items = new List<string>();
        public Vector3 checkpoint;
        public RowsSlot slot = new RowsSlot();
        [NonSerialized] public int notSaved = 7;
        int m_Private = 3;
        [SerializeField] int m_Kept = 4;

        public int Private { get { return m_Private; } }
        public int Kept { get { return m_Kept; } }
    }

    [Serializable]
    public class RowsSlot
    {
        public string name = "";
        public int count;
    }

    // An idle game's save, whose numbers grow past any float.
    [Serializable]
    public class RowsIdleSave
    {
        public float coins;
        public double gems;
        public float[] rates = new float[0];
        public List<double> history = new List<double>();
        public Vector3 drift;
    }

    public class RowsSettings : ScriptableObject
    {
        public float volume = 1;
        public string profile = "";
    }

    // The rows a game's data calls: JSON saves, the paths it keeps files
    // under, objects kept across loads, sorting layers, and lines drawn by
    // line renderers.
    public static class DataRows
    {
        static readonly MadeObjects s_Made = new MadeObjects();

        public static string Clear() { return s_Made.Clear(); }

        static T Keep<T>(T made) where T : Object { return s_Made.Keep(made); }

        public static string Json()
        {
            RowTable t = new RowTable();
            RowsSave save = new RowsSave();
            save.player = "Ada \"the\" Brave";
            save.level = 3;
            save.health = 0.5f;
            save.hardMode = true;
            save.keys = new int[] {1, 2};
            save.items.Add("sword");
            save.checkpoint = new Vector3(1, 2, 3);
            save.slot.name = "A";
            save.slot.count = 2;
            // A class of its own is written inside only when it comes from
            // the game's script assemblies; this table's assembly is not one.
            string json = JsonUtility.ToJson(save);
            t.Expect("ToJson", json,
                     "{\"player\":\"Ada \\\"the\\\" Brave\",\"level\":3,\"health\":0.5,\"hardMode\":true,\"keys\":[1,2],\"items\":[\"sword\"]," +
                         "\"checkpoint\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},\"m_Kept\":4}");
            t.Expect("ToJson pretty", JsonUtility.ToJson(save.slot, true), "{\n    \"name\": \"A\",\n    \"count\": 2\n}");
            RowsSave read = JsonUtility.FromJson<RowsSave>(json);
            t.Expect("FromJson", read.player + ":" + read.level + ":" + Text.Of(read.health) + ":" + read.hardMode + ":" + read.keys.Length + ":" +
                                     read.items[0] + ":" + Text.Of(read.checkpoint) + ":" + read.slot.count,
                     "Ada \"the\" Brave:3:0.500:True:2:sword:(1.000,2.000,3.000):0");
            t.Expect("FromJson leaves what it does not hold", read.notSaved + "," + read.Private, "7,3");
            RowsSave partial = JsonUtility.FromJson<RowsSave>("{\"level\":9,\"unknown\":1}");
            t.Expect("FromJson of part of the fields", partial.level + ":" + partial.player, "9:");
            RowsSave existing = new RowsSave();
            existing.player = "Kept";
            JsonUtility.FromJsonOverwrite("{\"level\":5}", existing);
            t.Expect("FromJsonOverwrite", existing.player + ":" + existing.level, "Kept:5");
            RowsSettings settings = Keep(ScriptableObject.CreateInstance<RowsSettings>());
            JsonUtility.FromJsonOverwrite("{\"volume\":0.25,\"profile\":\"quiet\"}", settings);
            t.Expect("FromJsonOverwrite of a scriptable object", Text.Of(settings.volume) + ":" + settings.profile, "0.250:quiet");
            t.Expect("ToJson of a scriptable object", JsonUtility.ToJson(settings), "{\"volume\":0.25,\"profile\":\"quiet\"}");
            t.Throws("FromJson of text that is no JSON", delegate { JsonUtility.FromJson<RowsSave>("{level:"); }, typeof(ArgumentException), null);
            t.Expect("ToJson of nothing", JsonUtility.ToJson(null), "");
            t.Expect("FromJson of an empty text", JsonUtility.FromJson<RowsSave>(""), null);
            return t.Result();
        }

        // NaN and the infinities in a save's fields, arrays, lists and value
        // types come back as they were, compact and pretty, and the words
        // read into fields of their own.
        public static string NonFiniteJson()
        {
            RowTable t = new RowTable();
            RowsIdleSave save = new RowsIdleSave();
            save.coins = float.PositiveInfinity;
            save.gems = double.NaN;
            save.rates = new float[] {1.5f, float.NegativeInfinity, float.NaN};
            save.history.Add(double.PositiveInfinity);
            save.history.Add(-0.5);
            save.drift = new Vector3(float.NaN, float.PositiveInfinity, float.NegativeInfinity);
            string json = JsonUtility.ToJson(save);
            t.Expect("ToJson", json,
                     "{\"coins\":Infinity,\"gems\":NaN,\"rates\":[1.5,-Infinity,NaN],\"history\":[Infinity,-0.5]," +
                         "\"drift\":{\"x\":NaN,\"y\":Infinity,\"z\":-Infinity}}");
            foreach (bool pretty in new bool[] {false, true})
            {
                RowsIdleSave read = JsonUtility.FromJson<RowsIdleSave>(JsonUtility.ToJson(save, pretty));
                string how = pretty ? " (pretty)" : "";
                t.Expect("coins" + how, float.IsPositiveInfinity(read.coins), true);
                t.Expect("gems" + how, double.IsNaN(read.gems), true);
                t.Expect("rates" + how,
                         read.rates.Length == 3 && read.rates[0] == 1.5f && float.IsNegativeInfinity(read.rates[1]) && float.IsNaN(read.rates[2]),
                         true);
                t.Expect("history" + how, read.history.Count == 2 && double.IsPositiveInfinity(read.history[0]) && read.history[1] == -0.5, true);
                t.Expect("drift" + how,
                         float.IsNaN(read.drift.x) && float.IsPositiveInfinity(read.drift.y) && float.IsNegativeInfinity(read.drift.z), true);
            }
            RowsIdleSave existing = new RowsIdleSave();
            existing.gems = 5;
            JsonUtility.FromJsonOverwrite("{\"coins\":-Infinity,\"history\":[NaN]}", existing);
            t.Expect("FromJsonOverwrite", float.IsNegativeInfinity(existing.coins) && existing.gems == 5 && existing.history.Count == 1 &&
                                              double.IsNaN(existing.history[0]),
                     true);
            return t.Result();
        }

        public static string PathsAndKeptObjects()
        {
            RowTable t = new RowTable();
            string data = Application.dataPath;
            t.Expect("dataPath is the game's data folder", data.Length > 0 && System.IO.Directory.Exists(data), true);
            t.Expect("streamingAssetsPath lies in it", Application.streamingAssetsPath, data + "/StreamingAssets");
            string cache = Application.temporaryCachePath;
            t.Expect("temporaryCachePath", cache.Length > 0 && cache != Application.persistentDataPath, true);

            GameObject kept = new GameObject("RowsKept");
            Scene scene = SceneManager.GetActiveScene();
            int roots = scene.rootCount;
            Object.DontDestroyOnLoad(kept);
            t.Expect("DontDestroyOnLoad takes it out of its scene", scene.rootCount + ":" + kept.scene.IsValid(), (roots - 1) + ":False");
            GameObject older = new GameObject("RowsKeptOlder");
#pragma warning disable 618
            Application.DontDestroyOnLoad(older);
#pragma warning restore 618
            t.Expect("Application.DontDestroyOnLoad", older.scene.IsValid(), false);
            GameObject child = new GameObject("RowsKeptChild");
            child.transform.parent = kept.transform;
            Object.DontDestroyOnLoad(child);
            t.Expect("a child stays where it is", child.transform.parent == kept.transform, true);
            Object.DontDestroyOnLoad(null);
            Object.DestroyImmediate(kept);
            Object.DestroyImmediate(older);
            return t.Result();
        }

        public static string SortingLayers()
        {
            RowTable t = new RowTable();
            SortingLayer[] layers = SortingLayer.layers;
            List<string> names = new List<string>();
            foreach (SortingLayer layer in layers)
                names.Add(layer.name + "=" + layer.value);
            t.Expect("layers", layers.Length > 0 && layers[0].name == "Default", true);
            t.Expect("NameToID and IDToName of the default layer", SortingLayer.NameToID("Default") + ":" + SortingLayer.IDToName(0), "0:Default");
            t.Expect("GetLayerValueFromName", SortingLayer.GetLayerValueFromName("Default"), layers[0].value);
            t.Expect("NameToID of no layer", SortingLayer.NameToID("No such layer"), 0);
            t.Expect("IDToName of no layer", SortingLayer.IDToName(123456), "<unknown layer>");
            t.Expect("IsValid", SortingLayer.IsValid(0) + "," + SortingLayer.IsValid(123456), "True,False");
            GameObject holder = Keep(new GameObject("RowsSorted"));
            SpriteRenderer sprite = holder.AddComponent<SpriteRenderer>();
            sprite.sortingLayerName = "Default";
            sprite.sortingOrder = 4;
            t.Expect("a renderer's sorting layer and order", sprite.sortingLayerID + ":" + sprite.sortingOrder, "0:4");
            return t.Result();
        }

        public static string Lines()
        {
            RowTable t = new RowTable();
            GameObject holder = Keep(new GameObject("RowsLine"));
            holder.transform.position = new Vector3(8000, 0, 0);
            LineRenderer line = holder.AddComponent<LineRenderer>();
            line.useWorldSpace = true;
            line.SetWidth(0.5f, 0.5f);
            line.SetColors(Color.red, Color.blue);
            line.SetVertexCount(3);
            line.SetPositions(new Vector3[] {new Vector3(8000, 0, 0), new Vector3(8010, 0, 0), new Vector3(8010, 5, 0)});
            Bounds bounds = line.bounds;
            t.Expect("SetPositions spans the bounds", Math.Abs(bounds.min.x - 8000) < 0.6f && Math.Abs(bounds.max.x - 8010) < 0.6f &&
                                                          Math.Abs(bounds.max.y - 5) < 0.6f,
                     true);
            line.SetPosition(2, new Vector3(8010, -5, 0));
            t.Expect("SetPosition moves one point", line.bounds.min.y < -4.4f, true);
            // The bounds are the points' box; the width is not added.
            line.SetWidth(4, 4);
            t.Expect("SetWidth leaves the bounds", Text.Of(line.bounds.max.y), "0.000");
            line.SetVertexCount(2);
            t.Expect("SetVertexCount drops the last point", line.bounds.min.y > -4, true);
            t.Throws("SetPositions of nothing", delegate { line.SetPositions(null); }, typeof(ArgumentException), "positions is null");
            return t.Result();
        }
    }
}
