using System.Collections.Generic;

// The mine field as the rules see it: where the mines lie, what is revealed
// or flagged, each tile's count of mines round it, and the flood that opens
// every tile joined to an empty one.
public class Board
{
    public const int Size = 9;
    public const int Mines = 10;

    readonly bool[,] mine = new bool[Size, Size];
    readonly bool[,] revealed = new bool[Size, Size];
    readonly bool[,] flagged = new bool[Size, Size];
    bool firstReveal = true;

    public int Revealed { get; private set; }
    public int Flags { get; private set; }
    public bool Lost { get; private set; }
    public bool Won { get { return !Lost && Revealed == Size * Size - Mines; } }

    // Rows from the top, 'x' a mine.
    public Board(string[] rows)
    {
        for (int y = 0; y < Size; y++)
            for (int x = 0; x < Size; x++)
                mine[x, y] = rows[Size - 1 - y][x] == 'x';
    }

    public static bool Inside(int x, int y)
    {
        return x >= 0 && y >= 0 && x < Size && y < Size;
    }

    public bool IsMine(int x, int y) { return mine[x, y]; }
    public bool IsRevealed(int x, int y) { return revealed[x, y]; }
    public bool IsFlagged(int x, int y) { return flagged[x, y]; }

    public int Count(int x, int y)
    {
        int count = 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if ((dx != 0 || dy != 0) && Inside(x + dx, y + dy) && mine[x + dx, y + dy])
                    count++;
        return count;
    }

    // A flag on a hidden tile, or off again; false when the tile is open.
    public bool ToggleFlag(int x, int y)
    {
        if (revealed[x, y])
            return false;
        flagged[x, y] = !flagged[x, y];
        Flags += flagged[x, y] ? 1 : -1;
        return true;
    }

    // Opens a tile: the tiles it opened, in order, or none for a flagged or
    // open one. The first tile opened is never a mine: a mine there moves to
    // the first free tile from the top left. A mine loses the round.
    public List<int> Reveal(int x, int y)
    {
        List<int> opened = new List<int>();
        if (revealed[x, y] || flagged[x, y] || Lost)
            return opened;
        if (firstReveal && mine[x, y])
            MoveMineAwayFrom(x, y);
        firstReveal = false;
        if (mine[x, y])
        {
            Lost = true;
            revealed[x, y] = true;
            opened.Add(y * Size + x);
            return opened;
        }
        Queue<int> open = new Queue<int>();
        Open(x, y, open, opened);
        while (open.Count > 0)
        {
            int tile = open.Dequeue();
            int tx = tile % Size, ty = tile / Size;
            if (Count(tx, ty) != 0)
                continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                {
                    int nx = tx + dx, ny = ty + dy;
                    if (Inside(nx, ny) && !revealed[nx, ny] && !flagged[nx, ny] && !mine[nx, ny])
                        Open(nx, ny, open, opened);
                }
        }
        return opened;
    }

    // A middle click on an open number whose mines round it are all
    // flagged opens every other hidden tile round it, each as a left click
    // would; anywhere else it opens nothing.
    public List<int> Chord(int x, int y)
    {
        List<int> opened = new List<int>();
        if (!revealed[x, y] || Lost || Count(x, y) == 0 || FlagsRound(x, y) != Count(x, y))
            return opened;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (Inside(x + dx, y + dy))
                    opened.AddRange(Reveal(x + dx, y + dy));
        return opened;
    }

    int FlagsRound(int x, int y)
    {
        int flags = 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (Inside(x + dx, y + dy) && flagged[x + dx, y + dy])
                    flags++;
        return flags;
    }

    void Open(int x, int y, Queue<int> open, List<int> opened)
    {
        revealed[x, y] = true;
        Revealed++;
        opened.Add(y * Size + x);
        open.Enqueue(y * Size + x);
    }

    int movedMineTo = -1;

    // The tile a first click's mine moved to, or -1.
    public int MovedMineTo { get { return movedMineTo; } }

    void MoveMineAwayFrom(int x, int y)
    {
        for (int row = Size - 1; row >= 0; row--)
            for (int column = 0; column < Size; column++)
                if (!mine[column, row] && (column != x || row != y))
                {
                    mine[x, y] = false;
                    mine[column, row] = true;
                    movedMineTo = row * Size + column;
                    return;
                }
    }
}
