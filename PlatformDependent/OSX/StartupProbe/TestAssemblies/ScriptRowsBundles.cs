using System;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The bundle rows a game's downloadable content calls: a bundle read
    // from bytes and asked for its assets by the current and the older
    // calls, and a scene bundle opened from its file in the background.
    public static class BundleRows
    {
        static AssetBundle s_Bundle;
        static AssetBundleCreateRequest s_Opening;
        static AssetBundleRequest s_Loading;

        public static string Clear()
        {
            if (s_Bundle != null)
                s_Bundle.Unload(true);
            s_Bundle = null;
            if (s_Opening != null && s_Opening.isDone && s_Opening.assetBundle != null)
                s_Opening.assetBundle.Unload(true);
            s_Opening = null;
            return "ok";
        }

        static string Names(Object[] objects)
        {
            List<string> names = new List<string>();
            foreach (Object found in objects)
                names.Add(found.name);
            names.Sort();
            return string.Join(",", names.ToArray());
        }

        // The bundle of the prefab "Ship" (with its child "Mast") stored as
        // "assets/prefabs/ship.prefab".
        public static string FromMemory(string path)
        {
            RowTable t = new RowTable();
            s_Bundle = AssetBundle.LoadFromMemory(File.ReadAllBytes(path));
            if (s_Bundle == null)
                return "LoadFromMemory gave no bundle";
            t.Expect("Contains by path and by name", s_Bundle.Contains("assets/prefabs/ship.prefab") + "," + s_Bundle.Contains("ship") + "," +
                                                         s_Bundle.Contains("boat"),
                     "True,True,False");
            t.Expect("mainAsset of a bundle without one", s_Bundle.mainAsset, null);
            t.Expect("GetAllScenePaths of an asset bundle", s_Bundle.GetAllScenePaths(), new string[0]);
            // The older calls are kept for scripts that still name them, and
            // give nothing.
#pragma warning disable 618
            t.Expect("Load", s_Bundle.Load("ship", typeof(GameObject)), null);
            t.Expect("LoadAll", s_Bundle.LoadAll(typeof(GameObject)), null);
            t.Expect("LoadAsync", s_Bundle.LoadAsync("ship", typeof(GameObject)), null);
#pragma warning restore 618
            s_Loading = s_Bundle.LoadAssetAsync<GameObject>("ship");
            t.Expect("LoadAssetAsync", s_Loading != null, true);
            return t.Result();
        }

        public static string Loaded()
        {
            if (!s_Loading.isDone)
                return "loading";
            return Text.Of(s_Loading.asset) + " progress:" + Text.Of(s_Loading.progress);
        }

        public static string OpenScenes(string path)
        {
            s_Opening = AssetBundle.LoadFromFileAsync(path);
            return s_Opening != null ? "opening" : "no request";
        }

        public static string Opened()
        {
            if (!s_Opening.isDone)
                return "opening";
            AssetBundle scenes = s_Opening.assetBundle;
            return "scenes:" + string.Join(",", scenes.GetAllScenePaths()) + " progress:" + Text.Of(s_Opening.progress);
        }
    }
}
