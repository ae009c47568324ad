using System.Collections.Generic;
using NorvoEngine;

// The falling-block puzzle: pieces of four cells fall into a well of ten by
// twenty sprite cells, moved left and right (a held key moving at once, then
// repeating), turned and dropped; full rows are cleared and scored, each
// cleared row making the pieces fall faster, and the best score is kept in
// the preferences for the next session. Each piece waits at the top for its
// moves, then drops or falls. In a window the log asks for each key and the
// window check's keyboard presses or holds it; in batch mode the same moves
// play themselves.
public class Blockfall : MonoBehaviour
{
    // A held key moves the piece at once, again after kRepeatDelay frames,
    // then every kRepeatEvery frames, until it meets something.
    const int kRepeatDelay = 8;
    const int kRepeatEvery = 3;
    const int kFirstInterval = 8;
    // Frames a row takes after 0, 1, 2, ... cleared rows.
    static readonly int[] kIntervals = { 8, 6, 4, 2 };
    static readonly int[] kPoints = { 0, 100, 300, 500, 800 };

    // Each session's pieces: the kind, then its moves: L or R held until the
    // piece meets the wall, l or r tapped, u a turn, d dropped to the bottom,
    // f let go to fall a row each interval.
    static readonly string[][] kPlans = {
        new[] { "I Ld", "I rf", "O Rd", "I Ld", "I rf", "I uRd", "T uuf" },
        new[] { "I Ld", "I Ld", "I rd", "I rf", "O Rd", "T uuf" },
    };
    // The rows each session leaves, from the bottom.
    static readonly string[][] kLastRows = {
        new[] { "....T....I", "...TTT...I", ".........I", ".........I", ".........." },
        new[] { "....T.....", "...TTT....", "..........", "..........", ".........." },
    };
    static readonly int[] kScores = { 200, 300 };
    const int kPictureRow = 8;

    int session;
    string[] plan;
    int pieceNumber;
    Piece piece;
    string moves;
    int step;
    int waitFrom;
    bool asked;
    float waitingSince;
    int doneAt = -1;

    readonly Well well = new Well();
    WellView view;
    TextMesh scoreText;
    int score, lines, best;
    int interval = kFirstInterval;

    // The hold under way.
    bool holding, wallMet, batchHeld;
    KeyCode holdKey;
    int holdStart, wallFrame, holdAgainDown;
    readonly List<int> moveFrames = new List<int>();

    // The fall under way.
    bool falling;
    int lastRowFrame;
    readonly List<int> rowGaps = new List<int>();

