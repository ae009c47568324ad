using NorvoEngine;

// The health bar's fill: as wide as the bar behind it times the health
// left, growing from its left end.
public class HealthBar : MonoBehaviour
{
    RectTransform fill;
    float fullWidth;

    void Awake()
    {
        fill = GetComponent<RectTransform>();
        fullWidth = ((RectTransform)transform.parent).rect.width;
        InventoryGame.HealthChanged += Show;
    }

    void OnDestroy()
    {
        InventoryGame.HealthChanged -= Show;
    }

    void Show(int health, int most)
    {
        fill.sizeDelta = new Vector2(fullWidth * health / most, fill.sizeDelta.y);
    }

    public float Width { get { return fill.rect.width; } }
}
