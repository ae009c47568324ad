using System.Collections.Generic;
using NorvoEngine;

// A card a player picks up with the mouse, drags over the table and drops
// where it snaps to the half unit; the one picked up is drawn on top.
public class Card : MonoBehaviour
{
    public string label = "";

    // Every mouse message the cards and the deck heard, in order.
    public static readonly List<string> heard = new List<string>();
    static int topOrder;

    SpriteRenderer sprite;
    Vector3 grab;
    bool dragged;

    void Awake()
    {
        sprite = GetComponent(typeof(SpriteRenderer)) as SpriteRenderer;
    }

    static Vector3 MouseOnTable()
    {
        Vector3 point = Camera.main.ScreenToWorldPoint(Input.mousePosition);
        point.z = 0;
        return point;
    }

    void OnMouseEnter() { heard.Add(label + " enter"); }

    void OnMouseExit() { heard.Add(label + " exit"); }

    void OnMouseDown()
    {
        heard.Add(label + " down");
        grab = transform.position - MouseOnTable();
        sprite.sortingOrder = ++topOrder;
        dragged = false;
        Debug.Log(label + " card picked up");
    }

    void OnMouseDrag()
    {
        transform.position = MouseOnTable() + grab;
        if (!dragged)
            heard.Add(label + " drag");
        dragged = true;
        if (Vector3.Distance(transform.position, Table.DropPlace) < 0.05f)
            Table.Say(label + " card over the drop place");
    }

    void OnMouseUp()
    {
        heard.Add(label + " up");
        Vector3 at = transform.position;
        transform.position = new Vector3(Mathf.Round(at.x * 2) / 2, Mathf.Round(at.y * 2) / 2, 0);
        Debug.Log(label + " card dropped");
    }

    void OnMouseUpAsButton() { heard.Add(label + " button"); }

    public int Order { get { return sprite.sortingOrder; } }
}