    void Start()
    {
        Verdict.Begin("Blockfall");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        best = PlayerPrefs.GetInt("best", 0);
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, PlayerPrefs.HasKey("best"));
        else
            Verdict.Equal("the first session's score is the best", kScores[0], best);
        view = new WellView(well);
        scoreText = GameObject.Find("Score").GetComponent<TextMesh>();
        // The text stands behind the well: its order puts it over the cells.
        scoreText.GetComponent<Renderer>().sortingOrder = 1;
        ShowScore();
        pieceNumber = 0;
        Spawn();
    }

    void ShowScore()
    {
        scoreText.text = "Score " + score + "\nBest " + Mathf.Max(best, score);
    }

    void Spawn()
    {
        if (pieceNumber >= plan.Length)
        {
            Finish();
            return;
        }
        string[] parts = plan[pieceNumber].Split(' ');
        pieceNumber++;
        piece = new Piece(parts[0][0], 4, 18);
        moves = parts[1];
        step = 0;
        asked = false;
        falling = false;
        waitFrom = Time.frameCount + 2;
        Verdict.Check("piece " + pieceNumber + " has room at the top", well.Fits(piece, 0, 0, piece.cells), piece.Describe());
        view.Show(piece, "Piece " + pieceNumber);
    }

    static KeyCode KeyOf(char move)
    {
        switch (move)
        {
            case 'L': case 'l': return KeyCode.LeftArrow;
            case 'R': case 'r': return KeyCode.RightArrow;
            case 'u': return KeyCode.UpArrow;
            default: return KeyCode.Space;
        }
    }

    static string KeyName(char move)
    {
        switch (move)
        {
            case 'L': case 'l': return "Left";
            case 'R': case 'r': return "Right";
            case 'u': return "Up";
            default: return "space";
        }
    }

    string At()
    {
        return "piece " + pieceNumber + " move " + (step + 1);
    }

    void Ask(char move)
    {
        asked = true;
        waitingSince = Time.realtimeSinceStartup;
        // The landed pieces went: what draws is the well and this piece.
        if (step == 0 && pieceNumber > 1)
            Verdict.Equal("piece " + pieceNumber + ": the well's cells and its own blocks draw", Well.Width * Well.Height + 4,
                          FindObjectsOfType<SpriteRenderer>().Length);
        if (!Application.isBatchmode)
            Debug.Log("Piece " + pieceNumber + " move " + (step + 1) + ": " + (move == 'L' || move == 'R' ? "hold " : "press ") +
                      KeyName(move));
    }

    // The keyboard is a person's: a wait on it is bounded in real time.
    bool Waited(string what)
    {
        if (Time.realtimeSinceStartup - waitingSince <= 60.0f)
            return false;
        Verdict.GiveUp(what);
        return true;
    }

    bool Pressed(KeyCode key)
    {
        return Application.isBatchmode || Input.GetKeyDown(key);
    }

    bool Held(KeyCode key)
    {
        return Application.isBatchmode ? batchHeld : Input.GetKey(key);
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (piece == null || Time.frameCount < waitFrom)
            return;
        char move = moves[step];
        if (move == 'f')
        {
            Fall();
            return;
        }
        if (holding)
        {
            Hold();
            return;
        }
        if (!asked)
            Ask(move);
        if (!Pressed(KeyOf(move)))
        {
            Waited("the key of " + At());
            return;
        }
        switch (move)
        {
            case 'L':
            case 'R':
                holding = true;
                batchHeld = true;
                wallMet = false;
                holdKey = KeyOf(move);
                holdStart = Time.frameCount;
                holdAgainDown = 0;
                moveFrames.Clear();
                Hold();
                return;
            case 'l':
            case 'r':
                Verdict.Check(At() + ": a tap moves the piece a column", Shift(move == 'l' ? -1 : 1), piece.Describe());
                break;
            case 'u':
                Turn();
                break;
            default:
                Drop();
                return;
        }
        NextMove();
    }

    void NextMove()
    {
        step++;
        asked = false;
    }

    bool Shift(int dx)
    {
        if (!well.Fits(piece, dx, 0, piece.cells))
            return false;
        piece.x += dx;
        view.Moved(dx);
        return true;
    }

    // The held key's repeats, counted in frames from its press, until the
    // piece meets the wall; then the key's lift ends the move.
    void Hold()
    {
        int since = Time.frameCount - holdStart;
        if (!Application.isBatchmode && since > 0 && Input.GetKeyDown(holdKey))
            holdAgainDown++;
        if (wallMet)
        {
            // The batch's hand lets go two frames after the wall.
            if (Application.isBatchmode && Time.frameCount >= wallFrame + 2)
                batchHeld = false;
            bool lifted = Application.isBatchmode ? !batchHeld : Input.GetKeyUp(holdKey);
            if (!lifted)
            {
                Waited("the lift of " + At() + "'s key");
                return;
            }
            Verdict.Check(At() + ": the lifted key is up", !Held(holdKey), "still held");
            if (!Application.isBatchmode)
                Verdict.Equal(At() + ": the horizontal axis rests once the key is up", 0.0f, Input.GetAxisRaw("Horizontal"));
            holding = false;
            NextMove();
            return;
        }
        if (!Held(holdKey))
        {
            Verdict.Check(At() + ": the key is held until the piece meets the wall", false,
                          "let go after " + moveFrames.Count + " moves");
            holding = false;
            NextMove();
            return;
        }
        bool due = since == 0 || (since >= kRepeatDelay && (since - kRepeatDelay) % kRepeatEvery == 0);
        if (!due)
            return;
        // The way the held arrow points, as the input's axis reads it.
        int dx = Application.isBatchmode ? (holdKey == KeyCode.LeftArrow ? -1 : 1)
                                         : Mathf.RoundToInt(Input.GetAxisRaw("Horizontal"));
        if (dx != 0 && moveFrames.Count <= Well.Width && Shift(dx))
        {
            moveFrames.Add(since);
            return;
        }
        wallMet = true;
        wallFrame = Time.frameCount;
        MetWall(dx);
    }

    void MetWall(int dx)
    {
        if (!Application.isBatchmode)
            Verdict.Equal(At() + ": the horizontal axis reads the held arrow", holdKey == KeyCode.LeftArrow ? -1 : 1, dx);
        string side = dx < 0 ? "left" : "right";
        Debug.Log("Piece " + pieceNumber + ": the hold gave " + moveFrames.Count + " moves, the piece at the " + side + " wall");
        int edge = dx < 0 ? Well.Width : -1;
        for (int i = 0; i < piece.cells.Length; i++)
            edge = dx < 0 ? Mathf.Min(edge, piece.Cell(i).x) : Mathf.Max(edge, piece.Cell(i).x);
        Verdict.Equal(At() + ": the held key takes the piece to the " + side + " wall", dx < 0 ? 0 : Well.Width - 1, edge);
        List<int> schedule = new List<int>();
        for (int i = 0; i < moveFrames.Count; i++)
            schedule.Add(i == 0 ? 0 : kRepeatDelay + (i - 1) * kRepeatEvery);
        Verdict.Equal(At() + ": a move at once, then one after " + kRepeatDelay + " frames and every " + kRepeatEvery,
                      Join(schedule), Join(moveFrames));
        if (!Application.isBatchmode)
            Verdict.Equal(At() + ": one press for the whole hold", 0, holdAgainDown);
    }

    static string Join(List<int> values)
    {
        return string.Join(", ", values.ConvertAll(n => n.ToString()).ToArray());
    }

    static readonly Dictionary<string, string> kTurned = new Dictionary<string, string> {
        { "I 1", "(4,19) (4,18) (4,17) (4,16)" },
        { "T 1", "(4,19) (4,18) (4,17) (5,18)" },
        { "T 2", "(5,18) (4,18) (3,18) (4,17)" },
    };

    void Turn()
    {
        Spot[] turned = piece.Turned();
        Verdict.Check(At() + ": the turned piece has room", well.Fits(piece, 0, 0, turned), piece.Describe());
        piece.cells = turned;
        string key = piece.kind + " " + (step + 1);
        string expected;
        if (kTurned.TryGetValue(key, out expected))
            Verdict.Equal(At() + ": the turn is a quarter clockwise", expected, piece.Describe());
        view.Turned();
    }

    void Drop()
    {
        int rows = 0;
        while (well.Fits(piece, 0, -1, piece.cells))
        {
            piece.y--;
            rows++;
        }
        view.Dropped();
        Debug.Log("Piece " + pieceNumber + " dropped " + rows + " rows");
        Land();
    }

    // One row each interval, counted in frames; the row it cannot go down
    // from locks it.
    void Fall()
    {
        if (!falling)
        {
            falling = true;
            lastRowFrame = Time.frameCount;
            rowGaps.Clear();
            return;
        }
        if (Time.frameCount - lastRowFrame < interval)
            return;
        rowGaps.Add(Time.frameCount - lastRowFrame);
        lastRowFrame = Time.frameCount;
        if (well.Fits(piece, 0, -1, piece.cells))
        {
            piece.y--;
            view.FellARow();
            // The picture: the last piece half-way down.
            if (pieceNumber == plan.Length && rowGaps.Count == kPictureRow)
                Verdict.Screenshot();
            return;
        }
        int rows = rowGaps.Count - 1;
        Debug.Log("Piece " + pieceNumber + " fell " + rows + " rows, a row every " + interval + " frames");
        Verdict.Check("piece " + pieceNumber + " falls a row every " + interval + " frames",
                      rowGaps.TrueForAll(gap => gap == interval), Join(rowGaps));
        Land();
    }

    void Land()
    {
        view.Landed();
        well.Lock(piece);
        int filledBefore = well.Filled();
        int cleared = well.ClearRows();
        if (cleared > 0)
        {
            Verdict.Equal("piece " + pieceNumber + ": clearing takes out the full rows' cells", filledBefore - cleared * Well.Width,
                          well.Filled());
            lines += cleared;
            score += kPoints[cleared];
            interval = Mathf.Max(2, kFirstInterval - 2 * lines);
            Verdict.Equal("after " + lines + " lines the pieces fall faster", kIntervals[Mathf.Min(lines, kIntervals.Length - 1)],
                          interval);
            Debug.Log("Piece " + pieceNumber + " cleared " + cleared + " rows: " + lines + " lines, score " + score +
                      ", a row every " + interval + " frames now");
            ShowScore();
        }
        view.Draw();
        piece = null;
        Spawn();
    }

    void Finish()
    {
        view.Draw();
        string[] rows = kLastRows[Mathf.Min(session, kLastRows.Length) - 1];
        for (int y = 0; y < rows.Length; y++)
            Verdict.Equal("row " + (y + 1) + " at the end", rows[y], well.Row(y));
        int expected = kScores[Mathf.Min(session, kScores.Length) - 1];
        Verdict.Equal("the session's score", expected, score);
        if (score > best)
        {
            Debug.Log("A new best: " + score);
            best = score;
            PlayerPrefs.SetInt("best", best);
            PlayerPrefs.Save();
        }
        else
            Debug.Log("The best stands: " + best);
        ShowScore();
        Verdict.Equal("every piece's blocks stood where its cells were", 0, view.Misplaced);
        if (view.Misplaced > 0)
            Debug.Log(view.FirstMisplaced);
        // Its two rows on one line of the log.
        Verdict.Equal("the score shows over the well", "Score " + score + " | Best " + best, scoreText.text.Replace("\n", " | "));
        doneAt = Time.frameCount + 3;
    }
}
