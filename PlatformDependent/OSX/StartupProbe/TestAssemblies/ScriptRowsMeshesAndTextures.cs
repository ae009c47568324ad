using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The mesh and texture rows: a mesh a script builds from lists and
    // arrays, its normals worked out, its indices of several topologies; a
    // texture's pixels set in blocks and whole, encoded, loaded back,
    // resized, its raw bytes; cube maps and volume textures.
    public static class MeshesAndTextures
    {
        static readonly MadeObjects s_Made = new MadeObjects();

        public static string Clear() { return s_Made.Clear(); }

        static T Keep<T>(T made) where T : Object { return s_Made.Keep(made); }

        // A quad facing a camera that looks along +Z.
        static Mesh Quad()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new Vector3[] {new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0), new Vector3(0.5f, 0.5f, 0),
                                           new Vector3(-0.5f, 0.5f, 0)};
            mesh.triangles = new int[] {0, 2, 1, 0, 3, 2};
            return mesh;
        }

        public static string Meshes()
        {
            RowTable t = new RowTable();
            Mesh quad = Quad();
            t.Expect("normals before", quad.normals.Length, 0);
            quad.RecalculateNormals();
            t.Expect("RecalculateNormals", quad.normals, new Vector3[] {new Vector3(0, 0, -1), new Vector3(0, 0, -1),
                                                                        new Vector3(0, 0, -1), new Vector3(0, 0, -1)});
            // A tent of two faces seen from below: the shared edge's normals
            // average them.
            Mesh tent = Keep(new Mesh());
            tent.vertices = new Vector3[] {new Vector3(-1, 0, 0), new Vector3(0, 1, -1), new Vector3(0, 1, 1), new Vector3(1, 0, 0)};
            tent.triangles = new int[] {0, 1, 2, 3, 2, 1};
            tent.RecalculateNormals();
            t.Expect("RecalculateNormals averages shared vertices", tent.normals[1], new Vector3(0, -1, 0));

            List<Vector3> normals = new List<Vector3>();
            for (int i = 0; i < 4; ++i)
                normals.Add(new Vector3(0, 1, 0));
            quad.SetNormals(normals);
            t.Expect("SetNormals(list)", quad.normals[3], new Vector3(0, 1, 0));
            List<Vector4> tangents = new List<Vector4>(new Vector4[] {new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, -1),
                                                                       new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, -1)});
            quad.SetTangents(tangents);
            t.Expect("SetTangents(list)", quad.tangents[2], new Vector4(1, 0, 0, -1));
            List<Color> colours = new List<Color>(new Color[] {Color.red, Color.green, Color.blue, Color.white});
            quad.SetColors(colours);
            t.Expect("SetColors(list of Color)", quad.colors[1], Color.green);
            List<Color32> bytes = new List<Color32>();
            for (int i = 0; i < 4; ++i)
                bytes.Add(new Color32((byte)(i * 10), 20, 30, 255));
            quad.SetColors(bytes);
            t.Expect("SetColors(list of Color32)", quad.colors32[3].r, (byte)30);
            // The list's count, not its backing array, is what is used.
            List<Vector3> longer = new List<Vector3>(16);
            longer.AddRange(normals);
            quad.SetNormals(longer);
            t.Expect("SetNormals uses the list's count", quad.normals.Length, 4);

            Mesh parts = Keep(new Mesh());
            parts.vertices = quad.vertices;
            parts.subMeshCount = 2;
            parts.SetTriangles(new List<int>(new int[] {0, 2, 1}), 0);
            parts.SetIndices(new int[] {0, 1, 1, 2, 2, 3}, MeshTopology.Lines, 1);
            t.Expect("SetTriangles(list, submesh)", parts.GetTriangles(0), new int[] {0, 2, 1});
            t.Expect("SetIndices with lines", parts.GetIndices(1), new int[] {0, 1, 1, 2, 2, 3});
            t.Expect("GetTopology", parts.GetTopology(0) + "," + parts.GetTopology(1), "Triangles,Lines");
            parts.SetIndices(new int[] {0, 1, 2, 3}, MeshTopology.Points, 1);
            t.Expect("SetIndices with points", parts.GetTopology(1) + ":" + parts.GetIndices(1).Length, "Points:4");
            parts.SetTriangles((List<int>)null, 0);
            t.Expect("SetTriangles(null list)", parts.GetTriangles(0).Length, 0);

            List<Vector2> uvs = new List<Vector2>(new Vector2[] {Vector2.zero, Vector2.right, Vector2.one, Vector2.up});
            quad.SetUVs(3, uvs);
            List<Vector2> read = new List<Vector2>();
            quad.GetUVs(3, read);
            t.Expect("SetUVs then GetUVs on channel 3", read.Count + ":" + Text.Of(read[2]), "4:(1.000,1.000)");

            CombineInstance[] combine = new CombineInstance[2];
            combine[0].mesh = quad;
            combine[0].transform = Matrix4x4.identity;
            combine[1].mesh = quad;
            combine[1].transform = Matrix4x4.TRS(new Vector3(2, 0, 0), Quaternion.identity, Vector3.one);
            t.Expect("CombineInstance.mesh", combine[1].mesh == quad, true);
            Mesh combined = Keep(new Mesh());
            combined.CombineMeshes(combine);
            t.Expect("CombineMeshes", combined.vertexCount + ":" + Text.Of(combined.bounds.center), "8:(1.000,0.000,0.000)");
            return t.Result();
        }

        // Shapes of a mesh a script builds: vertices from a list, triangles
        // by sub-mesh, a blend shape, and what a skinned renderer bakes of it.
        public static string MeshShapes()
        {
            RowTable t = new RowTable();
            Mesh face = Keep(new Mesh());
            List<Vector3> points = new List<Vector3>(new Vector3[] {Vector3.zero, Vector3.up, Vector3.one, Vector3.right});
            face.SetVertices(points);
            t.Expect("SetVertices(list)", face.vertexCount + ":" + Text.Of(face.vertices[2]), "4:(1.000,1.000,1.000)");
            face.subMeshCount = 2;
            face.SetTriangles(new int[] {0, 1, 2}, 0);
            face.SetTriangles(new int[] {0, 2, 3}, 1);
            t.Expect("SetTriangles(array, submesh)", Text.Of(face.GetTriangles(1)), "[0,2,3]");
            face.MarkDynamic();
            face.Optimize();
            t.Expect("Optimize keeps the triangles", face.GetTriangles(0).Length + face.GetTriangles(1).Length, 6);
            Vector3[] deltas = new Vector3[] {Vector3.zero, Vector3.zero, new Vector3(0, 0, 2), Vector3.zero};
            face.AddBlendShapeFrame("Smile", 100, deltas, null, null);
            t.Expect("blendShapeCount and GetBlendShapeName", face.blendShapeCount + ":" + face.GetBlendShapeName(0), "1:Smile");
            t.Expect("GetBlendShapeIndex", face.GetBlendShapeIndex("Smile") + "," + face.GetBlendShapeIndex("Frown"), "0,-1");
            t.Expect("GetBlendShapeFrameCount and GetBlendShapeFrameWeight", face.GetBlendShapeFrameCount(0) + ":" + Text.Of(face.GetBlendShapeFrameWeight(0, 0)),
                     "1:100.000");
            Vector3[] readDeltas = new Vector3[4];
            Vector3[] readNormals = new Vector3[4];
            Vector3[] readTangents = new Vector3[4];
            face.GetBlendShapeFrameVertices(0, 0, readDeltas, readNormals, readTangents);
            t.Expect("GetBlendShapeFrameVertices", Text.Of(readDeltas[2]) + Text.Of(readNormals[2]), "(0.000,0.000,2.000)(0.000,0.000,0.000)");
            t.Throws("AddBlendShapeFrame of a name taken at a lower weight", delegate { face.AddBlendShapeFrame("Smile", 50, deltas, null, null); },
                     typeof(ArgumentException), null);

            GameObject holder = Keep(new GameObject("RowsFace"));
            SkinnedMeshRenderer skin = holder.AddComponent<SkinnedMeshRenderer>();
            skin.sharedMesh = face;
            skin.SetBlendShapeWeight(0, 50);
            Mesh baked = Keep(new Mesh());
            skin.BakeMesh(baked);
            t.Expect("BakeMesh with the shape half on", Text.Of(baked.vertices[2]), "(1.000,1.000,2.000)");
            face.ClearBlendShapes();
            t.Expect("ClearBlendShapes", face.blendShapeCount, 0);
            return t.Result();
        }

        static Texture2D Checker(int size)
        {
            Texture2D texture = Keep(new Texture2D(size, size, TextureFormat.RGBA32, false));
            Color[] pixels = new Color[size * size];
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    pixels[y * size + x] = ((x + y) & 1) == 0 ? Color.white : Color.black;
            texture.SetPixels(0, 0, size, size, pixels, 0);
            texture.Apply();
            return texture;
        }

        public static string Textures()
        {
            RowTable t = new RowTable();
            Texture2D texture = Keep(new Texture2D(4, 4, TextureFormat.RGBA32, false));
            texture.name = "Rows";
            Color[] block = {Color.red, Color.green, Color.blue, Color.white};
            texture.SetPixels(1, 1, 2, 2, block, 0);
            t.Expect("SetPixels of a block", Text.Of(texture.GetPixel(1, 1)) + Text.Of(texture.GetPixel(2, 2)),
                     "(1.000,0.000,0.000,1.000)(1.000,1.000,1.000,1.000)");
            Color before = texture.GetPixel(0, 0);
            texture.SetPixels(0, 0, 4, 4, block, 0);
            t.Expect("SetPixels with too few colours", texture.GetPixel(0, 0), before);
            Color32[] all = new Color32[16];
            for (int i = 0; i < 16; ++i)
                all[i] = new Color32((byte)(i * 16), 0, 0, 255);
            texture.SetPixels32(all);
            t.Expect("SetPixels32 of the whole level", texture.GetPixels32()[15].r, (byte)240);
            texture.SetPixels32(new Color32[15]);
            t.Expect("SetPixels32 one short changes nothing", texture.GetPixels32()[15].r, (byte)240);
            texture.SetPixels32(2, 2, 2, 2, new Color32[] {new Color32(1, 2, 3, 4), new Color32(1, 2, 3, 4), new Color32(1, 2, 3, 4),
                                                           new Color32(5, 6, 7, 8)}, 0);
            t.Expect("SetPixels32 of a block", texture.GetPixels32()[15].r, (byte)5);
            texture.SetPixels32(0, 0, 4, 4, new Color32[15], 0);
            t.Expect("SetPixels32 of a block too large", texture.GetPixels32()[0].r, (byte)0);
            texture.SetPixels32(all, 3);
            texture.Apply();
            t.Expect("texelSize", texture.texelSize, new Vector2(0.25f, 0.25f));
            t.Expect("GetNativeTextureID is the native pointer", (long)texture.GetNativeTextureID(), texture.GetNativeTexturePtr().ToInt64());

            Texture2D checker = Checker(2);
            checker.filterMode = FilterMode.Bilinear;
            checker.wrapMode = TextureWrapMode.Clamp;
            // Texel (0, 0) is at (0, 0): no half-texel offset.
            t.Expect("GetPixelBilinear at a texel", checker.GetPixelBilinear(0, 0), Color.white);
            t.Expect("GetPixelBilinear between texels", checker.GetPixelBilinear(0.25f, 0), new Color(0.5f, 0.5f, 0.5f, 1));

            byte[] raw = texture.GetRawTextureData();
            t.Expect("GetRawTextureData", raw.Length + ":" + raw[15 * 4], "64:5");
            Texture2D copy = Keep(new Texture2D(4, 4, TextureFormat.RGBA32, false));
            copy.LoadRawTextureData(raw);
            t.Expect("LoadRawTextureData", copy.GetPixels32()[15].r, (byte)5);
            t.Throws("LoadRawTextureData with too little", delegate { copy.LoadRawTextureData(new byte[8]); }, typeof(NorvoException),
                     "LoadRawTextureData: not enough data provided (will result in overread).");
            t.Expect("Resize(w, h)", copy.Resize(8, 2) + ":" + copy.width + "x" + copy.height + ":" + copy.format, "True:8x2:RGBA32");

            Texture2D photo = Checker(16);
            byte[] jpeg = photo.EncodeToJPG(90);
            t.Expect("EncodeToJPG starts a JPEG", jpeg.Length > 100 && jpeg[0] == 0xFF && jpeg[1] == 0xD8, true);
            t.Expect("EncodeToJPG quality below 0 is 0", Convert.ToBase64String(photo.EncodeToJPG(-20)) == Convert.ToBase64String(photo.EncodeToJPG(0)),
                     true);
            t.Expect("EncodeToJPG quality above 100 is 100",
                     Convert.ToBase64String(photo.EncodeToJPG(300)) == Convert.ToBase64String(photo.EncodeToJPG(100)), true);
            t.Expect("EncodeToJPG quality changes the bytes", photo.EncodeToJPG(10).Length < photo.EncodeToJPG(100).Length, true);
            Texture2D loaded = Keep(new Texture2D(2, 2));
            t.Expect("LoadImage of a JPEG", loaded.LoadImage(jpeg) + ":" + loaded.width + "x" + loaded.height, "True:16x16");
            t.Near("LoadImage of a JPEG keeps the pixels", loaded.GetPixel(0, 0).r, 1.0f, 0.1f);
            Texture2D fromPng = Keep(new Texture2D(2, 2));
            t.Expect("LoadImage of a PNG", fromPng.LoadImage(photo.EncodeToPNG()) + ":" + Text.Of(fromPng.GetPixel(1, 0)),
                     "True:(0.000,0.000,0.000,1.000)");
            Texture2D broken = Keep(new Texture2D(2, 2));
            t.Expect("LoadImage of bytes that are no image", broken.LoadImage(new byte[] {1, 2, 3}) + ":" + broken.width, "True:8");
            Texture2D sealedTexture = Keep(new Texture2D(2, 2));
            t.Expect("LoadImage marking it unreadable", sealedTexture.LoadImage(jpeg, true), true);
            t.Throws("GetPixel of an unreadable texture", delegate { sealedTexture.GetPixel(0, 0); }, typeof(NorvoException), null);

            Cubemap cube = Keep(new Cubemap(4, TextureFormat.RGBA32, false));
            Color[] face = new Color[16];
            for (int i = 0; i < 16; ++i)
                face[i] = Color.blue;
            Color otherFace = cube.GetPixel(CubemapFace.PositiveX, 3, 3);
            cube.SetPixels(face, CubemapFace.NegativeY, 0);
            t.Expect("Cubemap.SetPixels", Text.Of(cube.GetPixel(CubemapFace.NegativeY, 3, 3)) + Text.Of(cube.GetPixel(CubemapFace.PositiveX, 3, 3)),
                     "(0.000,0.000,1.000,1.000)" + Text.Of(otherFace));
            Texture3D volume = Keep(new Texture3D(2, 2, 2, TextureFormat.ARGB32, false));
            Color[] cells = new Color[8];
            for (int i = 0; i < 8; ++i)
                cells[i] = new Color(i / 8.0f, 0, 0, 1);
            volume.SetPixels(cells, 0);
            t.Expect("Texture3D.SetPixels", Text.Of(volume.GetPixels(0)[4].r), "0.502");
            volume.SetPixels32(new Color32[7], 0);
            t.Expect("Texture3D.SetPixels32 of the wrong count", Text.Of(volume.GetPixels(0)[4].r), "0.502");
            Texture.SetGlobalAnisotropicFilteringLimits(2, 8);
            t.Expect("SetGlobalAnisotropicFilteringLimits", texture.anisoLevel >= 0, true);
            Texture.SetGlobalAnisotropicFilteringLimits(1, 16);
            return t.Result();
        }
    }
}
