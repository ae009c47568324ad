using System;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;

namespace PrefabProbe
{
    // A game's prefab from a bundle: opened, loaded and instantiated by
    // script while the game's own scene is the active one. Each step answers
    // what the script then sees, or what failed.
    public static class BundlePrefabs
    {
        static AssetBundle s_Bundle;
        static GameObject s_Prefab;
        static GameObject s_Clone;

        static string SceneOf(GameObject gameObject)
        {
            if (gameObject.sceneHandle == 0)
                return "none";
            return gameObject.sceneHandle == SceneManager.GetActiveScene().GetHashCode() ? "active" : "other";
        }

        static string Try(Func<string> step)
        {
            try
            {
                return step();
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().Name;
            }
        }

        public static string Open(string path)
        {
            return Try(() =>
            {
                s_Bundle = AssetBundle.LoadFromFile(path);
                return s_Bundle != null ? "ok" : "no bundle at " + path;
            });
        }

        // "<name> scene:<none|active|other> roots:+<n>", n the active
        // scene's new roots.
        public static string LoadPrefab(string name)
        {
            return Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Prefab = s_Bundle.LoadAsset<GameObject>(name);
                if (s_Prefab == null)
                    return "null";
                return s_Prefab.name + " scene:" + SceneOf(s_Prefab) + " roots:+" +
                       (SceneManager.GetActiveScene().rootCount - before);
            });
        }

        // As LoadPrefab for the clone, with its children and mesh filter,
        // then the prefab's scene again.
        public static string Instantiate()
        {
            return Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Clone = (GameObject)Object.Instantiate(s_Prefab);
                Transform mast = s_Clone.transform.Find("Mast");
                return s_Clone.name + " scene:" + SceneOf(s_Clone) + " roots:+" +
                       (SceneManager.GetActiveScene().rootCount - before) + " children:" +
                       s_Clone.transform.childCount + " mast:" + (mast != null ? SceneOf(mast.gameObject) : "missing") +
                       " meshFilter:" + (s_Clone.GetComponent<MeshFilter>() != null) + " prefab scene:" +
                       SceneOf(s_Prefab);
            });
        }

        // Destroys the clone, then unloads the bundle with its assets.
        public static string Close()
        {
            return Try(() =>
            {
                if (s_Clone != null)
                    Object.DestroyImmediate(s_Clone);
                if (s_Bundle != null)
                    s_Bundle.Unload(true);
                s_Clone = null;
                s_Prefab = null;
                s_Bundle = null;
                return "ok";
            });
        }
    }
}
