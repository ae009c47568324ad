using System;
using System.Collections.Generic;
using NorvoEngine;

// The potter's steps: the log says what to do next, the window check's
// pointer and keys do it (in batch mode the potter plays the same click
// and keys itself); then the potter checks the mesh, the rays that hit the
// sculpted surface and the materials that draw it.
public class Potter : MonoBehaviour
{
    public static readonly Vector3 Peak = new Vector3(1, 0, 1);
    ClayMesh clay;

    enum Step { Starting, Click, RaiseMore, Undo, Fire, Done }
    Step step = Step.Starting;
    float waitingSince;
    int doneAt = -1;
    Vector3 touched;
    float firstHeight;

    void Start()
    {
        Verdict.Begin("Potter");
        clay = FindObjectOfType<ClayMesh>();
        CheckFreshSlab();
        CheckMaterials();
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
        if (!Application.isBatchmode)
            return;
        if (next == Step.Click)
            Clicked(Camera.main.WorldToScreenPoint(Peak));
        else if (next == Step.RaiseMore)
            KeyPressed(KeyCode.UpArrow);
        else if (next == Step.Undo)
            KeyPressed(KeyCode.Escape);
        else if (next == Step.Fire)
            KeyPressed(KeyCode.Return);
    }

    void Update()
    {
        if (!Application.isBatchmode)
        {
            if (Input.GetMouseButtonDown(0))
                Clicked(Input.mousePosition);
            foreach (KeyCode key in new[] { KeyCode.UpArrow, KeyCode.Escape, KeyCode.Return })
                if (Input.GetKeyDown(key))
                    KeyPressed(key);
        }
        if (step == Step.Starting && Time.frameCount > 5)
            Next(Step.Click, "Click the clay to raise it");
        if (step == Step.Done)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Verdict.End();
        }
        // The pointer and keys are a person's: a wait on them is bounded in real time.
        if (step != Step.Done && step != Step.Starting && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }

    // Straight down onto the slab at a place, or NaN where nothing is hit.
    float HeightAt(float x, float z, out Vector3 normal)
    {
        RaycastHit hit;
        normal = Vector3.zero;
        if (!Physics.Raycast(new Ray(new Vector3(x, 10, z), Vector3.down), out hit, 20.0f) || hit.collider != clay.Surface)
            return float.NaN;
        normal = hit.normal;
        return hit.point.y;
    }

    void Clicked(Vector3 screen)
    {
        if (step != Step.Click)
            return;
        RaycastHit hit;
        bool onClay = Physics.Raycast(Camera.main.ScreenPointToRay(screen), out hit, 100.0f);
        Verdict.Check("the click's ray hit the clay", onClay && hit.collider == clay.Surface, onClay ? hit.collider.name : "nothing");
        if (!onClay)
            return;
        touched = hit.point;
        Verdict.Check("it hit near the peak's place", Vector3.Distance(touched, Peak) < 0.1f, touched.ToString("F3"));
        Vector2 uv = hit.textureCoord;
        Verdict.Check("the hit's texture coordinate is its place on the slab",
                      Mathf.Abs(uv.x - (touched.x + 4) / 8) < 0.01f && Mathf.Abs(uv.y - (touched.z + 4) / 8) < 0.01f, uv.ToString("F3"));
        clay.Raise(touched, 1.5f, 1.0f);
        Vector3 normal;
        firstHeight = HeightAt(touched.x, touched.z, out normal);
        Verdict.Near("a ray down meets the raised clay", 1.0f, firstHeight, 0.08f);
        Verdict.Near("the slab's bounds rose with it", firstHeight, clay.Slab.bounds.max.y, 0.08f);
        float side = HeightAt(touched.x + 0.75f, touched.z, out normal);
        Verdict.Near("the slope half way down", 0.5f, side, 0.08f);
        Verdict.Check("the slope faces away from the peak", normal.x > 0.3f && normal.y > 0.3f, normal.ToString("F3"));
        Verdict.Near("the clay away from it stays flat", 0, HeightAt(-3, -3, out normal), 0.001f);
        Vector3[] normals = clay.Slab.normals;
        int east = 10 * clay.Side + 11;
        Verdict.Check("the recalculated normal beside the peak leans away", normals[east].x > 0.3f, normals[east].ToString("F3"));
        CheckLists();
        Next(Step.RaiseMore, "Press Up to raise it more");
    }

