using NorvoEngine;
using NorvoEngine.Rendering;

// A crate and a deck far out from the dock, lit by the sun, a point lamp and
// a spot, seen by a camera of the game's own once on the forward path and
// once on the deferred path: a game maker expects the same lit picture.
public static class DeferredView
{
    const int kWidth = 160;
    const int kHeight = 120;
    static readonly Vector3 kOrigin = new Vector3(1000.0f, 0.0f, 0.0f);

    public static void Check()
    {
        GameObject set = new GameObject("Deferred Set");
        Material crateMaterial = new Material(Shader.Find("Diffuse"));
        crateMaterial.color = new Color(0.8f, 0.6f, 0.35f, 1.0f);
        Material deckMaterial = new Material(Shader.Find("Legacy Shaders/Diffuse"));
        deckMaterial.color = new Color(0.6f, 0.6f, 0.6f, 1.0f);

        GameObject crate = GameObject.CreatePrimitive(PrimitiveType.Cube);
        crate.transform.parent = set.transform;
        crate.transform.position = kOrigin + new Vector3(0.0f, 0.0f, 5.0f);
        crate.transform.rotation = Quaternion.Euler(0.0f, 35.0f, 0.0f);
        crate.GetComponent<Renderer>().material = crateMaterial;
        GameObject deck = GameObject.CreatePrimitive(PrimitiveType.Plane);
        deck.transform.parent = set.transform;
        deck.transform.position = kOrigin + new Vector3(0.0f, -0.5f, 5.0f);
        deck.GetComponent<Renderer>().material = deckMaterial;

        Light lamp = new GameObject("Deck Lamp").AddComponent<Light>();
        lamp.transform.parent = set.transform;
        lamp.type = LightType.Point;
        lamp.transform.position = kOrigin + new Vector3(-2.0f, 0.2f, 3.5f);
        // Near enough to the crate to redden its face.
        lamp.range = 3.0f;
        lamp.color = new Color(1.0f, 0.3f, 0.2f, 1.0f);
        lamp.intensity = 2.0f;
        Light spot = new GameObject("Deck Spot").AddComponent<Light>();
        spot.transform.parent = set.transform;
        spot.type = LightType.Spot;
        spot.transform.position = kOrigin + new Vector3(2.0f, 2.5f, 4.0f);
        spot.transform.LookAt(kOrigin + new Vector3(2.0f, -0.5f, 4.0f));
        spot.range = 6.0f;
        spot.spotAngle = 50.0f;
        spot.color = new Color(0.3f, 0.5f, 1.0f, 1.0f);
        spot.intensity = 2.0f;

        Camera eye = new GameObject("Deferred Eye").AddComponent<Camera>();
        eye.transform.parent = set.transform;
        eye.enabled = false;
        eye.transform.position = kOrigin + new Vector3(0.0f, 2.0f, 0.0f);
        eye.transform.LookAt(kOrigin + new Vector3(0.0f, 0.0f, 4.5f));
        eye.clearFlags = CameraClearFlags.SolidColor;
        eye.backgroundColor = Color.black;

        Texture2D forward = Render(eye, RenderingPath.Forward);
        // The G-buffer's albedo, copied as the camera fills it.
        RenderTexture albedo = RenderTexture.GetTemporary(kWidth, kHeight, 0);
        CommandBuffer copy = new CommandBuffer();
        copy.name = "Albedo copy";
        copy.Blit(BuiltinRenderTextureType.GBuffer0, albedo);
        eye.AddCommandBuffer(CameraEvent.AfterGBuffer, copy);
        Texture2D deferred = Render(eye, RenderingPath.DeferredShading);
        eye.RemoveCommandBuffer(CameraEvent.AfterGBuffer, copy);
        Texture2D gbuffer = Read(albedo);
        RenderTexture.ReleaseTemporary(albedo);
        // In high dynamic range the lights add into the camera's own target.
        eye.hdr = true;
        Texture2D deferredHDR = Render(eye, RenderingPath.DeferredShading);
        eye.hdr = false;
        RenderingPath actual = eye.actualRenderingPath;
        Debug.Log("The deferred view draws on the " + actual + " path");
        if (forward != null && deferred != null)
        {
            Compare(eye, forward, deferred, crate.transform.position, lamp.transform.position, spot.transform.position);
            Verdict.InRange("the deferred view in high dynamic range is the forward one within a tolerance", 0.0f, 0.01f,
                            MeanDifference(forward, deferredHDR));
        }
        // A device that cannot draw the deferred path draws the view forward:
        // the picture is checked, the G-buffer is not there to read.
        if (forward != null && deferred != null && actual != RenderingPath.DeferredShading)
            Debug.Log("skipped: the deferred view's G-buffer checks (the device falls back to the " + actual + " path)");
        if (forward != null && deferred != null && actual == RenderingPath.DeferredShading)
        {
            Color crateAlbedo = At(eye, gbuffer, crate.transform.position + new Vector3(0.0f, 0.2f, -0.6f));
            Color deckAlbedo = At(eye, gbuffer, kOrigin + new Vector3(-3.0f, -0.5f, 7.0f));
            Debug.Log("G-buffer crate " + crateAlbedo + ", deck " + deckAlbedo);
            Verdict.InRange("the crate's colour is in the G-buffer", 0.0f, 0.02f, Difference(crateMaterial.color, crateAlbedo));
            Verdict.InRange("the deck's colour is in the G-buffer", 0.0f, 0.02f, Difference(deckMaterial.color, deckAlbedo));
        }
        Object.Destroy(set);
    }

