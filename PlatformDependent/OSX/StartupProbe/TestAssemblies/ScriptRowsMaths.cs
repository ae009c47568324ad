using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;
using Random = NorvoEngine.Random;

namespace ScriptRows
{
    // The scripting random generator's own steps, written out: the rows
    // must give exactly its sequence for a seed.
    sealed class ReferenceRandom
    {
        uint x, y, z, w;

        public ReferenceRandom(int seed)
        {
            x = (uint)seed;
            y = x * 1812433253u + 1;
            z = y * 1812433253u + 1;
            w = z * 1812433253u + 1;
        }

        uint Draw()
        {
            uint t = x ^ (x << 11);
            x = y;
            y = z;
            z = w;
            w = w ^ (w >> 19) ^ t ^ (t >> 8);
            return w;
        }

        float Unit() { return (float)(Draw() & 0x7FFFFF) * BitConverter.ToSingle(BitConverter.GetBytes(0x34000001), 0); }

        public float Range(float min, float max)
        {
            float t = Unit();
            return min * t + (1 - t) * max;
        }

        public int Range(int min, int max)
        {
            if (min < max)
                return (int)((uint)min + Draw() % (uint)(max - min));
            if (min > max)
                return (int)((uint)min - Draw() % (uint)(min - max));
            return min;
        }

        public float Value() { return Unit(); }

        public Vector2 InsideUnitCircle()
        {
            float a = Range(0f, 6.2831855f);
            float r = (float)Math.Sqrt(Range(0f, 1f));
            return new Vector2((float)Math.Cos(a) * r, r * (float)Math.Sin(a));
        }

        public Vector3 OnUnitSphere()
        {
            float zz = Range(-1f, 1f);
            float a = Range(0f, 6.2831855f);
            float r = (float)Math.Sqrt(1 - zz * zz);
            return new Vector3((float)Math.Cos(a) * r, r * (float)Math.Sin(a), zz);
        }
    }

    // The transform and maths rows: sibling order, local Euler angles,
    // parenting, rotations towards and between directions, matrices,
    // bounds, powers of two, gamma, half floats, colours by name, layers,
    // and the seeded random sequence.
    public static class Maths
    {
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            return "ok";
        }

        static Transform Make(string name, Transform parent)
        {
            Transform made = new GameObject(name).transform;
            made.parent = parent;
            return made;
        }

        static string Children(Transform parent)
        {
            List<string> names = new List<string>();
            foreach (Transform child in parent)
                names.Add(child.name);
            return string.Join(",", names.ToArray());
        }

