// The well the pieces fall into: ten columns of twenty rows, each cell empty
// (a space) or the kind of the piece that locked there.
public class Well
{
    public const int Width = 10;
    public const int Height = 20;
    readonly char[,] cells = new char[Width, Height];

    public Well()
    {
        for (int x = 0; x < Width; x++)
            for (int y = 0; y < Height; y++)
                cells[x, y] = ' ';
    }

    public char At(int x, int y)
    {
        return cells[x, y];
    }

    public bool Free(int x, int y)
    {
        return x >= 0 && x < Width && y >= 0 && (y >= Height || cells[x, y] == ' ');
    }

    // Whether the piece's cells, shifted and shaped so, are all free.
    public bool Fits(Piece piece, int dx, int dy, Spot[] shape)
    {
        foreach (Spot cell in shape)
            if (!Free(piece.x + cell.x + dx, piece.y + cell.y + dy))
                return false;
        return true;
    }

    public void Lock(Piece piece)
    {
        for (int i = 0; i < piece.cells.Length; i++)
        {
            Spot cell = piece.Cell(i);
            cells[cell.x, cell.y] = piece.kind;
        }
    }

    // Takes out every full row, moving the rows above it down; the number taken.
    public int ClearRows()
    {
        int cleared = 0;
        int y = 0;
        while (y < Height)
        {
            bool full = true;
            for (int x = 0; x < Width && full; x++)
                full = cells[x, y] != ' ';
            if (!full)
            {
                y++;
                continue;
            }
            cleared++;
            for (int above = y; above < Height; above++)
                for (int x = 0; x < Width; x++)
                    cells[x, above] = above + 1 < Height ? cells[x, above + 1] : ' ';
        }
        return cleared;
    }

    public int Filled()
    {
        int count = 0;
        foreach (char cell in cells)
            if (cell != ' ')
                count++;
        return count;
    }

    // The row as text, from the left: a piece's kind or '.'.
    public string Row(int y)
    {
        string text = "";
        for (int x = 0; x < Width; x++)
            text += cells[x, y] == ' ' ? '.' : cells[x, y];
        return text;
    }
}
