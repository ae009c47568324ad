using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The rows that need a device that draws (the probe on the core device,
    // PlayerClientDeviceFrames): two colour targets drawn at once, and a
    // point light's shadow in a camera's picture.
    public static class DeviceRows
    {
        const int kLayer = 30;
        static readonly List<Object> s_Made = new List<Object>();
        static Camera s_Camera;
        static Light s_Light;
        static int s_SavedQuality = -1;

        public static string Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            if (s_SavedQuality >= 0)
                QualitySettings.SetQualityLevel(s_SavedQuality, false);
            s_SavedQuality = -1;
            return "ok";
        }

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        static Material FindMaterial(string name)
        {
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Material)))
                if (found.name == name)
                    return (Material)found;
            return null;
        }

        static Color Read(RenderTexture target, int x, int y)
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            Texture2D read = new Texture2D(target.width, target.height, TextureFormat.ARGB32, false);
            read.ReadPixels(new Rect(0, 0, target.width, target.height), 0, 0, false);
            Color pixel = read.GetPixel(x, y);
            Object.DestroyImmediate(read);
            RenderTexture.active = previous;
            return pixel;
        }

        static string Name(Color c)
        {
            if (c.r > 0.5f && c.g < 0.1f && c.b < 0.1f)
                return "red";
            if (c.g > 0.5f && c.r < 0.1f && c.b < 0.1f)
                return "green";
            if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f)
                return "black";
            return Text.Of(c);
        }

        // One quad drawn into two colour targets with a depth target of a
        // third texture: the material writes red to the first, green to the
        // second.
        public static string TwoColourTargets(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            RenderTexture first = Keep(new RenderTexture(16, 16, 0));
            RenderTexture second = Keep(new RenderTexture(16, 16, 0));
            RenderTexture depth = Keep(new RenderTexture(16, 16, 24));
            first.Create();
            second.Create();
            depth.Create();
            RenderTexture previous = RenderTexture.active;
            Graphics.SetRenderTarget(new RenderBuffer[] {first.colorBuffer, second.colorBuffer}, depth.depthBuffer);
            bool active = RenderTexture.active == first && Graphics.activeColorBuffer.Equals(first.colorBuffer);
            GL.Clear(true, true, Color.black);
            material.SetPass(0);
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 1, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(1, 0, 0);
            GL.End();
            GL.PopMatrix();
            RenderTexture.active = previous;
            return "active:" + active + " first:" + Name(Read(first, 8, 8)) + " second:" + Name(Read(second, 8, 8)) + " stencil:" +
                   RenderTexture.SupportsStencil(depth);
        }

        static GameObject Make(PrimitiveType type, Vector3 position, Vector3 scale, Material material)
        {
            GameObject made = Keep(GameObject.CreatePrimitive(type));
            made.layer = kLayer;
            made.transform.position = position;
            made.transform.localScale = scale;
            made.GetComponent<Renderer>().sharedMaterial = material;
            Collider collider = made.GetComponent<Collider>();
            if (collider != null)
                Object.DestroyImmediate(collider);
            return made;
        }

        // Far from the game's own objects: a floor, two small boxes above it
        // beside a point light over the floor's middle (one towards +X, one
        // towards -Z), and a camera looking straight down at it all (+X to
        // the right, +Z up), drawn into a texture.
        public static string BuildPointShadowScene(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            s_SavedQuality = QualitySettings.GetQualityLevel();
            string[] names = QualitySettings.names;
            for (int i = 0; i < names.Length; ++i)
                if (names[i] == "Good")
                    QualitySettings.SetQualityLevel(i, false);
            Vector3 origin = new Vector3(2000, 0, 0);
            Make(PrimitiveType.Plane, origin, Vector3.one, material);
            Make(PrimitiveType.Cube, origin + new Vector3(1, 1.5f, 0), new Vector3(0.5f, 0.5f, 0.5f), material);
            Make(PrimitiveType.Cube, origin + new Vector3(0, 1.5f, -1), new Vector3(0.5f, 0.5f, 0.5f), material);
            GameObject lamp = Keep(new GameObject("RowsPointLight"));
            lamp.transform.position = origin + new Vector3(0, 3, 0);
            s_Light = lamp.AddComponent<Light>();
            s_Light.type = LightType.Point;
            s_Light.range = 10;
            s_Light.intensity = 1;
            s_Light.color = Color.white;
            s_Light.renderMode = LightRenderMode.ForcePixel;
            s_Light.shadows = LightShadows.Hard;
            s_Light.shadowStrength = 1;
            s_Light.cullingMask = 1 << kLayer;
            GameObject eye = Keep(new GameObject("RowsShadowCamera"));
            eye.transform.position = origin + new Vector3(0, 10, 0);
            eye.transform.rotation = Quaternion.Euler(90, 0, 0);
            s_Camera = eye.AddComponent<Camera>();
            s_Camera.enabled = false;
            s_Camera.cullingMask = 1 << kLayer;
            s_Camera.fieldOfView = 60;
            s_Camera.nearClipPlane = 0.3f;
            s_Camera.farClipPlane = 50;
            s_Camera.renderingPath = RenderingPath.Forward;
            s_Camera.clearFlags = CameraClearFlags.SolidColor;
            s_Camera.backgroundColor = Color.black;
            s_Camera.targetTexture = Keep(new RenderTexture(64, 64, 24));
            return "ok";
        }

        static string Judge(RenderTexture target, int x, int y, float lit)
        {
            float seen = Read(target, x, y).r;
            return seen < lit * 0.3f ? "shadowed" : seen > lit * 0.8f ? "lit" : "half:" + Text.Of(seen);
        }

        // The floor 2.5 units from the light's foot towards +X, -X, -Z and
        // +Z: each box's shadow falls on its own side only.
        public static string RenderPointShadow(string shadows)
        {
            s_Light.shadows = shadows == "hard" ? LightShadows.Hard : LightShadows.None;
            s_Camera.Render();
            RenderTexture target = s_Camera.targetTexture;
            float lit = Read(target, 18, 32).r;
            if (lit < 0.2f)
                return "the -X side is dark: " + Text.Of(lit);
            return "+X:" + Judge(target, 46, 32, lit) + " -X:" + Judge(target, 18, 32, lit) + " -Z:" + Judge(target, 32, 18, lit) + " +Z:" +
                   Judge(target, 32, 46, lit);
        }
    }
}
