// Positions with one right answer for the computer (yellow) to move.
public class Puzzle
{
    public string name;
    public string[] rows;
    public int answer;

    public static readonly Puzzle[] All = {
        new Puzzle { name = "takes its win before blocking", answer = 3, rows = new[] {
            ".......", ".......", ".......", "R......", "R......", "RR..YYY" } },
        new Puzzle { name = "blocks the red three in the last column", answer = 6, rows = new[] {
            ".......", ".......", ".......", "......R", "......R", "..YY..R" } },
    };
}
