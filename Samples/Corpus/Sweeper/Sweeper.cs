using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// A mine-sweeper of nine by nine sprite tiles and ten mines: a left click
// opens a tile (an empty one floods its whole region), a right click flags
// a hidden one or takes the flag off, a mine loses the round and every safe
// tile open wins it; a lost round ends under a Restart button that loads
// the scene again. The mines left and the clicks taken show in the GUI,
// and the fewest clicks of a won round are kept in the preferences for the
// next session. In a window the log asks for each click and the window
// check's pointer makes it; in batch mode the game clicks the same tiles
// itself, through the same pick from a point of the screen.
public class Sweeper : MonoBehaviour
{
    // The field as it is laid out each round, rows from the top: a wall of
    // mines and one more on the left.
    static readonly string[] kLayout = {
        "......x..",
        "......x..",
        "..x...x..",
        "......x..",
        "......x..",
        "......x..",
        "......x..",
        "......x..",
        "......x..",
    };

    // One click of a plan: its button (0 left, 1 right, 2 middle, as the
    // input counts them), its tile, and what it must do: the tiles a left or
    // middle click opens (-1 a mine), the flags up after a right one.
    struct Click
    {
        static readonly string[] kButtons = { "left", "right", "middle" };

        public int button;
        public int x, y, result;

        public Click(char button, int x, int y, int result)
        {
            this.button = "LRM".IndexOf(button);
            this.x = x;
            this.y = y;
            this.result = result;
        }

        public static string Described(int button, int x, int y)
        {
            return kButtons[button] + " click tile (" + x + "," + y + ")";
        }

        public override string ToString()
        {
            return Described(button, x, y);
        }
    }

    struct Round
    {
        public Click[] clicks;
        public bool won;
        public string[] pictureRows;
        public string[] rows;
    }

    // Session 1 loses a round (its first click on a mine that moves away,
    // a flagged tile that does not open, a flag taken off and the mine
    // under it clicked), then wins in five clicks, the right-hand region
    // opened by a middle click on a number whose mines are flagged;
    // session 2 wins in three. Each won round's board, before its last
    // click (the window's picture) and at its end, the mines under the
    // flags and the one on the left still hidden.
    static readonly Round[][] kPlans = {
        new[] {
            new Round {
                clicks = new[] {
                    new Click('L', 6, 8, 1), new Click('L', 0, 0, 52), new Click('R', 2, 6, 1), new Click('L', 2, 6, 0),
                    new Click('R', 6, 4, 2), new Click('R', 6, 4, 1), new Click('L', 6, 4, -1),
                },
                won = false,
                rows = new[] {
                    "*1...11##", "1211.2*##", ".1F1.3*##", ".111.3*##", ".....3*##",
                    ".....3*##", ".....3*##", ".....3*##", ".....2*##",
                },
            },
            new Round {
                clicks = new[] {
                    new Click('L', 7, 0, 1), new Click('R', 6, 0, 1), new Click('R', 6, 1, 2), new Click('M', 7, 0, 17),
                    new Click('L', 0, 0, 53),
                },
                won = true,
                pictureRows = new[] {
                    "#######2.", "#######3.", "#######3.", "#######3.", "#######3.",
                    "#######3.", "#######3.", "######F3.", "######F2.",
                },
                rows = new[] {
                    ".....2#2.", ".111.3#3.", ".1#1.3#3.", ".111.3#3.", ".....3#3.",
                    ".....3#3.", ".....3#3.", ".....3F3.", ".....2F2.",
                },
            },
        },
        new[] {
            new Round {
                clicks = new[] { new Click('R', 6, 0, 1), new Click('L', 8, 8, 18), new Click('L', 0, 0, 53) },
                won = true,
                pictureRows = new[] {
                    "#######2.", "#######3.", "#######3.", "#######3.", "#######3.",
                    "#######3.", "#######3.", "#######3.", "######F2.",
                },
                rows = new[] {
                    ".....2#2.", ".111.3#3.", ".1#1.3#3.", ".111.3#3.", ".....3#3.",
                    ".....3#3.", ".....3#3.", ".....3#3.", ".....2F2.",
                },
            },
        },
    };
    static readonly int[] kFewest = { 5, 3 };
    // The tile a first click's mine moves to: the top left corner.
    const int kMovedMine = (Board.Size - 1) * Board.Size;

    // What carries from one round to the next: a lost round loads the
    // scene again, as the tutorials restart, and this object with it.
    static int session;
    static int roundNumber;
    static int best = -1;
    static int guiRepaints;
    static bool restartedByButton;
    // The Restart button over the board's middle, after a lost round.
    static readonly Rect kRestart = new Rect(260, 230, 120, 40);

