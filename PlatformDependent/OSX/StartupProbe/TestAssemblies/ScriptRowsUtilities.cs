using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The utility rows a game calls in passing: animation curves and
    // gradients evaluated and edited, the clocks, the cursor, the debug
    // drawing and console, the game's resources, the bundle cache.
    public static class UtilityRows
    {
        public static string Clear() { return "ok"; }

        static string Times(AnimationCurve curve)
        {
            List<string> times = new List<string>();
            foreach (Keyframe key in curve.keys)
                times.Add(Text.Number(key.time));
            return string.Join(",", times.ToArray());
        }

        public static string Curves()
        {
            RowTable t = new RowTable();
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 4));
            t.Expect("Evaluate", curve.Evaluate(1) > 0 && curve.Evaluate(1) < 4, true);
            t.Expect("length", curve.length, 2);
            t.Expect("AddKey", curve.AddKey(1, 1), 1);
            t.Expect("AddKey at a time already keyed", curve.AddKey(1, 3) + ":" + curve.length, "-1:3");
            t.Expect("AddKey(Keyframe)", curve.AddKey(new Keyframe(3, 9)), 3);
            t.Expect("the indexer", Text.Of(curve[3].value), "9.000");
            t.Expect("MoveKey", curve.MoveKey(3, new Keyframe(1.5f, 2)) + ":" + Times(curve), "2:0.000,1.000,1.500,2.000");
            curve.RemoveKey(2);
            t.Expect("RemoveKey", Times(curve), "0.000,1.000,2.000");
            t.Throws("RemoveKey out of range", delegate { curve.RemoveKey(5); }, typeof(IndexOutOfRangeException), null);
            curve.keys = new Keyframe[] {new Keyframe(2, 0), new Keyframe(1, 0), new Keyframe(3, 0)};
            t.Expect("keys set out of order are sorted", Times(curve), "1.000,2.000,3.000");
            curve.SmoothTangents(1, 0);
            t.Expect("SmoothTangents of a flat key", Text.Of(curve[1].inTangent) + Text.Of(curve[1].outTangent), "0.0000.000");
            curve.preWrapMode = WrapMode.Loop;
            curve.postWrapMode = WrapMode.PingPong;
            t.Expect("wrap modes", curve.preWrapMode + "," + curve.postWrapMode, "Loop,PingPong");
            t.Expect("the keys of a curve without keys", new AnimationCurve().keys.Length, 0);

            Gradient gradient = new Gradient();
            gradient.SetKeys(new GradientColorKey[] {new GradientColorKey(Color.red, 0), new GradientColorKey(Color.blue, 1)},
                             new GradientAlphaKey[] {new GradientAlphaKey(1, 0), new GradientAlphaKey(0, 1)});
            // Keys are kept as bytes and 16-bit times.
            Color middle = gradient.Evaluate(0.5f);
            t.Near("Gradient.Evaluate red", middle.r, 0.5f, 0.01f);
            t.Near("Gradient.Evaluate blue", middle.b, 0.5f, 0.01f);
            t.Near("Gradient.Evaluate alpha", middle.a, 0.5f, 0.01f);
            t.Expect("colorKeys and alphaKeys", gradient.colorKeys.Length + "," + gradient.alphaKeys.Length, "2,2");
            gradient.colorKeys = new GradientColorKey[] {new GradientColorKey(Color.green, 0.5f)};
            t.Expect("colorKeys set", gradient.Evaluate(0), new Color(0, 1, 0, 1));
            gradient.alphaKeys = new GradientAlphaKey[] {new GradientAlphaKey(0.25f, 0)};
            t.Near("alphaKeys set", gradient.Evaluate(1).a, 0.25f, 0.01f);
            return t.Result();
        }

        public static string ClocksCursorAndDebug()
        {
            RowTable t = new RowTable();
            t.Expect("fixedTime does not run ahead of time", Time.fixedTime <= Time.time + Time.fixedDeltaTime, true);
            t.Expect("unscaledTime and unscaledDeltaTime", Time.unscaledTime > 0 && Time.unscaledDeltaTime >= 0, true);
            float real = Time.realtimeSinceStartup;
            t.Expect("realtimeSinceStartup runs on", real > 0 && Time.realtimeSinceStartup >= real, true);
            bool visible = Cursor.visible;
            Cursor.visible = false;
            t.Expect("Cursor.visible", Cursor.visible, false);
            Cursor.visible = visible;
            CursorLockMode lockState = Cursor.lockState;
            Cursor.lockState = CursorLockMode.Confined;
            t.Expect("Cursor.lockState", Cursor.lockState, CursorLockMode.Confined);
            Cursor.lockState = lockState;
            Texture2D arrow = new Texture2D(16, 16, TextureFormat.ARGB32, false);
            Cursor.SetCursor(arrow, new Vector2(2, 2), CursorMode.Auto);
            Cursor.SetCursor(null, Vector2.zero, CursorMode.Auto);

            // The probe's game is built as a release game.
            t.Expect("isDebugBuild", Debug.isDebugBuild, false);
            bool console = Debug.developerConsoleVisible;
            Debug.developerConsoleVisible = true;
            Debug.ClearDeveloperConsole();
            Debug.developerConsoleVisible = console;
            Debug.DrawLine(Vector3.zero, Vector3.one, Color.red, 0.5f, false);
            Debug.DrawRay(Vector3.zero, Vector3.up);
            Debug.LogException(new InvalidOperationException("the rows' own exception"));
            Profiler.BeginSample("ScriptRows.Object", arrow);
            Profiler.EndSample();
            t.Expect("the debug lines were drawn without a fault", true, true);
            Object.DestroyImmediate(arrow);
            return t.Result();
        }

        public static string ResourcesAndCache()
        {
            RowTable t = new RowTable();
            Object[] all = Resources.LoadAll("", typeof(GameObject));
            List<string> names = new List<string>();
            foreach (Object found in all)
                names.Add(found.name);
            names.Sort();
            t.Expect("Resources.LoadAll", string.Join(",", names.ToArray()), "Crate,Keel");
            t.Expect("Resources.LoadAll<T>", Resources.LoadAll<GameObject>("crate").Length, 1);
            t.Expect("Resources.LoadAll of nothing", Resources.LoadAll("nothing here").Length, 0);
            ResourceRequest request = Resources.LoadAsync("keel", typeof(GameObject));
            t.Expect("Resources.LoadAsync", request != null, true);
            Resources.UnloadAsset(null);
            t.Expect("UnloadAsset of nothing", true, true);

            string url = "http://127.0.0.1:9/never-cached.bundle";
            Hash128 version = new Hash128(1, 2, 3, 4);
            t.Expect("IsVersionCached of nothing cached", Caching.IsVersionCached(url, version), false);
            t.Expect("MarkAsUsed of nothing cached", Caching.MarkAsUsed(url, version), false);
            t.Expect("DeleteFromCache of nothing cached", Caching.DeleteFromCache(url), false);
            t.Expect("GetVersionFromCache of nothing cached", Caching.GetVersionFromCache(url), -1);
            t.Expect("the cache's index", Caching.index != null, true);
            t.Expect("CleanNamedCache of no cache", Caching.CleanNamedCache("no such cache"), false);
            return t.Result();
        }
    }
}
