using System.Collections.Generic;
using NorvoEngine;

// A column's collider over its six cells: the mouse messages it hears, so
// the game can tell that each click reached the column it read.
public class ColumnClick : MonoBehaviour
{
    public static readonly List<int> heard = new List<int>();
    public int column;

    void OnMouseDown()
    {
        heard.Add(column);
    }
}