    Round[] rounds;
    int clickNumber;
    Board board;
    BoardView view;
    GameObject labelTemplate;
    int clicks;
    int askAt;
    bool asked;
    float waitingSince;
    // The frame batch mode presses Restart at.
    int restartAt = -1;
    bool restartShown;
    bool restarting;
    float restartSince;
    int doneAt = -1;
    string status = "";
    string heardFor = "", heardName = "";

    Round ThisRound { get { return rounds[roundNumber - 1]; } }
    Click Planned { get { return ThisRound.clicks[clickNumber]; } }
    string Name { get { return "Round " + roundNumber + " click " + (clickNumber + 1); } }

    void Start()
    {
        if (session == 0)
            StartSession();
        else
        {
            Debug.Log("The scene is loaded again for round " + (roundNumber + 1));
            if (!Application.isBatchmode)
            {
                Verdict.Check("the Restart button loaded the scene again", restartedByButton, "not pressed");
                Verdict.Equal("the click on the Restart button reached no tile under it", "", string.Join("; ", Tile.heard.ToArray()));
            }
        }
        rounds = kPlans[session - 1];
        MakeTitle();
        labelTemplate = GameObject.Find("Label Template");
        labelTemplate.SetActive(false);
        NewRound();
    }

    static void StartSession()
    {
        Verdict.Begin("Sweeper");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kPlans.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        if (session == 1)
            Verdict.Equal("no fewest clicks before the first session", false, PlayerPrefs.HasKey("fewest clicks"));
        else
        {
            best = PlayerPrefs.GetInt("fewest clicks", -1);
            Verdict.Equal("the second session reads the first one's fewest clicks", kFewest[0], best);
        }
    }

    // The title over the board, a text mesh the script makes on the
    // built-in font, as the tutorials do without a template.
    static void MakeTitle()
    {
        Font arial = Resources.GetBuiltinResource<Font>("Arial.ttf");
        Verdict.Check("the built-in font is found", arial != null && arial.material != null, "none");
        GameObject title = new GameObject("Title");
        title.transform.position = new Vector3(4, 9.3f, 0);
        TextMesh text = title.AddComponent<TextMesh>();
        text.text = "SWEEPER";
        text.font = arial;
        text.fontSize = 64;
        text.characterSize = 0.08f;
        text.anchor = TextAnchor.MiddleCenter;
        text.color = Color.yellow;
        title.GetComponent<MeshRenderer>().material = arial.material;
    }

    void NewRound()
    {
        roundNumber++;
        clickNumber = 0;
        clicks = 0;
        board = new Board(kLayout);
        view = new BoardView(board, labelTemplate);
        // Nothing of the last round's scene is left.
        Verdict.Equal("round " + roundNumber + ": a sprite for each tile", Board.Size * Board.Size,
                      FindObjectsOfType<SpriteRenderer>().Length);
        Verdict.Equal("round " + roundNumber + ": a label for each tile and the title", Board.Size * Board.Size + 1,
                      FindObjectsOfType<TextMesh>().Length);
        Verdict.Check("round " + roundNumber + ": the tiles' sprite of the first round, held by a static field, is still whole",
                      BoardView.SpritesMade == 1 && view.TileTexture != null, BoardView.SpritesMade + " sprites made");
        Debug.Log("Round " + roundNumber + " starts: " + Board.Mines + " mines");
        ShowStatus();
        AskAfter(2);
    }

    void ShowStatus()
    {
        status = "Mines left " + (Board.Mines - board.Flags) + "   Clicks " + clicks + "   Best " + (best < 0 ? "-" : best.ToString());
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            guiRepaints++;
        GUI.Label(new Rect(10, 10, 400, 24), status);
        if (!restartShown)
            return;
        GUI.Box(new Rect(kRestart.x - 40, kRestart.y - 40, kRestart.width + 80, kRestart.height + 60), "Game over");
        if (GUI.Button(kRestart, "Restart"))
        {
            restartedByButton = true;
            Restart();
        }
    }

    void Restart()
    {
        restartShown = false;
        // The scene is loaded at the next frame's start: till then this
        // round does nothing more.
        restarting = true;
        Debug.Log("Round " + roundNumber + ": restarted");
        SceneManager.LoadScene(SceneManager.GetActiveScene().buildIndex);
    }

