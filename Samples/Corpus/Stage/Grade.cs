using NorvoEngine;

// The cutscene's look over the main camera's frame: a warmer picture
// between black bars.
public class Grade : MonoBehaviour
{
    public Material look;
    public static int Frames;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Frames++;
        Graphics.Blit(source, destination, look);
    }
}
