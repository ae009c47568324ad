using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

// Four in a line against the computer: the player's red disc dropped into a
// column by a click on it or by its number key, the computer's yellow answer
// found by a search spread over frames in a coroutine, each disc falling into
// place, a line of four winning, and the wins and losses kept in the
// preferences for the next session. In a window the log asks for each move
// and the window check's pointer or keyboard plays it; in batch mode the same
// moves play themselves.
public class Fourline : MonoBehaviour
{
    const int kDepth = 3;
    const int kNodesPerYield = 25;
    // The computer's turn a press is tried in, to be ignored.
    const int kPokeTurn = 2;
    const int kPokeColumn = 3;

    // Each session's columns for the player, and how the game ends.
    static readonly int[][] kPlans = {
        new[] { 0, 0, 5, 0 },
        new[] { 1, 3, 2, 6, 4, 2, 1 },
    };
    static readonly string[] kEndings = { "The computer wins by a column", "You win by a row" };
    // The search's answers to each session's moves: a column, the nodes it took and its frames.
    static readonly string[] kAnswers = {
        "4 in 75 nodes over 3 frames, 4 in 75 nodes over 3 frames, 4 in 75 nodes over 3 frames, 4 in 55 nodes over 2 frames",
        "4 in 75 nodes over 3 frames, 5 in 101 nodes over 4 frames, 6 in 167 nodes over 6 frames, " +
            "4 in 84 nodes over 3 frames, 5 in 153 nodes over 6 frames, 4 in 147 nodes over 5 frames",
    };

    enum Stage { Puzzles, Asking, Falling, Thinking, Over }

    int session;
    int[] plan;
    int wins, losses;
    Stage stage = Stage.Puzzles;
    readonly Board board = new Board();
    BoardView view;
    TextMesh tally;
    string status = "";

    int move;
    int askFrame;
    float waitingSince;
    int fallingColumn, fallingRow, fallingWho;

    int thinkNumber;
    string thinkingFrom = "";
    int thinkingUpdates, touchedUpdates;
    int ignored;
    readonly List<string> answers = new List<string>();

    int screenshotAt = -1, doneAt = -1;

    void Start()
    {
        Verdict.Begin("Fourline");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        wins = PlayerPrefs.GetInt("wins", 0);
        losses = PlayerPrefs.GetInt("losses", 0);
        Debug.Log("Tally before: " + wins + " wins, " + losses + " losses");
        if (session == 1)
            Verdict.Check("no tally before the first session", !PlayerPrefs.HasKey("wins") && !PlayerPrefs.HasKey("losses"),
                          wins + " wins, " + losses + " losses");
        else
            Verdict.Equal("the first session's loss is carried", "0 wins, 1 losses", wins + " wins, " + losses + " losses");
        LineTable.Check();
        view = new BoardView();
        tally = GameObject.Find("Tally").GetComponent<TextMesh>();
        // The text stands behind the board: its order draws it over the cells.
        tally.GetComponent<Renderer>().sortingOrder = 1;
        ShowTally();
        status = "The computer warms up";
        StartCoroutine(Puzzles());
    }

    // Fixed positions the search must answer the same way every run, one
    // after the other.
    IEnumerator Puzzles()
    {
        foreach (Puzzle puzzle in Puzzle.All)
        {
            int before = Time.frameCount;
            yield return StartCoroutine(Solve(puzzle));
            Verdict.Equal("the puzzle " + puzzle.name + ": the next one waits for its search", solvedFrames,
                          Time.frameCount - before);
        }
        Ask();
    }

    int solvedFrames;

    IEnumerator Solve(Puzzle puzzle)
    {
        Search search = new Search(Board.Parse(puzzle.rows), kDepth, kNodesPerYield);
        int start = Time.frameCount;
        IEnumerator run = search.Run();
        while (run.MoveNext())
            yield return null;
        solvedFrames = Time.frameCount - start;
        Debug.Log("Puzzle " + puzzle.name + ": the search answers column " + (search.Best + 1) + " after " + search.Nodes +
                  " nodes over " + solvedFrames + " frames");
        Verdict.Equal("the search " + puzzle.name, puzzle.answer + 1, search.Best + 1);
        CheckSpread("the puzzle " + puzzle.name, search, solvedFrames);
    }

    void CheckSpread(string what, Search search, int frames)
    {
        Verdict.Check(what + ": the search spans several frames", frames > 1, frames + " frames");
        Verdict.Equal(what + ": a frame for every " + kNodesPerYield + " nodes", search.Nodes / kNodesPerYield, frames);
        Verdict.Equal(what + ": the coroutine yielded once a frame", search.Yields, frames);
    }

    void ShowTally()
    {
        tally.text = "Wins " + wins + "  Losses " + losses;
    }

