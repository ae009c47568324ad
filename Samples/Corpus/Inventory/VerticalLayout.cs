using NorvoEngine;

// Stacks the children of its rect transform from the top down, each as
// wide as the column less its padding and as high as it asks for (its
// height when the layout first sees it), with a gap between them. It lays
// them out again when its own rectangle changes.
public class VerticalLayout : MonoBehaviour
{
    public float padding = 10;
    public float spacing = 10;

    public int Layouts { get; private set; }
    RectTransform column;
    float[] heights;

    void Start()
    {
        column = GetComponent<RectTransform>();
        heights = new float[column.childCount];
        for (int i = 0; i < column.childCount; i++)
            heights[i] = ((RectTransform)column.GetChild(i)).rect.height;
        LayOut();
    }

    void OnRectTransformDimensionsChange()
    {
        if (heights != null)
            LayOut();
    }

    public void LayOut()
    {
        Layouts++;
        float y = padding;
        for (int i = 0; i < column.childCount && i < heights.Length; i++)
        {
            RectTransform child = (RectTransform)column.GetChild(i);
            child.anchorMin = new Vector2(0, 1);
            child.anchorMax = new Vector2(1, 1);
            child.pivot = new Vector2(0.5f, 1);
            child.sizeDelta = new Vector2(-2 * padding, heights[i]);
            child.anchoredPosition = new Vector2(0, -y);
            y += heights[i] + spacing;
        }
    }

    // The column's height for its children: what the layout used.
    public float UsedHeight()
    {
        float used = 2 * padding - spacing;
        foreach (float height in heights)
            used += height + spacing;
        return used;
    }
}
