using System;
using System.Collections.Generic;
using NorvoEngine;

// A game's manager that keeps the materials it loads the ways games keep
// things: in collections, in structs (in arrays, in lists, inside other
// structs and classes, boxed), in statics of generic classes, in arrays of
// any shape, in a thread static. One material per way, named after it; the
// material "unheld" it loads and lets go.
public class AssetHolders : MonoBehaviour
{
    public struct Slot
    {
        public int count;
        public Material material;
    }

    public struct Shelf
    {
        public float weight;
        public Slot slot;
    }

    public class Box
    {
        public Slot slot;
    }

    public static class Cache<T>
    {
        public static T value;
    }

    public class Registry<K>
    {
        public class Entry<V>
        {
            public static Dictionary<K, List<V>> items = new Dictionary<K, List<V>>();
        }
    }

    public static readonly string[] Ways = {
        "dictionaryKey", "dictionaryValue", "hashSet", "listOfStructs", "structInClass", "genericStatic",
        "nestedGeneric", "arrayOfArrays", "structArray", "nestedStructArray", "twoDimensional", "boxed", "threadStatic",
    };

    Dictionary<Material, int> m_ByMaterial = new Dictionary<Material, int>();
    Dictionary<string, Material> m_ByName = new Dictionary<string, Material>();
    HashSet<Material> m_Set = new HashSet<Material>();
    List<Slot> m_Slots = new List<Slot>();
    Box m_Box = new Box();
    Material[][] m_Jagged;
    Slot[] m_SlotArray;
    Shelf[] m_Shelves;
    Material[,] m_Grid;
    object m_Boxed;
    [ThreadStatic] static Material s_ThreadMaterial;

    public static void Begin()
    {
        new GameObject("Holders").AddComponent(typeof(AssetHolders));
    }

    static Material Load(string way) { return Resources.Load<Material>(way); }

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        m_ByMaterial[Load("dictionaryKey")] = 1;
        m_ByName["value"] = Load("dictionaryValue");
        m_Set.Add(Load("hashSet"));
        m_Slots.Add(new Slot { count = 1, material = Load("listOfStructs") });
        m_Box.slot = new Slot { count = 2, material = Load("structInClass") };
        Cache<Material>.value = Load("genericStatic");
        Registry<string>.Entry<Material>.items["shelf"] = new List<Material> { Load("nestedGeneric") };
        m_Jagged = new Material[][] { new Material[0], new Material[] { null, Load("arrayOfArrays") } };
        m_SlotArray = new Slot[] { new Slot(), new Slot { count = 3, material = Load("structArray") } };
        m_Shelves = new Shelf[] { new Shelf { weight = 1, slot = new Slot { material = Load("nestedStructArray") } } };
        m_Grid = new Material[2, 3];
        m_Grid[1, 2] = Load("twoDimensional");
        m_Boxed = new Slot { count = 4, material = Load("boxed") };
        s_ThreadMaterial = Load("threadStatic");
        Load("unheld");
    }

    Material Held(string way)
    {
        switch (way)
        {
            case "dictionaryKey": foreach (Material key in m_ByMaterial.Keys) return key; return null;
            case "dictionaryValue": return m_ByName["value"];
            case "hashSet": foreach (Material held in m_Set) return held; return null;
            case "listOfStructs": return m_Slots[0].material;
            case "structInClass": return m_Box.slot.material;
            case "genericStatic": return Cache<Material>.value;
            case "nestedGeneric": return Registry<string>.Entry<Material>.items["shelf"][0];
            case "arrayOfArrays": return m_Jagged[1][1];
            case "structArray": return m_SlotArray[1].material;
            case "nestedStructArray": return m_Shelves[0].slot.material;
            case "twoDimensional": return m_Grid[1, 2];
            case "boxed": return ((Slot)m_Boxed).material;
            case "threadStatic": return s_ThreadMaterial;
        }
        return null;
    }

    // "<way>=kept" or "<way>=gone" per way, in the table's order.
    public static string Report()
    {
        AssetHolders holders = GameObject.Find("Holders").GetComponent<AssetHolders>();
        List<string> rows = new List<string>();
        foreach (string way in Ways)
        {
            string state;
            try { state = holders.Held(way).name == way ? "kept" : "wrong"; }
            catch (NullReferenceException) { state = "gone"; }
            rows.Add(way + "=" + state);
        }
        return string.Join(" ", rows.ToArray());
    }

    public static void Forget()
    {
        GameObject holders = GameObject.Find("Holders");
        if (holders != null)
            DestroyImmediate(holders);
        Cache<Material>.value = null;
        Registry<string>.Entry<Material>.items.Clear();
        s_ThreadMaterial = null;
    }
}
