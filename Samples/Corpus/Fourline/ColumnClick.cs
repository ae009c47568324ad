using System.Collections.Generic;
using NorvoEngine;

// A column's collider over its six cells: the mouse messages it hears, so
// the game can tell that each click reached the column it read, under a
// pointer that had entered it.
public class ColumnClick : MonoBehaviour
{
    public static readonly List<int> heard = new List<int>();
    // The column the pointer is over as the colliders hear it, or -1.
    public static int hovered = -1;
    public static int entered, outOfTurn;

    public int column;

    void OnMouseEnter()
    {
        if (hovered != -1)
            outOfTurn++;
        hovered = column;
        entered++;
    }

    void OnMouseExit()
    {
        if (hovered != column)
            outOfTurn++;
        hovered = -1;
    }

    void OnMouseDown()
    {
        heard.Add(hovered == column ? column : -1 - column);
    }
}
