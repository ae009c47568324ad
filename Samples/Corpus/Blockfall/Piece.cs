using NorvoEngine;

// A cell of the well: a column from the left, a row from the bottom.
public struct Spot
{
    public int x, y;
    public Spot(int x, int y) { this.x = x; this.y = y; }
}

// A piece of four cells: its kind, where it stands and how it is turned.
// Cells are offsets from the piece's origin; x to the right, y up.
public class Piece
{
    public readonly char kind;
    public int x, y;
    public Spot[] cells;

    static Spot[] Shape(char kind)
    {
        switch (kind)
        {
            case 'I': return new[] { new Spot(-1, 0), new Spot(0, 0), new Spot(1, 0), new Spot(2, 0) };
            case 'O': return new[] { new Spot(0, 0), new Spot(1, 0), new Spot(0, 1), new Spot(1, 1) };
            case 'L': return new[] { new Spot(-1, 0), new Spot(0, 0), new Spot(1, 0), new Spot(1, 1) };
            default: return new[] { new Spot(-1, 0), new Spot(0, 0), new Spot(1, 0), new Spot(0, 1) }; // T
        }
    }

    public static Color ColourOf(char kind)
    {
        switch (kind)
        {
            case 'I': return new Color(0.1f, 0.8f, 0.9f);
            case 'O': return new Color(0.95f, 0.85f, 0.1f);
            case 'L': return new Color(0.95f, 0.5f, 0.1f);
            default: return new Color(0.7f, 0.2f, 0.9f);
        }
    }

    public Piece(char kind, int x, int y)
    {
        this.kind = kind;
        this.x = x;
        this.y = y;
        cells = Shape(kind);
    }

    public Spot Cell(int i)
    {
        return new Spot(x + cells[i].x, y + cells[i].y);
    }

    // A quarter turn clockwise about the origin; the square does not turn.
    public Spot[] Turned()
    {
        if (kind == 'O')
            return cells;
        Spot[] turned = new Spot[cells.Length];
        for (int i = 0; i < cells.Length; i++)
            turned[i] = new Spot(cells[i].y, -cells[i].x);
        return turned;
    }

    public string Describe()
    {
        string text = "";
        for (int i = 0; i < cells.Length; i++)
            text += (i > 0 ? " " : "") + "(" + Cell(i).x + "," + Cell(i).y + ")";
        return text;
    }
}
