using System.Collections.Generic;
using System.IO;
using NorvoEngine;

// The box-pushing puzzle: levels read from the game's streaming assets, the
// porter moved with the arrow keys, Backspace taking a move back, each
// level's fewest moves kept in the preferences and read back by the next
// session. In a window the log asks for each key and the window check's
// keyboard presses it; in batch mode the same moves play themselves.
public class Porter : MonoBehaviour
{
    // Each session's moves, a level a string: l r u d, and z to take one back.
    // The first session walks into a wall, takes a push back and pushes a
    // crate into another before it solves the first level; the second
    // solves it in fewer moves.
    static readonly string[][] kPlans = {
        new[] {"lrrzddrulurlurrd", "llurulrrdldrr"},
        new[] {"rrldrurd", "llurulrrdldrr"},
    };

    int session;
    string[] levelFiles;
    int level = -1;
    Board board;
    string plan;
    int step;
    int waitFrom;
    float waitingSince;
    int doneAt = -1;
    int finishAt = -1;
    bool asked;
    readonly List<GameObject> pieces = new List<GameObject>();
    GameObject porterPiece;
    readonly Dictionary<Cell, GameObject> cratePieces = new Dictionary<Cell, GameObject>();
    readonly List<int> solvedIn = new List<int>();
    readonly Dictionary<string, GameObject> templates = new Dictionary<string, GameObject>();

    void Start()
    {
        Verdict.Begin("Porter");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        string listing = Path.Combine(Application.streamingAssetsPath, "Levels/levels.txt");
        Verdict.Check("the level list is in the streaming assets", File.Exists(listing), listing);
        levelFiles = File.ReadAllText(listing).Trim().Split('\n');
        Verdict.Equal("the list names two levels", 2, levelFiles.Length);
        // The scene's pieces to copy, kept out of sight.
        foreach (string name in new[] {"WallTemplate", "FloorTemplate", "GoalTemplate", "CrateTemplate", "PorterTemplate"})
        {
            templates[name] = GameObject.Find(name);
            templates[name].SetActive(false);
        }
        NextLevel();
    }

