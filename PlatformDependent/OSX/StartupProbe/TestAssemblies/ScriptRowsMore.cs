using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // A coroutine started and stopped by its name, counting its steps.
    public class RowsNamedCoroutine : MonoBehaviour
    {
        public static int Steps;
        public static string Given = "";

        IEnumerator Tick(object given)
        {
            Given = given == null ? "null" : given.ToString();
            while (true)
            {
                ++Steps;
                yield return null;
            }
        }
    }

    // More rows of the kinds games call: a level's text file, saved
    // preferences, coroutines by name, objects of scripts by class name,
    // random points and the older rotation call, quality steps, levels of
    // detail, the camera's planes, a car's wheel on the ground, colliders'
    // shapes, materials and connected bodies, cube maps, the device's kind,
    // an agent's destination, screen textures and their hits, static
    // batching, and light probes.
    public static class MoreRows
    {
        static GameObject s_Root;
        static readonly MadeObjects s_Made = new MadeObjects();
        static int s_Quality = -1;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Made.Clear();
            if (s_Quality >= 0)
                QualitySettings.SetQualityLevel(s_Quality, false);
            s_Quality = -1;
            RowsNamedCoroutine.Steps = 0;
            RowsNamedCoroutine.Given = "";
            return "ok";
        }

        static GameObject Make(string name, Vector3 position)
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsMore");
            GameObject made = new GameObject(name);
            made.transform.parent = s_Root.transform;
            made.transform.position = position;
            return made;
        }

        static T Keep<T>(T made) where T : Object
        {
            return s_Made.Keep(made);
        }

        // The level file the test placed among the game's objects.
        public static string TextAndPreferences()
        {
            RowTable t = new RowTable();
            TextAsset level = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(TextAsset)))
                if (found.name == "RowsLevel")
                    level = (TextAsset)found;
            if (level == null)
                return "no level file";
            t.Expect("TextAsset.text", level.text, "ab\nc");
            t.Expect("TextAsset.bytes", level.bytes.Length + ":" + level.bytes[2], "4:10");
            t.Expect("TextAsset.ToString", level.ToString(), "ab\nc");

            PlayerPrefs.SetInt("rows.more", 5);
            PlayerPrefs.Save();
            t.Expect("Save keeps the values", PlayerPrefs.GetInt("rows.more"), 5);
            PlayerPrefs.DeleteAll();
            t.Expect("DeleteAll", PlayerPrefs.HasKey("rows.more"), false);

            // By name only the game's own scripts are found; this table's
            // classes are none of them.
            t.Expect("CreateInstance by the name of a class outside the game's scripts", ScriptableObject.CreateInstance("RowsSettings"), null);
            t.Expect("CreateInstance by no class", ScriptableObject.CreateInstance("NoSuchClass"), null);
            return t.Result();
        }

        public static string StartCoroutineByName()
        {
            Make("Ticker", Vector3.zero).AddComponent<RowsNamedCoroutine>().StartCoroutine("Tick", 7);
            return "ok";
        }

        public static string StopCoroutineByName()
        {
            s_Root.transform.Find("Ticker").GetComponent<RowsNamedCoroutine>().StopCoroutine("Tick");
            return "steps:" + RowsNamedCoroutine.Steps + " given:" + RowsNamedCoroutine.Given;
        }

        public static string Steps() { return "steps:" + RowsNamedCoroutine.Steps; }

        public static string MathsQualityAndDetail()
        {
            RowTable t = new RowTable();
            bool inside = true;
            for (int i = 0; i < 50; ++i)
                inside = inside && NorvoEngine.Random.insideUnitSphere.sqrMagnitude <= 1;
            t.Expect("insideUnitSphere", inside, true);
            s_Quality = QualitySettings.GetQualityLevel();
            QualitySettings.SetQualityLevel(0, false);
            QualitySettings.IncreaseLevel();
            t.Expect("IncreaseLevel", QualitySettings.GetQualityLevel(), 1);
            QualitySettings.DecreaseLevel(false);
            QualitySettings.DecreaseLevel();
            t.Expect("DecreaseLevel stops at the lowest", QualitySettings.GetQualityLevel(), 0);

            GameObject detailed = Make("RowsLOD", new Vector3(9900, 0, 0));
            LODGroup group = detailed.AddComponent<LODGroup>();
            GameObject near = GameObject.CreatePrimitive(PrimitiveType.Cube);
            near.transform.parent = detailed.transform;
            group.SetLODs(new LOD[] {new LOD(0.5f, new Renderer[] {near.GetComponent<Renderer>()}), new LOD(0.1f, new Renderer[0])});
            LOD[] lods = group.GetLODs();
            t.Expect("GetLODs", lods.Length + ":" + Text.Of(lods[0].screenRelativeTransitionHeight) + ":" + lods[0].renderers.Length, "2:0.500:1");
            group.ForceLOD(1);
            group.ForceLOD(-1);

            Matrix4x4 view = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(1, 1, -1));
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Perspective(60, 1, 0.3f, 100) * view);
            t.Expect("CalculateFrustumPlanes", planes.Length, 6);
            t.Expect("TestPlanesAABB in front", GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, 10), Vector3.one)), true);
            t.Expect("TestPlanesAABB behind", GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, -10), Vector3.one)), false);
            t.Expect("SystemInfo.graphicsDeviceType of the batch player", SystemInfo.graphicsDeviceType.ToString(), "Null");
            return t.Result();
        }

        // A car's body on a wheel above a floor; a cube map painted by
        // script; colliders' shapes and bodies.
        public static string BuildCar()
        {
            GameObject floor = Make("RowsFloor", new Vector3(9800, 0, 0));
            floor.AddComponent<BoxCollider>().size = new Vector3(20, 1, 20);
            GameObject car = Make("RowsCar", new Vector3(9800, 1.2f, 0));
            Rigidbody body = car.AddComponent<Rigidbody>();
            body.mass = 100;
            GameObject wheel = new GameObject("RowsWheel");
            wheel.transform.parent = car.transform;
            wheel.transform.localPosition = Vector3.zero;
            WheelCollider collider = wheel.AddComponent<WheelCollider>();
            collider.radius = 0.5f;
            collider.suspensionDistance = 0.3f;
            return "ok";
        }

        public static string Car()
        {
            WheelCollider wheel = s_Root.transform.Find("RowsCar/RowsWheel").GetComponent<WheelCollider>();
            WheelHit hit;
            bool grounded = wheel.GetGroundHit(out hit);
            Vector3 position;
            Quaternion rotation;
            wheel.GetWorldPose(out position, out rotation);
            return "grounded:" + grounded + " on:" + (grounded ? hit.collider.name : "-") + " pose below the body:" +
                   (position.y < wheel.transform.position.y + 0.01f);
        }

        public static string CollidersAndMaps()
        {
            RowTable t = new RowTable();
            GameObject edge = Make("RowsEdge", new Vector3(9700, 0, 0));
            EdgeCollider2D line = edge.AddComponent<EdgeCollider2D>();
            line.points = new Vector2[] {Vector2.zero, Vector2.right, Vector2.one};
            t.Expect("EdgeCollider2D.points", line.points.Length + ":" + Text.Of(line.points[2]), "3:(1.000,1.000)");
            Rigidbody2D anchor = Make("RowsAnchor2D", new Vector3(9700, 5, 0)).AddComponent<Rigidbody2D>();
            HingeJoint2D hinge2D = edge.AddComponent<HingeJoint2D>();
            hinge2D.connectedBody = anchor;
            t.Expect("Joint2D.connectedBody", hinge2D.connectedBody == anchor, true);

            GameObject solid = Make("RowsMeshSolid", new Vector3(9700, 10, 0));
            MeshCollider mesh = solid.AddComponent<MeshCollider>();
            Mesh shape = Keep(new Mesh());
            shape.vertices = new Vector3[] {Vector3.zero, Vector3.up, Vector3.right};
            shape.triangles = new int[] {0, 1, 2};
            mesh.sharedMesh = shape;
            t.Expect("MeshCollider.sharedMesh", mesh.sharedMesh == shape, true);
            PhysicMaterial bouncy = Keep(new PhysicMaterial("RowsBouncy"));
            mesh.sharedMaterial = bouncy;
            PhysicMaterial own = mesh.material;
            t.Expect("Collider.material is its own copy", own != bouncy && own.name.StartsWith("RowsBouncy"), true);
            mesh.material = bouncy;
            t.Expect("Collider.material set", mesh.sharedMaterial == bouncy, true);
#pragma warning disable 618
            bouncy.dynamicFriction2 = 0.3f;
            t.Expect("dynamicFriction2 is kept for old scripts", Text.Of(bouncy.dynamicFriction2), "0.000");
#pragma warning restore 618
            PhysicsMaterial2D ice = Keep(new PhysicsMaterial2D("RowsIce"));
            t.Expect("PhysicsMaterial2D(name)", ice.name, "RowsIce");

            Rigidbody door = Make("RowsDoor", new Vector3(9700, 20, 0)).AddComponent<Rigidbody>();
            Rigidbody frame = Make("RowsFrame", new Vector3(9701, 20, 0)).AddComponent<Rigidbody>();
            HingeJoint hinge = door.gameObject.AddComponent<HingeJoint>();
            hinge.connectedBody = frame;
            t.Expect("Joint.connectedBody", hinge.connectedBody == frame, true);

            Texture3D volume = Keep(new Texture3D(2, 2, 2, TextureFormat.RGBA32, false));
            Color32[] voxels = new Color32[8];
            voxels[7] = new Color32(1, 2, 3, 4);
            volume.SetPixels32(voxels, 0);
            volume.Apply(false);
            t.Expect("Texture3D.GetPixels32", volume.GetPixels32(0).Length + ":" + volume.GetPixels32(0)[7].b, "8:3");
            Texture2D raw = Keep(new Texture2D(2, 2, TextureFormat.RGBA32, false));
            byte[] bytes = new byte[16];
            bytes[4] = 200;
            System.Runtime.InteropServices.GCHandle pinned = System.Runtime.InteropServices.GCHandle.Alloc(bytes, System.Runtime.InteropServices.GCHandleType.Pinned);
            raw.LoadRawTextureData(pinned.AddrOfPinnedObject(), bytes.Length);
            pinned.Free();
            t.Expect("LoadRawTextureData from a pointer", raw.GetPixels32()[1].r, (byte)200);
            Cubemap sky = Keep(new Cubemap(4, TextureFormat.RGBA32, false));
            sky.SetPixel(CubemapFace.PositiveY, 1, 2, Color.blue);
            sky.Apply(false, false);
            Color[] face = sky.GetPixels(CubemapFace.PositiveY, 0);
            t.Expect("Cubemap.SetPixel, Apply and GetPixels", face.Length + ":" + Text.Of(face[2 * 4 + 1]) + ":" + Text.Of(sky.GetPixel(CubemapFace.PositiveX, 1, 2)),
                     "16:(0.000,0.000,1.000,1.000):(0.804,0.804,0.804,0.804)");
            return t.Result();
        }

        // A screen texture over the lower left of a camera's view, hit by
        // the camera's GUI layer.
        public static string ScreenTextures()
        {
            RowTable t = new RowTable();
            GameObject eye = Make("RowsGuiCamera", new Vector3(9600, 0, 0));
            Camera camera = eye.AddComponent<Camera>();
            camera.enabled = false;
            GUILayer layer = eye.AddComponent<GUILayer>();
            GameObject badge = Make("RowsBadge", new Vector3(0, 0, 0));
            badge.transform.localScale = Vector3.zero;
            GUITexture texture = badge.AddComponent<GUITexture>();
            texture.texture = Keep(new Texture2D(8, 8));
            texture.pixelInset = new Rect(0, 0, 50, 40);
            texture.border = new RectOffset(1, 2, 3, 4);
            t.Expect("GUITexture.border", texture.border.left + "," + texture.border.bottom, "1,4");
            Rect screen = texture.GetScreenRect(camera);
            t.Expect("GetScreenRect", Text.Of(screen.width) + "x" + Text.Of(screen.height), "50.000x40.000");
            t.Expect("HitTest inside and outside", texture.HitTest(new Vector3(10, 10, 0), camera) + "," + texture.HitTest(new Vector3(100, 100, 0), camera),
                     "True,False");
            // A new element is among the layer's once a layer has drawn.
            t.Expect("GUILayer.HitTest before a draw", layer.HitTest(new Vector3(10, 10, 0)), null);
            camera.Render();
            t.Expect("GUILayer.HitTest", layer.HitTest(new Vector3(10, 10, 0)), texture);

            GameObject batched = Make("RowsBatched", new Vector3(9600, 10, 0));
            for (int i = 0; i < 2; ++i)
            {
                GameObject part = GameObject.CreatePrimitive(PrimitiveType.Cube);
                part.transform.parent = batched.transform;
                part.transform.localPosition = new Vector3(i * 2, 0, 0);
                part.isStatic = true;
            }
            StaticBatchingUtility.Combine(batched);
            t.Expect("StaticBatchingUtility.Combine joins the meshes", batched.GetComponentsInChildren<MeshFilter>()[0].sharedMesh.vertexCount, 48);

            List<NorvoEngine.Rendering.ReflectionProbeBlendInfo> reflections = new List<NorvoEngine.Rendering.ReflectionProbeBlendInfo>();
            batched.GetComponentsInChildren<Renderer>()[0].GetClosestReflectionProbes(reflections);
            t.Expect("GetClosestReflectionProbes of a renderer far from any", reflections.Count, 0);
            NorvoEngine.Rendering.SphericalHarmonicsL2 probe;
            LightProbes.GetInterpolatedProbe(new Vector3(9600, 0, 0), null, out probe);
            t.Expect("GetInterpolatedProbe without probes gives the ambient", probe[0, 0] >= 0, true);
            return t.Result();
        }
    }
}
