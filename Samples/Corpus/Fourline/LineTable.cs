using NorvoEngine;

// The line check's table, played at the start of every session: a board of
// each line kind, one of threes and broken lines only, and a full board with
// no line, a draw.
public static class LineTable
{
    struct Case
    {
        public string name, kind;
        public int owner;
        public bool full;
        public string[] rows;
    }

    static readonly Case[] kCases = {
        new Case { name = "four red in the bottom row", kind = "row", owner = Board.Player, rows = new[] {
            ".......", ".......", ".......", ".......", "..YYY..", "..RRRR." } },
        new Case { name = "four red up the second column", kind = "column", owner = Board.Player, rows = new[] {
            ".......", ".......", ".R.....", ".RY....", ".RY....", ".RY...." } },
        new Case { name = "four yellow rising to the right", kind = "rising diagonal", owner = Board.Computer, rows = new[] {
            ".......", ".......", "...Y...", "..YR...", ".YRR...", "YRRY..." } },
        new Case { name = "four yellow falling to the right", kind = "falling diagonal", owner = Board.Computer, rows = new[] {
            ".......", ".......", "...Y...", "...RY..", "...RRY.", "...YRRY" } },
        new Case { name = "threes and a broken line", kind = "", owner = 0, rows = new[] {
            ".......", ".......", ".......", ".......", "YY.Y...", "RRYRRRY" } },
        new Case { name = "a full board of no line", kind = "", owner = 0, full = true, rows = new[] {
            "YYRRYYR", "RRYYRRY", "YYRRYYR", "RRYYRRY", "YYRRYYR", "RRYYRRY" } },
    };

    public static void Check()
    {
        foreach (Case line in kCases)
        {
            Board board = Board.Parse(line.rows);
            int owner;
            string kind = board.FindLine(out owner);
            string seen = (kind == "" ? "no line" : kind + " of " + owner) + (board.Full ? ", full" : "");
            string expected = (line.kind == "" ? "no line" : line.kind + " of " + line.owner) + (line.full ? ", full" : "");
            Verdict.Equal("the line check finds " + expected + " in " + line.name, expected, seen);
        }
        Debug.Log("The line check's table: " + kCases.Length + " boards");
    }
}
