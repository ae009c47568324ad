using System.Collections;

// A depth-limited minimax with alpha-beta pruning (negamax form) over a copy
// of the board, written as a coroutine: it yields every NodesPerYield nodes
// so a frame never holds the whole search. The columns are tried centre
// first in a fixed order, so a position always gets the same answer.
public class Search
{
    public static readonly int[] Order = { 3, 2, 4, 1, 5, 0, 6 };
    const int kWin = 100000;

    readonly Board board;
    readonly int depth;
    readonly int nodesPerYield;

    public int Nodes { get; private set; }
    public int Yields { get; private set; }
    public int Best { get; private set; }
    public int BestScore { get; private set; }
    public bool Done { get; private set; }

    public Search(Board position, int depth, int nodesPerYield)
    {
        board = position.Copy();
        this.depth = depth;
        this.nodesPerYield = nodesPerYield;
        Best = -1;
    }

    public IEnumerator Run()
    {
        int alpha = -kWin - 1, beta = kWin + 1;
        foreach (int column in Order)
        {
            if (!board.CanDrop(column))
                continue;
            if (Best < 0)
                Best = column;
            Value value = new Value();
            IEnumerator inner = Move(column, Board.Computer, depth - 1, -beta, -alpha, 1, value);
            while (inner.MoveNext())
                yield return null;
            int score = -value.score;
            if (score > alpha)
            {
                alpha = score;
                Best = column;
            }
        }
        BestScore = alpha;
        Done = true;
    }

    class Value
    {
        public int score;
    }

    // Drops the disc, scores the position for the side to move next, takes
    // it back.
    IEnumerator Move(int column, int who, int left, int alpha, int beta, int ply, Value result)
    {
        int row = board.Drop(column, who);
        Nodes++;
        if (Nodes % nodesPerYield == 0)
        {
            Yields++;
            yield return null;
        }
        int next = 3 - who;
        if (board.LineThrough(column, row) != "")
            result.score = -(kWin - ply);
        else if (board.Full)
            result.score = 0;
        else if (left == 0)
            result.score = board.Score(next);
        else
        {
            int best = -kWin - 1;
            foreach (int c in Order)
            {
                if (!board.CanDrop(c))
                    continue;
                Value value = new Value();
                IEnumerator inner = Move(c, next, left - 1, -beta, -alpha, ply + 1, value);
                while (inner.MoveNext())
                    yield return null;
                int score = -value.score;
                if (score > best)
                    best = score;
                if (score > alpha)
                    alpha = score;
                if (alpha >= beta)
                    break;
            }
            result.score = best;
        }
        board.Undo(column);
    }
}