    static Texture2D Render(Camera eye, RenderingPath path)
    {
        eye.renderingPath = path;
        RenderTexture target = RenderTexture.GetTemporary(kWidth, kHeight, 24);
        eye.targetTexture = target;
        eye.Render();
        eye.targetTexture = null;
        Texture2D read = Read(target);
        RenderTexture.ReleaseTemporary(target);
        return read;
    }

    // Only a window's device draws what a script reads back.
    static Texture2D Read(RenderTexture target)
    {
        if (Application.isBatchmode)
            return null;
        RenderTexture.active = target;
        Texture2D read = new Texture2D(kWidth, kHeight, TextureFormat.RGB24, false);
        read.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0, false);
        read.Apply();
        RenderTexture.active = null;
        return read;
    }

    static Color At(Camera eye, Texture2D read, Vector3 world)
    {
        eye.targetTexture = null;
        Vector3 at = eye.WorldToViewportPoint(world);
        return read.GetPixel(Mathf.RoundToInt(at.x * kWidth), Mathf.RoundToInt(at.y * kHeight));
    }

    static float Difference(Color a, Color b)
    {
        return Mathf.Max(Mathf.Abs(a.r - b.r), Mathf.Max(Mathf.Abs(a.g - b.g), Mathf.Abs(a.b - b.b)));
    }

    static float MeanDifference(Texture2D a, Texture2D b)
    {
        float total = 0.0f;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                total += Difference(a.GetPixel(x, y), b.GetPixel(x, y));
        return total / (kWidth * kHeight);
    }

    static void Compare(Camera eye, Texture2D forward, Texture2D deferred, Vector3 crate, Vector3 lamp, Vector3 spot)
    {
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (deferred.GetPixel(x, y).grayscale > 0.05f)
                    ++drawn;
        Verdict.InRange("the deferred view draws the set", kWidth * kHeight / 3, kWidth * kHeight, drawn);
        Verdict.InRange("the deferred view is the forward one within a tolerance", 0.0f, 0.01f, MeanDifference(forward, deferred));

        Color crateFace = At(eye, deferred, crate + new Vector3(0.0f, 0.2f, -0.6f));
        Color underLamp = At(eye, deferred, new Vector3(lamp.x, -0.5f, lamp.z));
        Color underSpot = At(eye, deferred, new Vector3(spot.x, -0.5f, spot.z));
        Color farDeck = At(eye, deferred, kOrigin + new Vector3(-3.0f, -0.5f, 7.0f));
        Debug.Log("Deferred crate " + crateFace + ", lamp " + underLamp + ", spot " + underSpot + ", deck " + farDeck);
        Verdict.Check("the deferred crate is lit by the sun and the lamp", crateFace.r > 0.25f && crateFace.r > crateFace.b, crateFace.ToString());
        Verdict.Check("the deferred deck is lit red under the lamp", underLamp.r > farDeck.r + 0.15f, underLamp + " beside " + farDeck);
        Verdict.Check("the deferred deck is lit blue under the spot", underSpot.b > farDeck.b + 0.15f, underSpot + " beside " + farDeck);
        foreach (Vector3 world in new[] {crate + new Vector3(0.0f, 0.2f, -0.6f), new Vector3(lamp.x, -0.5f, lamp.z),
                                         new Vector3(spot.x, -0.5f, spot.z)})
            Verdict.InRange("a lit pixel is the forward one within a tolerance", 0.0f, 0.02f,
                            Difference(At(eye, forward, world), At(eye, deferred, world)));
    }
}
