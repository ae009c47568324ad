using System.Collections.Generic;
using NorvoEngine;

// A cell of the grid; x to the right, y down the file's lines.
public struct Cell
{
    public int x, y;
    public Cell(int x, int y) { this.x = x; this.y = y; }
    public static Cell operator +(Cell a, Cell b) { return new Cell(a.x + b.x, a.y + b.y); }
    public override bool Equals(object other) { return other is Cell && ((Cell)other).x == x && ((Cell)other).y == y; }
    public override int GetHashCode() { return x * 7919 + y; }
    public override string ToString() { return "(" + x + ", " + y + ")"; }
}

// A level of the box-pushing puzzle as a grid: walls, goals, crates and
// the porter, read from the lines of a text file ('#' wall, '.' goal, '$'
// crate, '*' crate on a goal, '@' porter, '+' porter on a goal). A move
// walks the porter one cell, pushing a crate ahead of it when the cell
// behind the crate is free; every move can be taken back.
public class Board
{
    public readonly HashSet<Cell> walls = new HashSet<Cell>();
    public readonly HashSet<Cell> goals = new HashSet<Cell>();
    public HashSet<Cell> crates = new HashSet<Cell>();
    public Cell porter;
    public int moves;
    public int width, height;

    struct Before
    {
        public Cell porter;
        public HashSet<Cell> crates;
        public int moves;
    }

    readonly Stack<Before> history = new Stack<Before>();

    public static Board Parse(string text)
    {
        Board board = new Board();
        string[] lines = text.Replace("\r", "").Split('\n');
        for (int y = 0; y < lines.Length; y++)
        {
            string line = lines[y];
            if (line.Length == 0)
                continue;
            board.height = y + 1;
            board.width = Mathf.Max(board.width, line.Length);
            for (int x = 0; x < line.Length; x++)
            {
                Cell cell = new Cell(x, y);
                char c = line[x];
                if (c == '#')
                    board.walls.Add(cell);
                if (c == '.' || c == '*' || c == '+')
                    board.goals.Add(cell);
                if (c == '$' || c == '*')
                    board.crates.Add(cell);
                if (c == '@' || c == '+')
                    board.porter = cell;
            }
        }
        return board;
    }

    public bool Solved
    {
        get { return crates.Count == goals.Count && crates.SetEquals(goals); }
    }

    // What a move did: walked, pushed a crate, or nothing (a wall or a
    // crate that cannot go on).
    public enum Outcome { Walked, Pushed, BlockedByWall, BlockedByCrate }

    public Outcome Move(Cell step)
    {
        Cell next = porter + step;
        if (walls.Contains(next))
            return Outcome.BlockedByWall;
        bool push = crates.Contains(next);
        Cell beyond = next + step;
        if (push && (walls.Contains(beyond) || crates.Contains(beyond)))
            return Outcome.BlockedByCrate;
        history.Push(new Before { porter = porter, crates = new HashSet<Cell>(crates), moves = moves });
        if (push)
        {
            crates.Remove(next);
            crates.Add(beyond);
        }
        porter = next;
        moves++;
        return push ? Outcome.Pushed : Outcome.Walked;
    }

    public bool Undo()
    {
        if (history.Count == 0)
            return false;
        Before before = history.Pop();
        porter = before.porter;
        crates = before.crates;
        moves = before.moves;
        return true;
    }
}
