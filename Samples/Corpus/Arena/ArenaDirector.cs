using System.Collections;
using NorvoEngine;

// Sets up the views (a rear view in a corner of the screen, a minimap drawn
// into a texture), runs the smoke that drifts out of the view, and ends the
// game once every target is down.
public class ArenaDirector : MonoBehaviour
{
    public Camera rearCamera;
    public Camera minimapCamera;
    public ParticleSystem smoke;
    RenderTexture minimap;
    float smokeTimeWhenHidden = -1;
    GameObject goal;

    void Start()
    {
        // The goal post is a primitive made by code.
        goal = GameObject.CreatePrimitive(PrimitiveType.Cube);
        goal.name = "Goal";
        goal.transform.position = new Vector3(4.5f, 0.5f, -5.0f);
        // Painted red, as a post is: the colour of the material it came with.
        Renderer post = goal.GetComponent<Renderer>();
        Verdict.Check("the primitive goal post comes with a material", post.sharedMaterial != null, "none");
        if (post.sharedMaterial != null)
            post.material.color = new Color(0.9f, 0.15f, 0.15f, 1);
        rearCamera.rect = new Rect(0.7f, 0.7f, 0.28f, 0.28f);
        minimap = new RenderTexture(64, 64, 16);
        minimapCamera.targetTexture = minimap;
        smoke.Play();
        StartCoroutine(DriftSmoke());
    }

    IEnumerator DriftSmoke()
    {
        yield return new WaitForSeconds(1.0f);
        Verdict.Check("the smoke rises", smoke.particleCount > 0, "no particles");
        // Out of every camera's view it goes on as it would in sight.
        smoke.transform.position = new Vector3(60, 1, 0);
        smokeTimeWhenHidden = smoke.time;
        yield return new WaitForSeconds(1.0f);
        Verdict.Check("the smoke goes on out of view", smoke.particleCount > 0 && smoke.time > smokeTimeWhenHidden,
                      smoke.particleCount + " particles, time " + smoke.time + " from " + smokeTimeWhenHidden);
        smoke.Stop();
    }

    void Update()
    {
        if (Time.frameCount == 60)
            Verdict.Screenshot();
    }

    void AllTargetsDown(int shots)
    {
        StartCoroutine(Finish());
    }

    IEnumerator Finish()
    {
        yield return StartCoroutine(ReadMinimap());
        MeshFilter shape = goal.GetComponent<MeshFilter>();
        Verdict.Check("the primitive goal post has a cube to draw", shape != null && shape.sharedMesh != null && shape.sharedMesh.vertexCount == 24,
                      shape == null ? "no mesh filter" : shape.sharedMesh == null ? "no mesh" : shape.sharedMesh.vertexCount + " vertices");
        if (!Application.isBatchmode)
            Verdict.Check("the primitive goal post is drawn", goal.GetComponent<Renderer>().isVisible, "not visible");
        Verdict.Equal("coins picked up on the route", 3, Pickup.Collected);
        Verdict.Equal("targets down", 3, Target.Down);
        Verdict.Near("the rear view's corner of the screen", 0.7f, rearCamera.rect.x, 0.001f);
        Verdict.Equal("the minimap draws into its texture", minimap, minimapCamera.targetTexture);
        Verdict.End();
    }

    IEnumerator ReadMinimap()
    {
        yield return new WaitForEndOfFrame();
        if (Application.isBatchmode)
            yield break;
        RenderTexture.active = minimap;
        Texture2D read = new Texture2D(64, 64);
        read.ReadPixels(new Rect(0, 0, 64, 64), 0, 0, false);
        read.Apply();
        RenderTexture.active = null;
        // Straight below it the player stands at the route's end.
        Color middle = read.GetPixel(32, 32);
        Verdict.Check("the minimap shows the player below", middle.b > 0.6f && middle.r < 0.4f, middle.r + ", " + middle.g + ", " + middle.b);
    }
}