    // What the list calls stored, read back through arrays and lists.
    void CheckLists()
    {
        Mesh slab = clay.Slab;
        const int peak = 10 * 17 + 10, corner = 0;
        Vector3[] vertices = slab.vertices;
        Verdict.Check("the vertices set from a list read back", vertices.Length == 289 && vertices[peak].y > 0.9f && vertices[corner].y == 0,
                      vertices.Length + " vertices, the peak's " + (vertices.Length > peak ? vertices[peak].ToString("F3") : "none"));
        Color[] colours = slab.colors;
        Color flat = clay.clay;
        Verdict.Check("the glaze from a list darkens the pulled clay", colours.Length == 289 && colours[peak].r < flat.r * 0.6f &&
                      Mathf.Abs(colours[corner].r - flat.r) < 0.01f,
                      colours.Length + " colours, the peak's " + (colours.Length > peak ? colours[peak].ToString() : "none"));
        List<Vector3> heights = new List<Vector3>();
        slab.GetUVs(2, heights);
        Verdict.Check("the heights kept in the third coordinates read back as a list", heights.Count == 289 &&
                      Mathf.Abs(heights[peak].x - vertices[peak].y) < 0.0001f && heights[corner].x == 0,
                      heights.Count + " coordinates");
        List<Vector2> uv = new List<Vector2>();
        slab.GetUVs(0, uv);
        Verdict.Equal("the first coordinates read back as a list", new Vector2(10 / 16.0f, 10 / 16.0f).ToString("F4"),
                      uv.Count == 289 ? uv[peak].ToString("F4") : uv.Count + " coordinates");
    }

    void KeyPressed(KeyCode key)
    {
        Vector3 normal;
        if (key == KeyCode.UpArrow && step == Step.RaiseMore)
        {
            clay.Raise(touched, 1.5f, 1.0f);
            Verdict.Near("a second pull doubles the height", 2 * firstHeight, HeightAt(touched.x, touched.z, out normal), 0.08f);
            Verdict.Equal("each pull's copy kept for undo", 2, clay.UndoDepth);
            Next(Step.Undo, "Press Escape to undo the last pull");
        }
        else if (key == KeyCode.Escape && step == Step.Undo)
        {
            Verdict.Check("Escape undid a pull", clay.Undo(), "nothing to undo");
            Verdict.Near("a ray meets the clay at the first pull's height again", firstHeight,
                         HeightAt(touched.x, touched.z, out normal), 0.01f);
            Verdict.Near("the bounds came down with it", firstHeight, clay.Slab.bounds.max.y, 0.08f);
            Next(Step.Fire, "Press Return to fire the pot");
        }
        else if (key == KeyCode.Return && step == Step.Fire)
        {
            Fire();
            Next(Step.Done, "Potter done");
            doneAt = Time.frameCount + 3;
        }
    }