    void Ask()
    {
        move++;
        if (move > plan.Length)
        {
            Verdict.Check("the game ends within the plan's " + plan.Length + " moves", false, board.Key());
            Verdict.End();
            return;
        }
        stage = Stage.Asking;
        askFrame = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
        status = "Your move: click a column or press 1-7";
        int column = plan[move - 1];
        if (!Application.isBatchmode)
            Debug.Log("Move " + move + ": " + (session == 1 ? "click" : "press") + " column " + (column + 1) + " at " +
                      Pixel(column) + " of the window");
    }

    // The middle of the column's top cell, in pixels from the window's top left.
    static string Pixel(int column)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(new Vector3(column, Board.Rows - 1, 0));
        return "(" + Mathf.RoundToInt(screen.x) + ", " + Mathf.RoundToInt(Screen.height - screen.y) + ")";
    }

    // The column a click or a number key picks this frame, or -1.
    static readonly List<int> clicked = new List<int>();
    static readonly List<int> keyed = new List<int>();
    static readonly List<string> rayHits = new List<string>();
    static readonly List<int> named = new List<int>();

    static int Pressed(out string how)
    {
        how = "";
        if (Input.GetMouseButtonDown(0))
        {
            Vector3 point = Camera.main.ScreenToWorldPoint(Input.mousePosition);
            int column = Mathf.FloorToInt(point.x + 0.5f);
            how = "a click at x " + point.x.ToString("0.00");
            // The tutorials' way to find what was clicked: a ray of no length at the point.
            RaycastHit2D hit = Physics2D.Raycast(point, Vector2.zero);
            rayHits.Add(hit ? hit.collider.name : "nothing");
            if (column >= 0 && column < Board.Columns && point.y > -0.5f && point.y < Board.Rows - 0.5f)
            {
                clicked.Add(column);
                return column;
            }
            Debug.Log("A click off the board at (" + point.x.ToString("0.00") + ", " + point.y.ToString("0.00") + ")");
            return -1;
        }
        int pressed = -1;
        for (int column = 0; column < Board.Columns; column++)
        {
            // The key read by its name too, as many tutorials read it.
            if (Input.GetKeyDown((column + 1).ToString()))
                named.Add(column);
            if (pressed < 0 && Input.GetKeyDown(KeyCode.Alpha1 + column))
            {
                how = "the key " + (column + 1);
                keyed.Add(column);
                pressed = column;
            }
        }
        return pressed;
    }

    // A person's pointer and keyboard: a wait on them is bounded in real time.
    bool Waited(string what)
    {
        if (Time.realtimeSinceStartup - waitingSince <= 60.0f)
            return false;
        Verdict.GiveUp(what);
        return true;
    }

    void Update()
    {
        if (stage == Stage.Over)
        {
            if (Time.frameCount == screenshotAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        string how = "";
        int pressed = Application.isBatchmode ? -1 : Pressed(out how);
        switch (stage)
        {
            case Stage.Asking:
                if (Application.isBatchmode)
                {
                    if (Time.frameCount >= askFrame + 2)
                        TryMove(plan[move - 1], "the batch's move");
                }
                else if (pressed >= 0)
                    TryMove(pressed, how);
                else
                    Waited("move " + move);
                break;
            case Stage.Falling:
                if (pressed >= 0)
                    TryMove(pressed, how);
                if (view.Fall())
                    Landed();
                break;
            case Stage.Thinking:
                thinkingUpdates++;
                if (board.Key() != thinkingFrom)
                    touchedUpdates++;
                if (pressed >= 0)
                    TryMove(pressed, how);
                // The batch's hand presses in the search's second frame.
                if (Application.isBatchmode && thinkNumber == kPokeTurn && thinkingUpdates == 2)
                    TryMove(kPokeColumn, "the batch's press");
                break;
        }
    }

    // Every press comes here; only the player's turn takes one.
    void TryMove(int column, string how)
    {
        if (stage != Stage.Asking)
        {
            ignored++;
            Debug.Log("Column " + (column + 1) + " by " + how + " ignored: " +
                      (stage == Stage.Thinking ? "the computer is thinking" : "a disc is falling"));
            return;
        }
        if (!board.CanDrop(column))
        {
            Debug.Log("Column " + (column + 1) + " is full");
            return;
        }
        Verdict.Equal("move " + move + " is the plan's column", plan[move - 1] + 1, column + 1);
        Drop(column, Board.Player);
    }

    void Drop(int column, int who)
    {
        fallingColumn = column;
        fallingWho = who;
        fallingRow = board.Drop(column, who);
        view.StartFall(column, fallingRow, who);
        stage = Stage.Falling;
    }

    void Landed()
    {
        string disc = (fallingWho == Board.Player ? "Red" : "Yellow") + " disc " + view.Discs;
        Verdict.Equal(disc + " falls " + BoardView.FallEachFrame + " a frame into row " + (fallingRow + 1),
                      BoardView.FramesToFall(fallingRow), view.FallFrames);
        Debug.Log(disc + " in column " + (fallingColumn + 1) + " row " + (fallingRow + 1) + " after " + view.FallFrames +
                  " frames");
        string line = board.LineThrough(fallingColumn, fallingRow);
        if (line != "")
            GameOver((fallingWho == Board.Player ? "You win" : "The computer wins") + " by a " + line, fallingWho);
        else if (board.Full)
            GameOver("A draw", 0);
        else if (fallingWho == Board.Player)
            StartCoroutine(Think());
        else
            Ask();
    }

    IEnumerator Think()
    {
        stage = Stage.Thinking;
        thinkNumber++;
        status = "The computer thinks...";
        thinkingFrom = board.Key();
        thinkingUpdates = touchedUpdates = 0;
        int ignoredBefore = ignored;
        bool poke = thinkNumber == kPokeTurn;
        string what = "answer " + thinkNumber;
        if (poke && !Application.isBatchmode)
            Debug.Log("The computer thinks: press " + (kPokeColumn + 1) + " now");
        Search search = new Search(board, kDepth, kNodesPerYield);
        int start = Time.frameCount;
        // The search runs as a coroutine of its own, this one going on once it ends.
        yield return search.Run();
        int frames = Time.frameCount - start;
        Verdict.Check(what + ": the search ended before its answer is read", search.Done, "still searching");
        Debug.Log("The computer answers column " + (search.Best + 1) + " after " + search.Nodes + " nodes over " + frames +
                  " frames");
        answers.Add((search.Best + 1) + " in " + search.Nodes + " nodes over " + frames + " frames");
        CheckSpread(what, search, frames);
        Verdict.Equal(what + ": the game's frames saw the search", frames, thinkingUpdates);
        Verdict.Equal(what + ": the board stays as it was while the computer thinks", 0, touchedUpdates);
        if (poke)
        {
            // The window's press may come after the search: the turn is the
            // computer's until it has.
            waitingSince = Time.realtimeSinceStartup;
            while (ignored == ignoredBefore)
            {
                if (Waited("the press during answer " + thinkNumber))
                    yield break;
                yield return null;
                if (board.Key() != thinkingFrom)
                    touchedUpdates++;
            }
            Verdict.Equal(what + ": a press while the computer thinks is ignored", "1 ignored, board unchanged",
                          (ignored - ignoredBefore) + " ignored, board " + (touchedUpdates == 0 ? "unchanged" : "changed"));
        }
        Drop(search.Best, Board.Computer);
    }

    void GameOver(string ending, int winner)
    {
        stage = Stage.Over;
        Debug.Log(ending + " after " + view.Discs + " discs");
        string answered = string.Join(", ", answers.ToArray());
        Debug.Log("The computer's answers: " + answered);
        Verdict.Equal("the computer's answers are the session's", kAnswers[Mathf.Min(session, kAnswers.Length) - 1], answered);
        Verdict.Equal("the session ends as planned", kEndings[Mathf.Min(session, kEndings.Length) - 1], ending);
        Verdict.Equal("the one press outside the player's turns was ignored", 1, ignored);
        // The same clicks, as the columns' colliders heard them.
        Verdict.Equal("each click reached its column's collider, which the pointer had entered", Join(clicked),
                      Join(ColumnClick.heard));
        string columns = string.Join(", ", clicked.ConvertAll(c => "Column " + (c + 1)).ToArray());
        Verdict.Equal("each click's ray hits its column's collider", columns, string.Join(", ", rayHits.ToArray()));
        int changes = 0;
        for (int i = 0; i < clicked.Count; i++)
            if (i == 0 || clicked[i] != clicked[i - 1])
                changes++;
        Verdict.Check("the pointer entered a column each time it went to another", ColumnClick.entered >= changes,
                      ColumnClick.entered + " entered for " + changes);
        Verdict.Equal("the pointer left a column before it entered the next", 0, ColumnClick.outOfTurn);
        Verdict.Equal("each number key reads the same by its name", Join(keyed), Join(named));
        if (winner == Board.Player)
            wins++;
        else if (winner == Board.Computer)
            losses++;
        PlayerPrefs.SetInt("wins", wins);
        PlayerPrefs.SetInt("losses", losses);
        PlayerPrefs.Save();
        Debug.Log("Tally: " + wins + " wins, " + losses + " losses");
        ShowTally();
        Verdict.Equal("the tally shows over the board", "Wins " + wins + "  Losses " + losses, tally.text);
        status = ending + "!  Wins " + wins + "  Losses " + losses;
        screenshotAt = Time.frameCount + 2;
        doneAt = Time.frameCount + 5;
    }

    static string Join(List<int> columns)
    {
        return string.Join(" ", columns.ConvertAll(c => (c + 1).ToString()).ToArray());
    }

    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 400, 30), status);
    }
}