    void AskAfter(int frames)
    {
        asked = false;
        askAt = Time.frameCount + frames;
    }

    // A tile's centre in window pixels from the top left.
    static Vector2 Pixel(int x, int y)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(new Vector3(x, y, 0));
        return new Vector2(Mathf.RoundToInt(screen.x), Mathf.RoundToInt(Screen.height - screen.y));
    }

    // In a window the clicked tile's own messages heard the click, once;
    // they come before the frame's updates, so by the click's own frame.
    void CheckHeard()
    {
        if (Application.isBatchmode || heardFor == "")
            return;
        Verdict.Equal(heardName + ": the tile's mouse messages heard it", heardFor, string.Join("; ", Tile.heard.ToArray()));
        heardFor = "";
    }

    void Ask()
    {
        CheckHeard();
        // What the tiles hear from here on answers this click.
        Tile.heard.Clear();
        asked = true;
        waitingSince = Time.realtimeSinceStartup;
        Click click = Planned;
        bool last = clickNumber == ThisRound.clicks.Length - 1;
        if (ThisRound.won && last)
        {
            Verdict.Equal(Name + ": the board before the last click", string.Join("/", ThisRound.pictureRows), string.Join("/", view.Rows()));
            Verdict.Screenshot();
        }
        Vector2 at = Pixel(click.x, click.y);
        Debug.Log(Name + ": " + click + " at (" + at.x + ", " + at.y + ") of the window");
    }

    // The tile under a point of the screen, as the pointer picks it.
    static bool Pick(Vector3 screen, out int x, out int y)
    {
        Vector3 world = Camera.main.ScreenToWorldPoint(screen);
        Collider2D hit = Physics2D.OverlapPoint(new Vector2(world.x, world.y));
        x = y = -1;
        if (hit == null)
            return false;
        Vector3 centre = hit.transform.position;
        x = Mathf.RoundToInt(centre.x);
        y = Mathf.RoundToInt(centre.y);
        return true;
    }

    static string PickedName(bool onTile, int x, int y)
    {
        return onTile ? "Tile " + x + "," + y : "nothing";
    }

    // The other pick the tutorials write: a 2-D ray of no length from the
    // pointer's point, which meets the collider the point lies in.
    static string RayPick(Vector3 screen)
    {
        Vector3 world = Camera.main.ScreenToWorldPoint(screen);
        RaycastHit2D hit = Physics2D.Raycast(new Vector2(world.x, world.y), Vector2.zero);
        return hit.collider == null ? "nothing" : hit.collider.name;
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (restarting)
            return;
        if (restartShown)
        {
            // In batch mode the game presses Restart itself.
            if (Application.isBatchmode && Time.frameCount >= restartAt)
                Restart();
            else if (!Application.isBatchmode && Time.realtimeSinceStartup - restartSince > 60.0f)
            {
                doneAt = Time.frameCount;
                Verdict.GiveUp("round " + roundNumber + "'s Restart button");
            }
            return;
        }
        if (Time.frameCount < askAt)
            return;
        if (!asked)
        {
            Ask();
            return;
        }
        // The pointer is a person's: a wait on it is bounded in real time; in
        // batch mode the clicks are the game's own, bounded in frames.
        bool late = Application.isBatchmode ? Time.frameCount - askAt > 30 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            doneAt = Time.frameCount;
            Verdict.GiveUp(Name + " (" + Planned + ")");
            return;
        }
        Click planned = Planned;
        Vector3 screen;
        int button = -1;
        if (Application.isBatchmode)
        {
            screen = Camera.main.WorldToScreenPoint(new Vector3(planned.x, planned.y, 0));
            button = planned.button;
        }
        else
        {
            for (int b = 2; b >= 0; b--)
                if (Input.GetMouseButtonDown(b))
                    button = b;
            if (button < 0)
                return;
            screen = Input.mousePosition;
        }
        int x, y;
        bool onTile = Pick(screen, out x, out y);
        Verdict.Equal(Name + ": a ray of no length from the point meets the same tile", PickedName(onTile, x, y), RayPick(screen));
        Verdict.Equal(Name + " picks its tile with its button", planned.ToString(),
                      onTile ? Click.Described(button, x, y) : Click.Described(button, x, y) + " off the board");
        if (!onTile || x != planned.x || y != planned.y || button != planned.button)
        {
            doneAt = Time.frameCount;
            Verdict.GiveUp(Name + " on its tile");
            return;
        }
        heardFor = planned.ToString();
        heardName = Name;
        clicks++;
        if (button == 1)
            Flag(planned);
        else
            Open(planned, button == 2);
        ShowStatus();
        clickNumber++;
        if (board.Lost || board.Won || clickNumber == ThisRound.clicks.Length)
            EndRound();
        else
            AskAfter(2);
    }

    void Open(Click click, bool chord)
    {
        bool first = board.Revealed == 0;
        List<int> opened = chord ? board.Chord(click.x, click.y) : board.Reveal(click.x, click.y);
        foreach (int tile in opened)
            view.Show(tile % Board.Size, tile / Board.Size);
        if (click.result < 0)
        {
            Verdict.Check(Name + " opens a mine", board.Lost, opened.Count + " tiles opened");
            return;
        }
        Debug.Log(Name + " opened " + opened.Count + (opened.Count == 1 ? " tile" : " tiles"));
        Verdict.Equal(Name + ": the tiles it opens", click.result, opened.Count);
        if (first && roundNumber == 1 && session == 1)
        {
            Verdict.Equal("the first click's mine moves to the top left corner", kMovedMine, board.MovedMineTo);
            Verdict.Check("the first click is never a mine", !board.Lost && !board.IsMine(click.x, click.y), "lost on it");
        }
    }

    void Flag(Click click)
    {
        bool changed = board.ToggleFlag(click.x, click.y);
        view.Show(click.x, click.y);
        Verdict.Check(Name + " flags a hidden tile or takes its flag off", changed, "the tile is open");
        Verdict.Equal(Name + ": the flags up", click.result, board.Flags);
        Debug.Log(Name + ": " + (board.IsFlagged(click.x, click.y) ? "flagged" : "flag taken off") + ", mines left " +
                  (Board.Mines - board.Flags));
    }

    // Every open tile's label shows the count of mines round it.
    void CheckLabels()
    {
        int open = 0, wrong = 0;
        string firstWrong = "";
        for (int y = 0; y < Board.Size; y++)
            for (int x = 0; x < Board.Size; x++)
            {
                if (!board.IsRevealed(x, y) || board.IsMine(x, y))
                    continue;
                open++;
                int count = board.Count(x, y);
                string text = view.Label(x, y).text;
                if (text == (count == 0 ? "" : count.ToString()))
                    continue;
                if (wrong++ == 0)
                    firstWrong = "tile (" + x + "," + y + ") counts " + count + ", its label \"" + text + "\"";
            }
        Verdict.Check("round " + roundNumber + ": each of the " + open + " open tiles' labels shows its count", wrong == 0,
                      wrong + " wrong, first " + firstWrong);
    }

    void EndRound()
    {
        Round round = ThisRound;
        CheckHeard();
        if (board.Lost)
            view.ShowMines();
        string outcome = board.Won ? "won" : board.Lost ? "lost" : "unfinished";
        Debug.Log("Round " + roundNumber + " " + outcome + " in " + clicks + " clicks, mines left " + (Board.Mines - board.Flags));
        Verdict.Equal("round " + roundNumber + " ends", round.won ? "won" : "lost", outcome);
        Verdict.Equal("round " + roundNumber + ": the board at its end", string.Join("/", round.rows), string.Join("/", view.Rows()));
        CheckLabels();
        Verdict.Equal("round " + roundNumber + ": the GUI's status", "Mines left " + (Board.Mines - board.Flags) + "   Clicks " +
                      round.clicks.Length + "   Best " + (best < 0 ? "-" : best.ToString()), status);
        if (board.Won && (best < 0 || clicks < best))
        {
            best = clicks;
            PlayerPrefs.SetInt("fewest clicks", best);
            PlayerPrefs.Save();
            Debug.Log("A new fewest clicks: " + best);
        }
        if (roundNumber < rounds.Length)
        {
            restartShown = true;
            restartSince = Time.realtimeSinceStartup;
            restartAt = Time.frameCount + 2;
            // What the tiles hear from here on came through the button.
            Tile.heard.Clear();
            Debug.Log("Round " + roundNumber + " over: press the Restart button at (" + kRestart.center.x + ", " + kRestart.center.y +
                      ") of the window");
            return;
        }
        Finish();
    }

    void Finish()
    {
        if (!Application.isBatchmode)
            Verdict.Check("the GUI drew the status", guiRepaints > 0, "no repaint");
        Verdict.Equal("the fewest clicks kept", session == 1 ? kFewest[0] : Mathf.Min(kFewest[0], kFewest[1]),
                      PlayerPrefs.GetInt("fewest clicks", -1));
        doneAt = Time.frameCount + 3;
    }
}
