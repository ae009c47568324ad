using System.Collections.Generic;
using NorvoEngine;

// A list of many items in a window of a few rows: only the rows that can
// show at once are built, and as the list scrolls a row that leaves the
// window is moved to the other end and given the item that now stands
// there. The mouse wheel, a drag inside the
// list and Page Down and Home scroll it; a click on a row selects its item.
// Every row is clipped to the list's rectangle.
public class ScrollList : MonoBehaviour
{
    public int itemCount = 500;
    public float rowHeight = 36;
    public GameObject rowTemplate;

    const float DragThreshold = 4;
    const int RowsAWheelNotch = 2;
    static readonly Color oddRow = new Color(0.24f, 0.26f, 0.33f, 1);
    static readonly Color evenRow = new Color(0.17f, 0.18f, 0.23f, 1);
    static readonly Color selectedRow = new Color(0.85f, 0.6f, 0.2f, 1);

    class Row
    {
        public RectTransform place;
        public Panel panel;
        public Label label;
        public int item;
    }

    readonly List<Row> rows = new List<Row>();
    RectTransform viewport;
    Transform canvas;
    float scroll;
    int selected;
    bool pressed, dragging;
    float pressY, scrollAtPress;
    Rect clip;

    public float Scroll { get { return scroll; } }
    public int Selected { get { return selected; } }
    public int RowsBuilt { get { return rows.Count; } }
    public Rect Clip { get { return clip; } }
    public int Rebinds { get; private set; }
    public bool Held { get { return pressed; } }

    void Start()
    {
        viewport = GetComponent<RectTransform>();
        canvas = transform.root;
        int shown = Mathf.CeilToInt(viewport.rect.height / rowHeight) + 1;
        for (int i = 0; i < shown; i++)
        {
            GameObject made = (GameObject)Instantiate(rowTemplate);
            made.name = "Row " + i;
            made.transform.SetParent(transform, false);
            made.SetActive(true);
            Row row = new Row();
            row.place = made.GetComponent<RectTransform>();
            row.panel = made.GetComponent<Panel>();
            row.label = made.GetComponentInChildren<Label>();
            row.item = -1;
            rows.Add(row);
        }
        Refresh();
    }

    float Longest { get { return Mathf.Max(0, itemCount * rowHeight - viewport.rect.height); } }

    public void ScrollTo(float offset)
    {
        scroll = Mathf.Clamp(offset, 0, Longest);
        Refresh();
    }

    public void ScrollBy(float pixels) { ScrollTo(scroll + pixels); }

    public void PageDown() { ScrollBy(viewport.rect.height); }

    // One notch up is +1, as the wheel reports it; down scrolls to later items.
    public void Wheel(float notches) { ScrollBy(-notches * RowsAWheelNotch * rowHeight); }

    // The item under a point of the screen, 1 to itemCount, or 0.
    public int ItemAt(Vector2 screenPoint)
    {
        if (!RectTransformUtility.RectangleContainsScreenPoint(viewport, screenPoint))
            return 0;
        Vector3[] corners = new Vector3[4];
        viewport.GetWorldCorners(corners);
        float fromTop = corners[1].y - screenPoint.y + scroll;
        int item = Mathf.FloorToInt(fromTop / rowHeight) + 1;
        return item <= itemCount ? item : 0;
    }

    public void Select(int item)
    {
        selected = item;
        Debug.Log("Item " + item + " selected");
        Refresh();
    }

    void Update()
    {
        Vector2 pointer = Input.mousePosition;
        bool over = RectTransformUtility.RectangleContainsScreenPoint(viewport, pointer);
        if (over && Input.mouseScrollDelta.y != 0)
            Wheel(Input.mouseScrollDelta.y);
        if (Input.GetKeyDown(KeyCode.PageDown))
            PageDown();
        if (Input.GetKeyDown(KeyCode.Home))
            ScrollTo(0);
        if (Input.GetMouseButtonDown(0) && over)
        {
            pressed = true;
            dragging = false;
            pressY = pointer.y;
            scrollAtPress = scroll;
            Debug.Log("The list is held");
        }
        if (pressed && Input.GetMouseButton(0))
        {
            // The items follow the pointer: up the screen shows later ones.
            float moved = pointer.y - pressY;
            dragging |= Mathf.Abs(moved) >= DragThreshold;
            if (dragging)
                ScrollTo(scrollAtPress + moved);
        }
        if (pressed && Input.GetMouseButtonUp(0))
        {
            pressed = false;
            if (!dragging && ItemAt(pointer) > 0)
                Select(ItemAt(pointer));
            else if (dragging)
                Debug.Log("Dragged the list to " + scroll);
        }
    }

    // The list's rectangle on the canvas, for the rows' clipping.
    Rect ClipRect()
    {
        Vector3[] corners = new Vector3[4];
        viewport.GetWorldCorners(corners);
        Vector3 low = canvas.InverseTransformPoint(corners[0]);
        Vector3 high = canvas.InverseTransformPoint(corners[2]);
        return new Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    void Refresh()
    {
        if (rows.Count == 0)
            return;
        clip = ClipRect();
        // Item k stands in row (k - 1) modulo the rows: a row that scrolls
        // out at one end comes back at the other with a new item, and the
        // rows whose item still shows keep it.
        int first = Mathf.FloorToInt(scroll / rowHeight);
        for (int i = 0; i < rows.Count; i++)
        {
            int item = first + i + 1;
            Row row = rows[(item - 1) % rows.Count];
            bool shown = item <= itemCount;
            if (row.place.gameObject.activeSelf != shown)
                row.place.gameObject.SetActive(shown);
            if (!shown)
                continue;
            row.place.anchoredPosition = new Vector2(row.place.anchoredPosition.x, -((item - 1) * rowHeight - scroll));
            if (row.item != item)
            {
                row.item = item;
                Rebinds++;
                row.label.Show("Item " + item);
            }
            row.panel.SetColour(item == selected ? selectedRow : item % 2 == 1 ? oddRow : evenRow);
            row.panel.ClipTo(clip);
            row.label.ClipTo(clip);
        }
    }

    // The row showing an item, or null when none does.
    public Label LabelOf(int item)
    {
        foreach (Row row in rows)
            if (row.item == item && row.place.gameObject.activeSelf)
                return row.label;
        return null;
    }

    public float TopOf(int item)
    {
        foreach (Row row in rows)
            if (row.item == item)
                return -row.place.anchoredPosition.y;
        return float.NaN;
    }

    public int FirstShown { get { return Mathf.FloorToInt(scroll / rowHeight) + 1; } }
}
