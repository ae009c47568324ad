using NorvoEngine;

// A bar on the canvas, ten pixels wide a coin, in the canvas's own mesh.
public class CoinBar : MonoBehaviour
{
    public static float Width;
    CanvasRenderer bar;
    Mesh mesh;

    void Awake()
    {
        bar = GetComponent<CanvasRenderer>();
        bar.materialCount = 1;
        bar.SetMaterial(Canvas.GetDefaultCanvasMaterial(), 0);
        bar.SetTexture(Texture2D.whiteTexture);
        bar.SetColor(new Color(0.3f, 0.85f, 0.4f, 1));
        mesh = new Mesh();
        ShopGUI.CoinsChanged += Show;
    }

    void OnDestroy()
    {
        ShopGUI.CoinsChanged -= Show;
    }

    void Show(int coins)
    {
        Width = coins * 10.0f;
        mesh.Clear();
        // The rect transform's pivot is its top left; y grows upwards.
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(Width, 0, 0), new Vector3(Width, -24, 0), new Vector3(0, -24, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0), new Vector2(0, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 2, 3, 0 };
        bar.SetMesh(mesh);
        Debug.Log("Coin bar " + Width + " px wide");
    }
}