    void CheckFreshSlab()
    {
        Mesh slab = clay.Slab;
        Verdict.Equal("the slab's vertices", 17 * 17, slab.vertexCount);
        Verdict.Equal("the slab's parts", 2, slab.subMeshCount);
        Verdict.Equal("the clay's triangles", 14 * 14 * 6, slab.GetTriangles(0).Length);
        Verdict.Equal("the rim's triangles", (16 * 4 - 4) * 6, slab.GetTriangles(1).Length);
        Verdict.Equal("both parts drawn as triangles", MeshTopology.Triangles + " " + MeshTopology.Triangles,
                      slab.GetTopology(0) + " " + slab.GetTopology(1));
        Verdict.Equal("the triangles of both parts", 16 * 16 * 6, slab.triangles.Length);
        Verdict.Equal("the guides drawn as lines", MeshTopology.Lines, clay.Guides.GetTopology(0));
        Verdict.Equal("the guides' lines read back", string.Join(",", Array.ConvertAll(ClayMesh.GuideLines, i => i.ToString())),
                      string.Join(",", Array.ConvertAll(clay.Guides.GetIndices(0), i => i.ToString())));
        Verdict.Equal("the guides' bounds", new Vector3(7, 0, 7).ToString(), clay.Guides.bounds.size.ToString());
        bool up = true;
        foreach (Vector3 n in slab.normals)
            up &= Vector3.Distance(n, Vector3.up) < 0.001f;
        Verdict.Check("the flat slab's normals point up", up, slab.normals[0].ToString());
        Verdict.Equal("the slab's bounds", new Vector3(8, 0, 8).ToString(), slab.bounds.size.ToString());
        Vector2[] uv2 = slab.uv2;
        Verdict.Equal("the second texture coordinates read back", new Vector2(1, 0).ToString(), uv2.Length > 1 ? uv2[1].ToString() : "none");
        Color32[] colours = slab.colors32;
        Color32 want = clay.clay;
        Verdict.Check("the vertex colours read back", colours.Length == slab.vertexCount && colours[100].r == want.r && colours[100].g == want.g,
                      colours.Length + " colours");
        Verdict.Equal("the tangents read back", new Vector4(1, 0, 0, 1).ToString(), slab.tangents[5].ToString());
        Vector3 normal;
        Verdict.Near("a ray down meets the flat slab", 0, HeightAt(1.2f, 0.7f, out normal), 0.001f);
        Verdict.Check("the flat slab's hit faces up", Vector3.Distance(normal, Vector3.up) < 0.001f, normal.ToString("F3"));
        Verdict.Check("a ray beside the slab meets nothing", float.IsNaN(HeightAt(5, 0, out normal)), "hit");
    }

    void CheckMaterials()
    {
        Renderer look = clay.GetComponent<Renderer>();
        Material[] shared = look.sharedMaterials;
        Verdict.Equal("the slab draws with two materials", 2, shared.Length);
        Renderer guides = clay.transform.Find("Guides").GetComponent<Renderer>();
        Verdict.Equal("the guides' material a copy of the rim's", "Sample/Lit", guides.sharedMaterial.shader.name);
        Verdict.Equal("the rim's material is the one made by script", "Rim", shared.Length > 1 ? shared[1].name : "none");
        Verdict.Check("a shader found by name", Shader.Find("Sample/Lit") != null, "null");
        Verdict.Check("no shader of a name that is not there", Shader.Find("Potter/Missing") == null, "found");
        Material clayLook = look.material;
        Verdict.Check("the clay's material has a colour", clayLook.HasProperty("_Color") && !clayLook.HasProperty("_Glaze"), "properties");
        int colourID = Shader.PropertyToID("_Color");
        Verdict.Equal("a property's id is the same each time", colourID, Shader.PropertyToID("_Color"));
        clayLook.SetColor(colourID, new Color(0.8f, 0.5f, 0.35f, 1));
        Verdict.Equal("the colour set by id reads back by name", new Color(0.8f, 0.5f, 0.35f, 1).ToString(), clayLook.GetColor("_Color").ToString());
        CheckGuideLook(guides);
        Material dry = new Material(clayLook), wet = new Material(clayLook);
        dry.color = new Color(0.8f, 0.6f, 0.4f, 1);
        wet.color = new Color(0.4f, 0.2f, 0.2f, 1);
        Material drying = new Material(clayLook);
        drying.Lerp(wet, dry, 0.5f);
        Verdict.Equal("a material half way between wet and dry clay", new Color(0.6f, 0.4f, 0.3f, 1).ToString(), drying.color.ToString());
        drying.CopyPropertiesFromMaterial(wet);
        Verdict.Equal("a material given another's properties", wet.color.ToString(), drying.color.ToString());
        Verdict.Equal("a copy keeps its shader's queue", clayLook.renderQueue, drying.renderQueue);
        clayLook.EnableKeyword("POTTER_WET");
        Verdict.Check("a keyword switched on", clayLook.IsKeywordEnabled("POTTER_WET"), string.Join(" ", clayLook.shaderKeywords));
        clayLook.DisableKeyword("POTTER_WET");
        Verdict.Check("and off", !clayLook.IsKeywordEnabled("POTTER_WET"), string.Join(" ", clayLook.shaderKeywords));
    }