        public static string Transforms()
        {
            RowTable t = new RowTable();
            s_Root = new GameObject("ScriptRowsMaths");
            Transform root = s_Root.transform;
            Transform a = Make("A", root);
            Transform b = Make("B", root);
            Transform c = Make("C", root);
            Transform grandchild = Make("G", b);
            c.SetAsFirstSibling();
            t.Expect("SetAsFirstSibling", Children(root), "C,A,B");
            c.SetAsLastSibling();
            t.Expect("SetAsLastSibling", Children(root), "A,B,C");
            a.SetAsLastSibling();
            t.Expect("SetAsLastSibling of the first", Children(root) + " " + a.GetSiblingIndex(), "B,C,A 2");
            b.SetSiblingIndex(1);
            t.Expect("SetSiblingIndex", Children(root), "C,B,A");
            Transform lone = new GameObject("Lone").transform;
            lone.SetAsFirstSibling();
            lone.SetAsLastSibling();
            t.Expect("sibling order of a root", lone.GetSiblingIndex() >= 0, true);
            lone.parent = root;
            t.Expect("IsChildOf its ancestor", grandchild.IsChildOf(root), true);
            t.Expect("IsChildOf its parent", grandchild.IsChildOf(b), true);
            t.Expect("IsChildOf itself", b.IsChildOf(b), true);
            t.Expect("IsChildOf a sibling", grandchild.IsChildOf(a), false);
            t.Expect("IsChildOf its child", b.IsChildOf(grandchild), false);
            Transform gone = Make("Gone", root);
            Object.DestroyImmediate(gone.gameObject);
            t.Throws("IsChildOf a destroyed transform", delegate { b.IsChildOf(gone); }, typeof(NullReferenceException), "");

            a.localEulerAngles = new Vector3(10, 20, 30);
            t.Expect("localEulerAngles", a.localEulerAngles, new Vector3(10, 20, 30));
            t.Expect("localEulerAngles as rotation", a.localRotation.eulerAngles, new Vector3(10, 20, 30));
            a.localEulerAngles = new Vector3(0, 450, 0);
            t.Expect("localEulerAngles beyond a turn", a.localEulerAngles, new Vector3(0, 90, 0));
            // Order 0 turns about X, then Y, then Z: forward goes down, up
            // goes along X.
            a.SetLocalEulerAngles(new Vector3(90, 90, 0), 0);
            t.Expect("SetLocalEulerAngles in another order", Text.Of(a.localRotation * Vector3.forward) + Text.Of(a.localRotation * Vector3.up),
                     "(0.000,-1.000,0.000)(1.000,0.000,0.000)");
            Vector3 angles = a.GetLocalEulerAngles(0);
            a.localRotation = Quaternion.identity;
            a.SetLocalEulerAngles(angles, 0);
            t.Expect("GetLocalEulerAngles in that order", Text.Of(a.localRotation * Vector3.forward) + Text.Of(a.localRotation * Vector3.up),
                     "(0.000,-1.000,0.000)(1.000,0.000,0.000)");
            t.Expect("GetLocalEulerAngles in the default order", a.GetLocalEulerAngles(4), a.localEulerAngles);

            b.position = new Vector3(5, 0, 0);
            Transform moved = Make("Moved", null);
            moved.position = new Vector3(1, 0, 0);
            moved.SetParent(b, false);
            t.Expect("SetParent keeping local values", moved.position, new Vector3(6, 0, 0));
            moved.parent = root;
            t.Expect("parent keeps the world position", moved.position, new Vector3(6, 0, 0));
            b.DetachChildren();
            t.Expect("DetachChildren", b.childCount + " " + Text.Of(grandchild.position), "0 (5.000,0.000,0.000)");
            grandchild.parent = root;
            t.Throws("GetChild(-1)", delegate { root.GetChild(-1); }, typeof(NorvoException), "Transform child out of bounds");
            t.Throws("GetChild(childCount)", delegate { root.GetChild(root.childCount); }, typeof(NorvoException),
                     "Transform child out of bounds");
            t.Expect("Find a child by path", root.Find("A") == a && root.Find("B/G") == null && root.Find("G") == grandchild, true);

            Transform looker = Make("Looker", root);
            looker.position = new Vector3(0, 0, 0);
            looker.LookAt(new Vector3(0, 0, 0));
            t.Expect("LookAt its own position", looker.rotation, Quaternion.identity);
            looker.LookAt(new Vector3(0, 3, 0), Vector3.up);
            t.Expect("LookAt along the up hint", looker.forward, new Vector3(0, 1, 0));
            looker.rotation = Quaternion.identity;
            looker.RotateAround(Vector3.up, Mathf.PI / 2);
            t.Expect("RotateAround(axis, radians)", looker.forward, new Vector3(1, 0, 0));
            looker.RotateAround(new Vector3(1, 0, 0), Vector3.up, 90);
            t.Expect("RotateAround a point", looker.position, new Vector3(1, 0, 1));
            looker.hasChanged = false;
            looker.Translate(1, 0, 0, Space.World);
            t.Expect("hasChanged after a move", looker.hasChanged, true);
            return t.Result();
        }

