using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over meshes, mesh filters, combining, skinned mesh renderers,
// lens flares and occlusion; each returns what it saw, an exception as
// "Type: message", and floats as thousandths.
public static class MeshBindingProbe
{
    static string Milli(float value) { return ((long)Math.Round((double)value * 1000.0)).ToString(); }

    static string Length(Array array) { return array == null ? "null" : array.Length.ToString(); }

    static object CallMesh(Mesh mesh, string name, params object[] arguments)
    {
        MethodInfo method = typeof(Mesh).GetMethod(name, BindingFlags.Instance | BindingFlags.Static | BindingFlags.NonPublic);
        try
        {
            return method.Invoke(method.IsStatic ? null : mesh, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    static Matrix4x4 Identity()
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = m.m11 = m.m22 = m.m33 = 1;
        return m;
    }

    static Mesh Quad(float x)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(x, 0, 0), new Vector3(x + 1, 0, 0), new Vector3(x + 1, 1, 0), new Vector3(x, 1, 0) };
        mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    static Vector3[] Deltas(int count, float value)
    {
        Vector3[] deltas = new Vector3[count];
        for (int i = 0; i < count; ++i)
            deltas[i] = new Vector3(value, 0, 0);
        return deltas;
    }

    // Lengths of what an unreadable mesh gives, then its vertex count after a
    // refused write.
    public static string Unreadable(Mesh mesh)
    {
        return Try(() =>
        {
            string text = Length(mesh.vertices) + " " + Length(mesh.triangles) + " " + Length(mesh.uv);
            mesh.vertices = new Vector3[2];
            mesh.MarkDynamic();
            return text + " " + mesh.vertexCount + " " + Length(mesh.boneWeights) + " " + Length(mesh.bindposes) + " " + mesh.isReadable;
        });
    }