    // The guides drawn over everything else of their layer, casting and
    // taking no shadow, coloured by a property block of their own.
    static void CheckGuideLook(Renderer guides)
    {
        guides.shadowCastingMode = NorvoEngine.Rendering.ShadowCastingMode.Off;
        guides.receiveShadows = false;
        guides.sortingLayerName = "Default";
        guides.sortingOrder = 3;
        Verdict.Equal("the guides' shadows and order read back", "Off False Default 3",
                      guides.shadowCastingMode + " " + guides.receiveShadows + " " + guides.sortingLayerName + " " + guides.sortingOrder);
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        Verdict.Check("a new property block is empty", block.isEmpty, "not empty");
        block.SetColor("_Color", Color.black);
        block.SetFloat("_Width", 2);
        guides.SetPropertyBlock(block);
        MaterialPropertyBlock back = new MaterialPropertyBlock();
        guides.GetPropertyBlock(back);
        Verdict.Equal("the guides' property block reads back", (Vector4)Color.black + " 2", back.GetVector("_Color") + " " + back.GetFloat("_Width"));
        back.Clear();
        Verdict.Check("a cleared block is empty", back.isEmpty, "not empty");
    }

    // Two pots side by side baked into one mesh, then left to the device.
    void Fire()
    {
        Mesh slab = clay.Slab;
        CombineInstance[] pair = new CombineInstance[2];
        pair[0].mesh = slab;
        pair[0].transform = Matrix4x4.identity;
        pair[1].mesh = slab;
        pair[1].transform = Matrix4x4.TRS(new Vector3(10, 0, 0), Quaternion.identity, Vector3.one);
        Mesh kiln = new Mesh();
        kiln.CombineMeshes(pair, true, true);
        Verdict.Equal("the baked pair is one part", 1, kiln.subMeshCount);
        Verdict.Equal("the baked pair holds both clay parts' triangles", 2 * 14 * 14 * 6, kiln.GetTriangles(0).Length);
        Verdict.Equal("the baked pair holds both slabs' vertices", 2 * slab.vertexCount, kiln.vertexCount);
        Verdict.Near("the baked pair spans both slabs", 18.0f, kiln.bounds.size.x, 0.001f);
        Verdict.Near("the baked pair keeps the pot's height", firstHeight, kiln.bounds.max.y, 0.08f);
        kiln.UploadMeshData(true);
        Verdict.Check("the baked pair left to the device is no longer readable", !kiln.isReadable, "readable");
        Verdict.Check("the slab itself stays readable", slab.isReadable, "not readable");
        CheckHandle();
    }

    // The handle bent a right angle at its middle: the tip bone's vertices
    // turn with it, the middle ones half way.
    void CheckHandle()
    {
        Handle handle = FindObjectOfType<Handle>();
        SkinnedMeshRenderer skin = handle.Skin;
        Verdict.Equal("the handle's bones", "Handle Root,Handle Tip",
                      string.Join(",", Array.ConvertAll(skin.bones, bone => bone == null ? "null" : bone.name)));
        Verdict.Equal("the handle's bind poses", 2, skin.sharedMesh.bindposes.Length);
        BoneWeight middle = skin.sharedMesh.boneWeights[2];
        Verdict.Equal("the middle's weights read back", "0.5 1 0.5", middle.weight0 + " " + middle.boneIndex1 + " " + middle.weight1);
        Mesh straight = new Mesh();
        skin.BakeMesh(straight);
        Verdict.Equal("the straight handle bakes as it was built", new Vector3(2, 0, 0.2f).ToString("F2"),
                      straight.vertexCount == 6 ? straight.vertices[5].ToString("F2") : straight.vertexCount + " vertices");
        handle.Bend(90);
        Mesh bent = new Mesh();
        skin.BakeMesh(bent);
        Vector3[] at = bent.vertices;
        Verdict.Equal("the bent handle's tip turned with its bone", new Vector3(1.2f, 0, -1).ToString("F2"),
                      at.Length == 6 ? at[5].ToString("F2") : at.Length + " vertices");
        Verdict.Equal("the bent handle's middle half way between its bones", new Vector3(1.1f, 0, 0.1f).ToString("F2"),
                      at.Length == 6 ? at[3].ToString("F2") : at.Length + " vertices");
        Verdict.Equal("the root's vertices stay", new Vector3(0, 0, 0.2f).ToString("F2"), at.Length == 6 ? at[1].ToString("F2") : "none");
    }
}