        public static string Vectors()
        {
            RowTable t = new RowTable();
            t.Expect("RotateTowards by an angle", Vector3.RotateTowards(new Vector3(1, 0, 0), new Vector3(0, 1, 0), Mathf.PI / 4, 0),
                     new Vector3(0.7071068f, 0.7071068f, 0));
            t.Expect("RotateTowards by a length", Vector3.RotateTowards(new Vector3(2, 0, 0), new Vector3(0, 4, 0), Mathf.PI, 1),
                     new Vector3(0, 3, 0));
            t.Expect("RotateTowards reaching the target", Vector3.RotateTowards(new Vector3(1, 0, 0), new Vector3(0, 1, 0), 4, 4),
                     new Vector3(0, 1, 0));
            Vector3 normal = new Vector3(0, 0, 2);
            Vector3 tangent = new Vector3(1, 0, 1);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            t.Expect("OrthoNormalize two", Text.Of(normal) + Text.Of(tangent), "(0.000,0.000,1.000)(1.000,0.000,0.000)");
            normal = new Vector3(0, 2, 0);
            tangent = new Vector3(1, 1, 0);
            Vector3 binormal = new Vector3(1, 1, 1);
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            t.Expect("OrthoNormalize three", Text.Of(normal) + Text.Of(tangent) + Text.Of(binormal),
                     "(0.000,1.000,0.000)(1.000,0.000,0.000)(0.000,0.000,1.000)");
            t.Expect("Slerp", Vector3.Slerp(new Vector3(1, 0, 0), new Vector3(0, 0, 2), 0.5f), new Vector3(1.0606602f, 0, 1.0606602f));
            t.Expect("Slerp clamps", Vector3.Slerp(new Vector3(1, 0, 0), new Vector3(0, 0, 1), 3), new Vector3(0, 0, 1));
            t.Expect("SlerpUnclamped", Vector3.SlerpUnclamped(new Vector3(1, 0, 0), new Vector3(0, 0, 1), 2), new Vector3(-1, 0, 0));
            return t.Result();
        }

        public static string Quaternions()
        {
            RowTable t = new RowTable();
            float half = 0.7071068f;
            t.Expect("FromToRotation x to y", Quaternion.FromToRotation(Vector3.right, Vector3.up), new Quaternion(0, 0, half, half));
            t.Expect("FromToRotation of one direction", Quaternion.FromToRotation(Vector3.up, Vector3.up * 3), Quaternion.identity);
            t.Expect("FromToRotation turns the vector",
                     Quaternion.FromToRotation(new Vector3(1, 1, 0), new Vector3(0, 0, 5)) * new Vector3(1, 1, 0),
                     new Vector3(0, 0, 1.4142135f));
            t.Expect("AngleAxis", Quaternion.AngleAxis(90, new Vector3(0, 2, 0)), new Quaternion(0, half, 0, half));
            t.Expect("AngleAxis about no axis", Quaternion.AngleAxis(30, Vector3.zero), Quaternion.identity);
            t.Expect("LookRotation", Quaternion.LookRotation(Vector3.right, Vector3.up), new Quaternion(0, half, 0, half));
            t.Expect("LookRotation along the up hint", Quaternion.LookRotation(new Vector3(0, 2, 0), Vector3.up) * Vector3.forward,
                     new Vector3(0, 1, 0));
            t.Expect("LookRotation of nothing", Quaternion.LookRotation(Vector3.zero, Vector3.up), Quaternion.identity);
            Quaternion quarter = Quaternion.AngleAxis(90, Vector3.up);
            t.Expect("Lerp", Quaternion.Lerp(Quaternion.identity, quarter, 0.5f), new Quaternion(0, 0.3826834f, 0, 0.9238795f));
            t.Expect("Lerp clamps", Quaternion.Lerp(Quaternion.identity, quarter, 2), quarter);
            t.Expect("LerpUnclamped", Quaternion.LerpUnclamped(Quaternion.identity, quarter, 2),
                     new Quaternion(0, 0.9596829f, 0, 0.2810846f));
            t.Expect("Lerp the shorter way", Quaternion.Lerp(quarter, new Quaternion(0, -half, 0, -half), 0.5f), quarter);
            t.Expect("Slerp", Quaternion.Slerp(Quaternion.identity, quarter, 0.5f), Quaternion.AngleAxis(45, Vector3.up));
            t.Expect("SlerpUnclamped", Quaternion.SlerpUnclamped(Quaternion.identity, quarter, 2), new Quaternion(0, 1, 0, 0));
            t.Expect("Inverse", Quaternion.Inverse(new Quaternion(0.5f, 0.5f, 0.5f, 0.5f)), new Quaternion(-0.5f, -0.5f, -0.5f, 0.5f));
            t.Expect("Inverse does not divide", Quaternion.Inverse(new Quaternion(0, 0, 0, 2)), new Quaternion(0, 0, 0, 2));
            t.Expect("Euler then eulerAngles", Quaternion.Euler(30, 60, 90).eulerAngles, new Vector3(30, 60, 90));
            t.Expect("Euler turns Z, then X, then Y", Quaternion.Euler(90, 90, 0) * Vector3.forward, new Vector3(0, -1, 0));
            t.Expect("eulerAngles of nothing", new Quaternion(0, 0, 0, 0).eulerAngles, Vector3.zero);
            float angle;
            Vector3 axis;
            Quaternion.AngleAxis(60, new Vector3(0, 0, 3)).ToAngleAxis(out angle, out axis);
            t.Expect("ToAngleAxis", Text.Of(angle) + Text.Of(axis), "60.000(0.000,0.000,1.000)");
            Quaternion.identity.ToAngleAxis(out angle, out axis);
            t.Expect("ToAngleAxis of the identity", Text.Of(angle) + Text.Of(axis), "0.000(1.000,0.000,0.000)");
            return t.Result();
        }

