using System.Text;

// The board of noughts and crosses: cells 1 to 9 from the top left, row by
// row; each holds ' ', 'X' or 'O'. X moves first.
public class Board
{
    static readonly int[][] Lines = {
        new[] { 1, 2, 3 }, new[] { 4, 5, 6 }, new[] { 7, 8, 9 },
        new[] { 1, 4, 7 }, new[] { 2, 5, 8 }, new[] { 3, 6, 9 },
        new[] { 1, 5, 9 }, new[] { 3, 5, 7 },
    };

    // Where the nought goes when it has nothing to win or block.
    static readonly int[] Preference = { 2, 9, 8, 6, 4, 1, 3, 7, 5 };

    readonly char[] cells = new char[10];
    public int Moves { get; private set; }

    public Board()
    {
        for (int i = 0; i < cells.Length; i++)
            cells[i] = ' ';
    }

    public char Turn { get { return Moves % 2 == 0 ? 'X' : 'O'; } }

    public char this[int cell] { get { return cells[cell]; } }

    public bool IsFree(int cell)
    {
        return cell >= 1 && cell <= 9 && cells[cell] == ' ';
    }

    // The move of the side whose turn it is; false when the cell is not free
    // or the game is over.
    public bool Play(int cell)
    {
        if (!IsFree(cell) || Winner() != ' ')
            return false;
        cells[cell] = Turn;
        Moves++;
        return true;
    }

    public char Winner()
    {
        foreach (int[] line in Lines)
            if (cells[line[0]] != ' ' && cells[line[0]] == cells[line[1]] && cells[line[1]] == cells[line[2]])
                return cells[line[0]];
        return ' ';
    }

    public bool Full { get { return Moves == 9; } }

    // The free cell that would complete a line of the side, or 0.
    public int Completing(char side)
    {
        foreach (int[] line in Lines)
        {
            int mine = 0, free = 0;
            foreach (int cell in line)
            {
                if (cells[cell] == side)
                    mine++;
                else if (cells[cell] == ' ')
                    free = cell;
            }
            if (mine == 2 && free != 0)
                return free;
        }
        return 0;
    }

    // How many lines the side could complete with its next move.
    public int Threats(char side)
    {
        int threats = 0;
        foreach (int[] line in Lines)
        {
            int mine = 0, free = 0;
            foreach (int cell in line)
            {
                if (cells[cell] == side)
                    mine++;
                else if (cells[cell] == ' ')
                    free++;
            }
            if (mine == 2 && free == 1)
                threats++;
        }
        return threats;
    }

    // The nought's rule: win, else block, else the first free cell it likes.
    public int NoughtsChoice()
    {
        int win = Completing('O');
        if (win != 0)
            return win;
        int block = Completing('X');
        if (block != 0)
            return block;
        foreach (int cell in Preference)
            if (IsFree(cell))
                return cell;
        return 0;
    }

    public override string ToString()
    {
        StringBuilder text = new StringBuilder();
        for (int cell = 1; cell <= 9; cell++)
        {
            text.Append(cells[cell] == ' ' ? '.' : cells[cell]);
            if (cell % 3 == 0 && cell < 9)
                text.Append('/');
        }
        return text.ToString();
    }
}
