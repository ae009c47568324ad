using System.Collections.Generic;
using NorvoEngine;

// A tile's own ear for the pointer, as the tutorials write it: the left
// button by OnMouseDown, the right and middle ones by OnMouseOver while
// they go down.
// The game hears what each tile heard, in order.
public class Tile : MonoBehaviour
{
    public static readonly List<string> heard = new List<string>();

    public int x, y;

    void OnMouseDown()
    {
        heard.Add("left click tile (" + x + "," + y + ")");
    }

    void OnMouseOver()
    {
        if (Input.GetMouseButtonDown(1))
            heard.Add("right click tile (" + x + "," + y + ")");
        if (Input.GetMouseButtonDown(2))
            heard.Add("middle click tile (" + x + "," + y + ")");
    }
}