    void NextLevel()
    {
        level++;
        foreach (GameObject piece in pieces)
            Destroy(piece);
        pieces.Clear();
        cratePieces.Clear();
        if (level >= levelFiles.Length)
        {
            Finish();
            return;
        }
        string file = levelFiles[level].Trim();
        board = Board.Parse(File.ReadAllText(Path.Combine(Application.streamingAssetsPath, "Levels/" + file)));
        Debug.Log("Level " + (level + 1) + " from " + file + ": " + board.width + " x " + board.height + ", " +
                  board.crates.Count + " crates");
        Verdict.Equal("level " + (level + 1) + " has a goal for each crate", board.goals.Count, board.crates.Count);
        Build();
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1][level];
        step = 0;
        asked = false;
        waitFrom = Time.frameCount + 2;
        Camera.main.transform.position = new Vector3((board.width - 1) * 0.5f, 9, -(board.height - 1) * 0.5f);
        Camera.main.transform.rotation = Quaternion.Euler(90, 0, 0);
    }

    static Vector3 Place(Cell cell, float height)
    {
        return new Vector3(cell.x, height, -cell.y);
    }

    GameObject Piece(string template, Cell cell, float height)
    {
        GameObject piece = (GameObject)Instantiate(templates[template]);
        piece.SetActive(true);
        piece.transform.position = Place(cell, height);
        pieces.Add(piece);
        return piece;
    }


    void Build()
    {
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
            {
                Cell cell = new Cell(x, y);
                if (board.walls.Contains(cell))
                    Piece("WallTemplate", cell, 0.5f);
                else
                    Piece("FloorTemplate", cell, 0);
                if (board.goals.Contains(cell))
                    Piece("GoalTemplate", cell, 0.05f);
            }
        foreach (Cell crate in board.crates)
            cratePieces[crate] = Piece("CrateTemplate", crate, 0.45f);
        porterPiece = Piece("PorterTemplate", board.porter, 0.5f);
    }

    // Moves the pieces to where the board has them.
    void Show()
    {
        porterPiece.transform.position = Place(board.porter, 0.5f);
        List<GameObject> free = new List<GameObject>(cratePieces.Values);
        cratePieces.Clear();
        int next = 0;
        foreach (Cell crate in board.crates)
        {
            free[next].transform.position = Place(crate, 0.45f);
            cratePieces[crate] = free[next++];
        }
    }

    static string KeyName(char move)
    {
        switch (move)
        {
            case 'l': return "Left";
            case 'r': return "Right";
            case 'u': return "Up";
            case 'd': return "Down";
            default: return "BackSpace";
        }
    }

    static KeyCode KeyOf(char move)
    {
        switch (move)
        {
            case 'l': return KeyCode.LeftArrow;
            case 'r': return KeyCode.RightArrow;
            case 'u': return KeyCode.UpArrow;
            case 'd': return KeyCode.DownArrow;
            default: return KeyCode.Backspace;
        }
    }

    // Asks for the next move once the game reads keys, so that no press
    // lands in a frame that drops it.
    void Ask()
    {
        asked = true;
        waitingSince = Time.realtimeSinceStartup;
        // The level before went with its pieces: what draws is this level's.
        if (step == 0 && level > 0)
            Verdict.Equal("level " + (level + 1) + " draws only its own pieces", pieces.Count,
                          FindObjectsOfType<MeshRenderer>().Length);
        if (!Application.isBatchmode)
            Debug.Log("Level " + (level + 1) + " move " + (step + 1) + ": press " + KeyName(plan[step]));
    }

    void Update()
    {
        if (finishAt >= 0 && Time.frameCount >= finishAt)
        {
            finishAt = -1;
            NextLevel();
            return;
        }
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (board == null || finishAt >= 0 || Time.frameCount < waitFrom)
            return;
        if (!asked)
            Ask();
        char move = plan[step];
        if (!Application.isBatchmode)
        {
            if (!Input.GetKeyDown(KeyOf(move)))
            {
                // The keyboard is a person's: a wait on it is bounded in real time.
                if (Time.realtimeSinceStartup - waitingSince > 60.0f)
                    Verdict.GiveUp("the key of level " + (level + 1) + " move " + (step + 1));
                return;
            }
        }
        Play(move);
    }

    void Play(char move)
    {
        Cell before = board.porter;
        int movesBefore = board.moves;
        string at = "level " + (level + 1) + " move " + (step + 1);
        if (move == 'z')
        {
            Verdict.Check(at + ": Backspace takes the last move back", board.Undo(), "nothing to take back");
            Verdict.Equal(at + ": taking it back lowers the count", movesBefore - 1, board.moves);
        }
        else
        {
            Cell way = move == 'l' ? new Cell(-1, 0) : move == 'r' ? new Cell(1, 0) : move == 'u' ? new Cell(0, -1) : new Cell(0, 1);
            Board.Outcome outcome = board.Move(way);
            if (outcome == Board.Outcome.BlockedByWall || outcome == Board.Outcome.BlockedByCrate)
            {
                Debug.Log("Level " + (level + 1) + ": " + (outcome == Board.Outcome.BlockedByWall ? "a wall" : "a crate that cannot move") + " stops the porter");
                Verdict.Equal(at + ": a blocked move leaves the porter where it was", before, board.porter);
                Verdict.Equal(at + ": a blocked move is not counted", movesBefore, board.moves);
            }
        }
        Show();
        step++;
        if (board.Solved)
        {
            Verdict.Equal("level " + (level + 1) + " is solved with its last planned move", plan.Length, step);
            Solved();
            return;
        }
        if (step >= plan.Length)
        {
            Verdict.GiveUp("level " + (level + 1) + " solved after its moves");
            return;
        }
        asked = false;
    }

    void Solved()
    {
        string file = levelFiles[level].Trim();
        string key = "best " + file;
        Debug.Log("Level " + (level + 1) + " solved in " + board.moves + " moves");
        solvedIn.Add(board.moves);
        bool stored = PlayerPrefs.HasKey(key);
        if (session == 1)
            Verdict.Equal("no best for level " + (level + 1) + " before the first session", false, stored);
        else
        {
            int best = PlayerPrefs.GetInt(key, -1);
            Verdict.Equal("the first session's moves of level " + (level + 1) + " are its best", level == 0 ? 12 : 13, best);
            Debug.Log(board.moves < best ? "A new best for level " + (level + 1) : "The best of level " + (level + 1) + " stands");
        }
        int kept = stored ? Mathf.Min(PlayerPrefs.GetInt(key), board.moves) : board.moves;
        PlayerPrefs.SetInt(key, kept);
        PlayerPrefs.Save();
        if (level < levelFiles.Length - 1)
        {
            NextLevel();
            return;
        }
        // The last level's solved board is the picture.
        Verdict.Screenshot();
        finishAt = Time.frameCount + 3;
    }

    void Finish()
    {
        board = null;
        Verdict.Equal("every level was solved", levelFiles.Length, solvedIn.Count);
        if (session == 1)
            Verdict.Equal("the first session's moves: the detours count, the takes back do not", "12, 13", string.Join(", ", solvedIn.ConvertAll(n => n.ToString()).ToArray()));
        else
            Verdict.Equal("the second session's moves", "8, 13", string.Join(", ", solvedIn.ConvertAll(n => n.ToString()).ToArray()));
        doneAt = Time.frameCount + 3;
    }
}