    public static string Attributes()
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            string text = Length(mesh.normals) + " " + Length(mesh.tangents) + " " + Length(mesh.colors) + " " + Length(mesh.colors32) + " " + Length(mesh.uv2);
            mesh.SetNormals(new List<Vector3>(Deltas(4, 1)));
            mesh.colors32 = new[] { new Color32(1, 2, 3, 4), new Color32(), new Color32(), new Color32() };
            Vector3[] normals = mesh.normals;
            text += " | " + normals.Length + " " + Milli(normals[3].x) + " " + mesh.colors32[0].b + " " + Milli(mesh.colors[0].a);
            // A null list clears the channel.
            mesh.SetNormals(null);
            return text + " | " + Length(mesh.normals);
        });
    }

    public static string Topology(int submesh)
    {
        return Try(() => ((int)Quad(0).GetTopology(submesh)).ToString());
    }

    public static string NegativeSubMeshCount(Mesh mesh)
    {
        return Try(() => { mesh.subMeshCount = -1; return "ok"; });
    }

    public static string SubMeshes()
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            mesh.subMeshCount = 3;
            mesh.SetTriangles(new[] { 0, 1, 2 }, 2);
            string text = mesh.subMeshCount + " " + Length(mesh.GetTriangles(2)) + " " + Length(mesh.triangles);
            mesh.triangles = new[] { 2, 1, 0 };
            int[] triangles = mesh.GetIndices(0);
            return text + " | " + mesh.subMeshCount + " " + triangles.Length + " " + triangles[0];
        });
    }

    public static string BlendShapes(int step)
    {
        Mesh mesh = Quad(0);
        return Try(() =>
        {
            mesh.AddBlendShapeFrame("Smile", 50, Deltas(4, 1), null, null);
            mesh.AddBlendShapeFrame("Smile", 100, Deltas(4, 2), Deltas(4, 0), null);
            string text = mesh.blendShapeCount + " " + mesh.GetBlendShapeFrameCount(0) + " " + Milli(mesh.GetBlendShapeFrameWeight(0, 1)) + " " +
                          mesh.GetBlendShapeName(0) + " " + mesh.GetBlendShapeIndex("Smile") + " " + mesh.GetBlendShapeIndex("Frown");
            Vector3[] deltas = new Vector3[4];
            mesh.GetBlendShapeFrameVertices(0, 1, deltas, null, null);
            text += " " + Milli(deltas[2].x);
            switch (step)
            {
                case 1: mesh.AddBlendShapeFrame("Smile", 100, Deltas(4, 3), null, null); break;
                case 2: mesh.AddBlendShapeFrame("Frown", 10, Deltas(3, 3), null, null); break;
                case 3: mesh.AddBlendShapeFrame("Frown", 10, Deltas(4, 3), null, null); mesh.AddBlendShapeFrame("Smile", 200, Deltas(4, 3), null, null); break;
                case 4: mesh.GetBlendShapeFrameWeight(0, 2); break;
                case 5: mesh.GetBlendShapeFrameVertices(0, 0, new Vector3[3], null, null); break;
                case 6: mesh.AddBlendShapeFrame("Frown", 10, Deltas(4, 3), null, null); break;
            }
            return text + " | " + mesh.blendShapeCount + " " + mesh.GetBlendShapeFrameCount(mesh.blendShapeCount - 1);
        }) + " | " + mesh.blendShapeCount + " " + mesh.GetBlendShapeFrameCount(0);
    }

    public static string BlendShapeName(Mesh mesh, int index)
    {
        return Try(() => mesh.GetBlendShapeName(index));
    }

    // UV channel 3 appears only once stored; the list getters fill it.
    public static string UvChannels()
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            mesh.uv = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
            string text = CallMesh(mesh, "CheckCanAccessUVChannel", 0) + " " + CallMesh(mesh, "CheckCanAccessUVChannel", 3);
            mesh.SetUVs(3, new List<Vector4> { new Vector4(1, 2, 3, 4), new Vector4(), new Vector4(), new Vector4(5, 6, 7, 8) });
            text += " " + CallMesh(mesh, "CheckCanAccessUVChannel", 3);
            List<Vector4> read = new List<Vector4>();
            mesh.GetUVs(3, read);
            List<Vector2> first = new List<Vector2>();
            mesh.GetUVs(0, first);
            return text + " " + read.Count + " " + Milli(read[3].w) + " " + first.Count + " " + Milli(first[2].y);
        });
    }

    // Straight into the internal calls with what the managed wrappers never pass.
    public static string UvCallsOutOfRange()
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            mesh.uv = new[] { new Vector2(1, 2), new Vector2(3, 4), new Vector2(5, 6), new Vector2(7, 8) };
            Vector2[] four = new Vector2[4];
            CallMesh(mesh, "SetUVsInternal", four, 4, 2, 4);
            CallMesh(mesh, "SetUVsInternal", four, -1, 2, 4);
            CallMesh(mesh, "SetUVsInternal", four, 1, 5, 4);
            string text = CallMesh(mesh, "CheckCanAccessUVChannel", 4) + " " + CallMesh(mesh, "CheckCanAccessUVChannel", -1) + " " +
                          CallMesh(mesh, "CheckCanAccessUVChannel", 1);
            // A count past the array's end stores only what the array holds.
            CallMesh(mesh, "SetUVsInternal", new Vector2[] { new Vector2(9, 9) }, 1, 2, 400);
            text += " " + Length(mesh.uv2);
            Vector2[] probe = new[] { new Vector2(-1, -1) };
            CallMesh(mesh, "GetUVsInternal", probe, 7, 2);
            CallMesh(mesh, "GetUVsInternal", probe, -2, 2);
            text += " " + Milli(probe[0].x);
            // A short array gets its own length of elements, no more.
            Vector2[] shortArray = new Vector2[2];
            CallMesh(mesh, "GetUVsInternal", shortArray, 0, 2);
            return text + " " + Milli(shortArray[0].x) + " " + Milli(shortArray[1].y) + " " + Length(mesh.uv);
        });
    }

    // Arrays and lists of a smaller element than the call's: only what their
    // storage holds crosses.
    public static string NarrowStorage()
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            mesh.uv = new[] { new Vector2(1, 2), new Vector2(3, 4), new Vector2(5, 6), new Vector2(7, 8) };
            // Room for one four-float element, and a sentinel behind it.
            Vector2[] narrow = new[] { new Vector2(-5, -5), new Vector2(-5, -5), new Vector2(-5, -5) };
            CallMesh(mesh, "GetUVsInternal", narrow, 0, 4);
            string text = Milli(narrow[0].x) + " " + Milli(narrow[0].y) + " " + Milli(narrow[2].x);
            Mesh empty = new Mesh();
            List<Vector2> points = new List<Vector2>(4) { new Vector2(1, 1), new Vector2(2, 2), new Vector2(3, 3), new Vector2(4, 4) };
            CallMesh(empty, "SetVerticesInternal", points);
            return text + " " + empty.vertexCount;
        });
    }

    public static string ResizeList(int size)
    {
        return Try(() =>
        {
            List<Vector2> list = new List<Vector2>(4);
            list.Add(new Vector2(1, 1));
            CallMesh(null, "ResizeList", list, size);
            return list.Count + " " + list.Capacity;
        });
    }

    public static string ResizeNullList()
    {
        return Try(() => { CallMesh(null, "ResizeList", null, 2); return "ok"; });
    }

    public static string Combine()
    {
        return Try(() =>
        {
            Mesh a = Quad(0);
            CombineInstance[] parts = new CombineInstance[2];
            parts[0].mesh = a;
            parts[0].transform = Identity();
            parts[1].mesh = Quad(5);
            parts[1].transform = Identity();
            Mesh target = new Mesh();
            target.CombineMeshes(parts, true, true);
            return Marshal.SizeOf(typeof(CombineInstance)) + " " + target.vertexCount + " " + target.triangles.Length + " " + Milli(target.bounds.center.x) + " " +
                   (parts[0].mesh == a) + " " + (new CombineInstance().mesh == null);
        });
    }

    public static string Filter(MeshFilter filter, Mesh mesh)
    {
        return Try(() =>
        {
            filter.sharedMesh = mesh;
            string text = (filter.sharedMesh == mesh).ToString();
            Mesh own = filter.mesh;
            text += " " + (own != mesh) + " " + (filter.mesh == own) + " " + (filter.sharedMesh == own);
            filter.sharedMesh = null;
            return text + " " + (filter.sharedMesh == null);
        });
    }

    public static string Bones(SkinnedMeshRenderer renderer, Transform a, Transform b)
    {
        return Try(() =>
        {
            renderer.bones = new[] { a, null, b };
            Transform[] bones = renderer.bones;
            string text = bones.Length + " " + (bones[0] == a) + " " + (bones[1] == null) + " " + (bones[2] == b);
            renderer.rootBone = b;
            text += " " + (renderer.rootBone == b);
            renderer.bones = null;
            return text + " " + renderer.bones.Length;
        });
    }

    public static string RootBone(SkinnedMeshRenderer renderer, Transform bone)
    {
        return Try(() => { renderer.rootBone = bone; return renderer.rootBone == null ? "none" : "set"; });
    }

    public static string SkinnedFields(SkinnedMeshRenderer renderer, Mesh mesh)
    {
        return Try(() =>
        {
            renderer.quality = SkinQuality.Bone2;
            renderer.updateWhenOffscreen = true;
            renderer.sharedMesh = mesh;
            renderer.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
            Bounds bounds = renderer.localBounds;
            return (int)renderer.quality + " " + renderer.updateWhenOffscreen + " " + (renderer.sharedMesh == mesh) + " " + Milli(bounds.center.y) + " " +
                   Milli(bounds.extents.x) + " " + Milli(renderer.GetBlendShapeWeight(7));
        });
    }

    public static string BlendWeight(SkinnedMeshRenderer renderer, int index)
    {
        return Try(() => { renderer.SetBlendShapeWeight(index, 0.5F); return Milli(renderer.GetBlendShapeWeight(index)); });
    }

    // A script gives the renderer's mesh its blend shapes after assigning
    // it, weights the new channel, then clears the shapes again: the
    // renderer follows the mesh's channels each time.
    public static string WeightsFollowTheMeshChannels(SkinnedMeshRenderer renderer)
    {
        return Try(() =>
        {
            Mesh mesh = Quad(0);
            renderer.sharedMesh = mesh;
            mesh.AddBlendShapeFrame("Smile", 100, Deltas(4, 1), null, null);
            mesh.AddBlendShapeFrame("Frown", 100, Deltas(4, 2), null, null);
            renderer.SetBlendShapeWeight(1, 40);
            string text = Milli(renderer.GetBlendShapeWeight(1));
            mesh.ClearBlendShapes();
            return text + " " + Milli(renderer.GetBlendShapeWeight(1));
        });
    }

    public static string BakeNull(SkinnedMeshRenderer renderer)
    {
        return Try(() => { renderer.BakeMesh(null); return "baked"; });
    }

    public static string Flare(LensFlare lens, Flare flare)
    {
        return Try(() =>
        {
            lens.flare = flare;
            string text = (lens.flare == flare).ToString();
            lens.brightness = 2.5F;
            lens.fadeSpeed = 0.5F;
            lens.color = new Color(0.25F, 0.5F, 0.75F, 1);
            text += " " + Milli(lens.brightness) + " " + Milli(lens.fadeSpeed) + " " + Milli(lens.color.b);
            lens.flare = null;
            return text + " " + (lens.flare == null);
        });
    }

    public static string Occlusion(OcclusionArea area, OcclusionPortal portal, bool open)
    {
        return Try(() =>
        {
            area.center = new Vector3(1, 2, 3);
            area.size = new Vector3(4, 5, 6);
            portal.open = open;
            return Milli(area.center.z) + " " + Milli(area.size.x) + " " + portal.open;
        });
    }

    public static string OnWorker(int which, Mesh mesh)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            switch (which)
            {
                case 0: return Length(mesh.vertices);
                default: mesh.subMeshCount = -1; return "set";
            }
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