        static string Row(Matrix4x4 m, int row)
        {
            return "(" + Text.Number(m[row, 0]) + "," + Text.Number(m[row, 1]) + "," + Text.Number(m[row, 2]) + "," +
                   Text.Number(m[row, 3]) + ")";
        }

        static string Rows(Matrix4x4 m) { return Row(m, 0) + Row(m, 1) + Row(m, 2) + Row(m, 3); }

        public static string MatricesAndBounds()
        {
            RowTable t = new RowTable();
            Matrix4x4 scale = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, new Vector3(2, 3, 4));
            t.Expect("TRS", Rows(scale), "(2.000,0.000,0.000,1.000)(0.000,3.000,0.000,2.000)(0.000,0.000,4.000,3.000)(0.000,0.000,0.000,1.000)");
            t.Expect("Determinant", Matrix4x4.Determinant(scale), 24.0f);
            t.Expect("Inverse", Matrix4x4.Inverse(scale).MultiplyPoint(new Vector3(3, 5, 7)), new Vector3(1, 1, 1));
            t.Expect("Transpose", Row(Matrix4x4.Transpose(scale), 3), "(1.000,2.000,3.000,1.000)");
            Matrix4x4 result;
            Matrix4x4 singular = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(1, 0, 1));
            t.Expect("Invert a singular matrix", Matrix4x4.Invert(singular, out result) + Rows(result),
                     "False(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)");
            t.Expect("Invert", Matrix4x4.Invert(scale, out result) && result.MultiplyPoint(new Vector3(3, 5, 7)) == new Vector3(1, 1, 1), true);
            t.Expect("Inverse of a singular matrix", Rows(Matrix4x4.Inverse(singular)),
                     "(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)(0.000,0.000,0.000,0.000)");
            t.Expect("isIdentity", Matrix4x4.identity.isIdentity + "," + scale.isIdentity, "True,False");
            t.Expect("Ortho", Rows(Matrix4x4.Ortho(-1, 1, -1, 1, 0, 2)),
                     "(1.000,0.000,0.000,0.000)(0.000,1.000,0.000,0.000)(0.000,0.000,-1.000,-1.000)(0.000,0.000,0.000,1.000)");
            t.Expect("Perspective", Rows(Matrix4x4.Perspective(90, 1, 1, 3)),
                     "(1.000,0.000,0.000,0.000)(0.000,1.000,0.000,0.000)(0.000,0.000,-2.000,-3.000)(0.000,0.000,-1.000,0.000)");

            Bounds box = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
            t.Expect("Bounds.Contains on a face", box.Contains(new Vector3(1, 0, 0)), true);
            t.Expect("Bounds.Contains outside", box.Contains(new Vector3(1.1f, 0, 0)), false);
            t.Expect("Bounds.SqrDistance", box.SqrDistance(new Vector3(3, 0, 0)), 4.0f);
            t.Expect("Bounds.SqrDistance inside", box.SqrDistance(new Vector3(0.5f, 0, 0)), 0.0f);
            float distance;
            t.Expect("Bounds.IntersectRay", box.IntersectRay(new Ray(new Vector3(-5, 0, 0), Vector3.right), out distance) + Text.Of(distance),
                     "True4.000");
            t.Expect("Bounds.IntersectRay from inside", box.IntersectRay(new Ray(Vector3.zero, Vector3.right), out distance) && distance < 0,
                     true);
            t.Expect("Bounds.IntersectRay missing", box.IntersectRay(new Ray(new Vector3(-5, 3, 0), Vector3.right)), false);
            t.Expect("Bounds.ClosestPoint", box.ClosestPoint(new Vector3(3, 4, 0)), new Vector3(1, 1, 0));
            t.Expect("Bounds.ClosestPoint inside", box.ClosestPoint(new Vector3(0.25f, 0.5f, 0)), new Vector3(0.25f, 0.5f, 0));
            return t.Result();
        }

        public static string Numbers()
        {
            RowTable t = new RowTable();
            int[] values = {0, 1, 3, 5, 6, 8, 12, -4};
            string closest = "", next = "", isPower = "";
            foreach (int value in values)
            {
                closest += Mathf.ClosestPowerOfTwo(value) + ",";
                next += Mathf.NextPowerOfTwo(value) + ",";
                isPower += (Mathf.IsPowerOfTwo(value) ? "1" : "0");
            }
            t.Expect("ClosestPowerOfTwo", closest, "0,1,4,4,8,8,16,0,");
            t.Expect("NextPowerOfTwo", next, "0,1,4,8,8,8,16,0,");
            t.Expect("IsPowerOfTwo", isPower, "11000100");
            t.Near("GammaToLinearSpace", Mathf.GammaToLinearSpace(0.5f), 0.2140411f, 1e-6f);
            t.Expect("GammaToLinearSpace of 1", Mathf.GammaToLinearSpace(1), 1.0f);
            t.Near("GammaToLinearSpace of 2", Mathf.GammaToLinearSpace(2), (float)Math.Pow(2, 2.2), 1e-5f);
            t.Near("LinearToGammaSpace", Mathf.LinearToGammaSpace(0.2140411f), 0.5f, 1e-6f);
            t.Expect("LinearToGammaSpace of -1", Mathf.LinearToGammaSpace(-1), 0.0f);
            t.Expect("FloatToHalf", Mathf.FloatToHalf(1) + "," + Mathf.FloatToHalf(-2) + "," + Mathf.FloatToHalf(65520) + "," +
                     Mathf.FloatToHalf(65536) + "," + Mathf.FloatToHalf(1e-8f), "15360,49152,31743,31744,0");
            t.Expect("HalfToFloat", Text.Of(Mathf.HalfToFloat(15360)) + "," + Mathf.HalfToFloat(1).ToString("R") + "," +
                     (1 / Mathf.HalfToFloat(0x8000)), "1.000,5.96046448E-08,-Infinity");
            float noise = Mathf.PerlinNoise(0.3f, 0.7f);
            t.Expect("PerlinNoise in range and repeatable", noise >= 0 && noise <= 1 && noise == Mathf.PerlinNoise(0.3f, 0.7f), true);
            t.Near("PerlinNoise at a lattice point", Mathf.PerlinNoise(0, 0), 0.69f / 1.483f, 1e-6f);

            Color32 colour;
            t.Expect("TryParseHtmlString #F0A", ColorUtility.TryParseHtmlString("#F0A", out colour) + Colour(colour), "True255,0,170,255");
            t.Expect("TryParseHtmlString #F0A8", ColorUtility.TryParseHtmlString("#F0A8", out colour) + Colour(colour), "True255,0,170,136");
            t.Expect("TryParseHtmlString #10203040", ColorUtility.TryParseHtmlString("#10203040", out colour) + Colour(colour),
                     "True16,32,48,64");
            t.Expect("TryParseHtmlString rEd", ColorUtility.TryParseHtmlString("rEd", out colour) + Colour(colour), "True255,0,0,255");
            t.Expect("TryParseHtmlString gray", ColorUtility.TryParseHtmlString("gray", out colour) + Colour(colour), "False255,255,255,255");
            t.Expect("TryParseHtmlString #12345", ColorUtility.TryParseHtmlString("#12345", out colour), false);
            t.Expect("TryParseHtmlString null", ColorUtility.TryParseHtmlString(null, out colour) + Colour(colour), "False255,255,255,255");

            t.Expect("LayerToName(0)", LayerMask.LayerToName(0), "Default");
            t.Expect("NameToLayer", LayerMask.NameToLayer("Default"), 0);
            t.Expect("NameToLayer in another case", LayerMask.NameToLayer("default"), -1);
            // The game's unnamed user layers enter the empty name; the first owns it.
            t.Expect("NameToLayer(null)", LayerMask.NameToLayer(null), 8);
            t.Expect("LayerToName(32)", LayerMask.LayerToName(32), "");
            return t.Result();
        }

        static string Colour(Color32 c) { return c.r + "," + c.g + "," + c.b + "," + c.a; }

        public static string SeededRandom()
        {
            RowTable t = new RowTable();
            Random.seed = 0;
            t.Expect("seed after set_seed", Random.seed, 0);
            foreach (int seed in new int[] {0, 12345, -7})
            {
                Random.seed = seed;
                ReferenceRandom reference = new ReferenceRandom(seed);
                List<string> seen = new List<string>();
                List<string> expected = new List<string>();
                for (int i = 0; i < 8; ++i)
                {
                    seen.Add(Random.Range(-3, 3) + " " + Random.Range(1, 0) + " " + Random.Range(7, 7) + " " + Random.Range(10, -10));
                    expected.Add(reference.Range(-3, 3) + " " + reference.Range(1, 0) + " " + 7 + " " + reference.Range(10, -10));
                    seen.Add(Random.Range(2.0f, 5.0f).ToString("R") + " " + Random.value.ToString("R"));
                    expected.Add(reference.Range(2.0f, 5.0f).ToString("R") + " " + reference.Value().ToString("R"));
                    seen.Add(Text.Of(Random.insideUnitCircle) + Text.Of(Random.onUnitSphere));
                    expected.Add(Text.Of(reference.InsideUnitCircle()) + Text.Of(reference.OnUnitSphere()));
                }
                t.Expect("the sequence of seed " + seed, string.Join(";", seen.ToArray()), string.Join(";", expected.ToArray()));
            }
            Random.seed = 99;
            Random.Range(0, 10);
            t.Expect("seed after a draw", Random.seed != 99, true);
            bool nonNegative = true;
            for (int i = 0; i < 64; ++i)
                nonNegative &= Random.rotation.w >= 0 && Random.rotationUniform.w >= 0;
            t.Expect("rotations keep w non-negative", nonNegative, true);
            t.Expect("Range(2, 2)", Random.Range(2.0f, 2.0f), 2.0f);
            return t.Result();
        }
    }
}
