using System.Collections.Generic;

// The board of seven columns by six rows: who holds each cell (0 none, 1 the
// player's red, 2 the computer's yellow), discs dropped to the lowest free
// row of a column, and the line check that finds four in a row.
public class Board
{
    public const int Columns = 7;
    public const int Rows = 6;
    public const int Player = 1;
    public const int Computer = 2;

    readonly int[,] cells = new int[Columns, Rows];
    readonly int[] heights = new int[Columns];
    int discs;

    public int At(int column, int row) { return cells[column, row]; }
    public int Height(int column) { return heights[column]; }
    public bool Full { get { return discs == Columns * Rows; } }
    public bool CanDrop(int column) { return column >= 0 && column < Columns && heights[column] < Rows; }

    // The row the disc lands in.
    public int Drop(int column, int who)
    {
        int row = heights[column]++;
        cells[column, row] = who;
        discs++;
        return row;
    }

    public void Undo(int column)
    {
        int row = --heights[column];
        cells[column, row] = 0;
        discs--;
    }

    public Board Copy()
    {
        Board copy = new Board();
        for (int c = 0; c < Columns; c++)
            for (int r = 0; r < Rows; r++)
                if (cells[c, r] != 0)
                    copy.Drop(c, cells[c, r]);
        return copy;
    }

    // Rows from the top, "." empty, "R" red, "Y" yellow; discs stand on
    // what is below them.
    public static Board Parse(string[] rowsFromTop)
    {
        Board board = new Board();
        for (int r = 0; r < Rows; r++)
        {
            string line = rowsFromTop[Rows - 1 - r];
            for (int c = 0; c < Columns; c++)
                if (line[c] != '.')
                    board.Drop(c, line[c] == 'R' ? Player : Computer);
        }
        return board;
    }

    // Each cell in turn, bottom row first: the board's state in one line.
    public string Key()
    {
        char[] key = new char[Columns * Rows];
        for (int r = 0; r < Rows; r++)
            for (int c = 0; c < Columns; c++)
                key[r * Columns + c] = ".RY"[cells[c, r]];
        return new string(key);
    }

    static readonly int[,] kDirections = { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 1, -1 } };
    public static readonly string[] LineKinds = { "row", "column", "rising diagonal", "falling diagonal" };

    // The kind of the four in a row through the cell, or "" for none.
    public string LineThrough(int column, int row)
    {
        int who = cells[column, row];
        if (who == 0)
            return "";
        for (int d = 0; d < 4; d++)
        {
            int dc = kDirections[d, 0], dr = kDirections[d, 1];
            int run = 1 + Run(column, row, dc, dr, who) + Run(column, row, -dc, -dr, who);
            if (run >= 4)
                return LineKinds[d];
        }
        return "";
    }

    int Run(int column, int row, int dc, int dr, int who)
    {
        int n = 0;
        for (int c = column + dc, r = row + dr; c >= 0 && c < Columns && r >= 0 && r < Rows && cells[c, r] == who; c += dc, r += dr)
            n++;
        return n;
    }

    // Any four in a row on the board: its kind and its owner, or "".
    public string FindLine(out int owner)
    {
        owner = 0;
        for (int c = 0; c < Columns; c++)
            for (int r = 0; r < Rows; r++)
            {
                string kind = LineThrough(c, r);
                if (kind != "")
                {
                    owner = cells[c, r];
                    return kind;
                }
            }
        return "";
    }

    // The search's judgement of a position for one side: each window of
    // four cells scored by how many of its cells one side holds while the
    // other holds none, and the centre column's discs.
    public int Score(int who)
    {
        int other = 3 - who, score = 0;
        for (int r = 0; r < Rows; r++)
            if (cells[3, r] == who)
                score += 3;
            else if (cells[3, r] == other)
                score -= 3;
        for (int d = 0; d < 4; d++)
        {
            int dc = kDirections[d, 0], dr = kDirections[d, 1];
            for (int c = 0; c < Columns; c++)
                for (int r = 0; r < Rows; r++)
                {
                    int endC = c + 3 * dc, endR = r + 3 * dr;
                    if (endC < 0 || endC >= Columns || endR < 0 || endR >= Rows)
                        continue;
                    int mine = 0, theirs = 0;
                    for (int i = 0; i < 4; i++)
                    {
                        int at = cells[c + i * dc, r + i * dr];
                        if (at == who)
                            mine++;
                        else if (at == other)
                            theirs++;
                    }
                    if (theirs == 0)
                        score += mine == 3 ? 5 : mine == 2 ? 2 : 0;
                    else if (mine == 0)
                        score -= theirs == 3 ? 4 : 0;
                }
        }
        return score;
    }
}
