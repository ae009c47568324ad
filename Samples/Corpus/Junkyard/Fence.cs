using System.Collections.Generic;
using NorvoEngine;

// The yard's back fence: posts made by script and batched into one mesh as
// the level starts, and a gate of three boards combined by hand into one.
public class Fence : MonoBehaviour
{
    public const int Posts = 8;
    public const float Z = 6;

    public Material paint;
    public readonly List<Renderer> posts = new List<Renderer>();
    public readonly List<Bounds> postBoundsBefore = new List<Bounds>();
    public Mesh GateMesh { get; private set; }
    Mesh cube;

    void Start()
    {
        GameObject fence = new GameObject("Fence");
        for (int index = 0; index < Posts; ++index)
        {
            GameObject post = GameObject.CreatePrimitive(PrimitiveType.Cube);
            post.name = "Post " + index;
            post.transform.parent = fence.transform;
            post.transform.position = new Vector3(-7 + 2 * index, 0.6f, Z);
            post.transform.localScale = new Vector3(0.3f, 1.2f, 0.3f);
            Renderer renderer = post.GetComponent<Renderer>();
            renderer.sharedMaterial = paint;
            posts.Add(renderer);
            postBoundsBefore.Add(renderer.bounds);
        }
        cube = posts[0].GetComponent<MeshFilter>().sharedMesh;
        StaticBatchingUtility.Combine(fence);
        BuildGate();
    }

    // Three boards, each a cube's mesh placed by its matrix, in one mesh.
    void BuildGate()
    {
        CombineInstance[] boards = new CombineInstance[3];
        for (int index = 0; index < boards.Length; ++index)
        {
            boards[index].mesh = cube;
            boards[index].transform = Matrix4x4.TRS(new Vector3(0, 0.3f + 0.4f * index, 0), Quaternion.identity,
                                                    new Vector3(1.6f, 0.25f, 0.1f));
        }
        GameObject gate = new GameObject("Gate");
        gate.transform.position = new Vector3(8, 0, Z);
        GateMesh = new Mesh();
        GateMesh.CombineMeshes(boards);
        gate.AddComponent<MeshFilter>().sharedMesh = GateMesh;
        gate.AddComponent<MeshRenderer>().sharedMaterial = paint;
    }
}
