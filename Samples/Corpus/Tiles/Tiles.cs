using System.Collections.Generic;
using NorvoEngine;

// A sliding-tile picture puzzle of 3 x 3, played by the pointer. An options
// window, dragged by its title, picks the picture's palette on a toolbar; a
// preview of the solved picture sits in the corner. The tiles are no objects
// of the scene: each frame draws them with one mesh and material, each tile
// coloured by a property block. A click on a tile beside the gap slides it
// in, any other click is refused. The fewest moves kept for the next
// session. In a window the log asks where the pointer goes and the window
// check's pointer clicks there; in batch mode, where the GUI gets no events,
// the game picks the palette and clicks the same tiles itself.
public class Tiles : MonoBehaviour
{
    const int Size = 3;
    const float Cell = 0.8f;
    const int OptionsID = 7;
    const int SolvedID = 8;
    static readonly string[] Palettes = {"Warm", "Cool"};
    static readonly GUIContent[] PaletteButtons = {new GUIContent("Warm", "Reds to yellows"), new GUIContent("Cool", "Blues to greens")};
    // Scrambled by the gap going up, left, down and left from the solved board.
    static readonly int[] Scrambled = {1, 2, 3, 4, 8, 5, 0, 7, 6};
    // The cells clicked each session: a refused click on the corner first, then
    // the fewest moves; the second session slides the 7 in and back out first.
    static readonly int[][] kPlans = {
        new[] {0, 7, 4, 5, 8},
        new[] {7, 6, 7, 4, 5, 8},
    };
    static readonly int[] kMoves = {4, 6};

    enum State { Drag, Pick, Click, Over }

    State state = State.Over;
    int session;
    int step;
    int[] board = (int[])Scrambled.Clone();
    int moves, refused;
    int best = -1;
    int palette;
    Mesh mesh;
    Material material;
    MaterialPropertyBlock block;
    int colourID;
    Texture2D preview;
    Rect options = new Rect(420, 20, 200, 80);
    Rect dragStart;
    bool paletteChanged;
    string pickTooltip = "";
    int windowCalls;
    int solvedRepaints;
    GUIStyle noteStyle;
    int repaints;
    int downs;
    int touches;
    int logged;
    int stateFrame;
    float waitingSince;
    int doneAt = -1;
    int shotAt = -1;
    Vector2 asked;

    void Awake()
    {
        Application.logMessageReceived += CountMoves;
    }

    void OnDestroy()
    {
        Application.logMessageReceived -= CountMoves;
    }

    // The log's own lines of slid tiles, as a log window would list them.
    void CountMoves(string message, string stackTrace, LogType type)
    {
        if (type == LogType.Log && message.StartsWith("Slid tile "))
            logged++;
    }

    void Start()
    {
        Verdict.Begin("Tiles");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kPlans.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        Application.targetFrameRate = 30;
        Verdict.Equal("the target frame rate set", 30, Application.targetFrameRate);
        Input.multiTouchEnabled = false;
        Application.runInBackground = true;
        Verdict.Equal("the game runs in the background", true, Application.runInBackground);
        if (session == 1)
            Verdict.Equal("no fewest moves before the first session", false, PlayerPrefs.HasKey("fewest moves"));
        else
        {
            best = PlayerPrefs.GetInt("fewest moves", -1);
            Verdict.Equal("the second session reads the first one's fewest moves", kMoves[0], best);
        }

        GameObject template = GameObject.Find("Tile Template");
        mesh = template.GetComponent<MeshFilter>().sharedMesh;
        MeshRenderer renderer = template.GetComponent<MeshRenderer>();
        material = renderer.sharedMaterial;
        renderer.enabled = false;
        block = new MaterialPropertyBlock();
        colourID = Shader.PropertyToID("_Color");
        MakePreview();
        dragStart = options;
        Enter(State.Drag);
        Debug.Log("Drag the options window by its title from (" + (int)(options.x + 60) + ", " + (int)(options.y + 8) + ")");
    }

    // A tile's colour in a palette: warm tiles red to yellow, cool ones blue
    // to green, lighter down the board.
    static Color Colour(int tile, int palette)
    {
        float along = (tile - 1) / 7.0f;
        return palette == 0 ? new Color(1, 0.2f + 0.7f * along, 0.1f, 1) : new Color(0.1f, 0.2f + 0.7f * along, 1, 1);
    }

    void MakePreview()
    {
        preview = new Texture2D(Size, Size);
        preview.filterMode = FilterMode.Point;
        FillPreview();
    }

    // The solved picture, its top row at the texture's top.
    void FillPreview()
    {
        for (int cell = 0; cell < Size * Size; cell++)
        {
            int tile = cell + 1;
            Color colour = tile == Size * Size ? Color.black : Colour(tile, palette);
            preview.SetPixel(cell % Size, Size - 1 - cell / Size, colour);
        }
        preview.Apply();
    }

    static Vector3 CellCentre(int cell)
    {
        return new Vector3((cell % Size - 1) * Cell, 0, (1 - cell / Size) * Cell);
    }

    // The board's cell under a screen point, or -1.
    static int CellAt(Vector3 screen)
    {
        Ray ray = Camera.main.ScreenPointToRay(screen);
        float enter;
        if (!new Plane(Vector3.up, Vector3.zero).Raycast(ray, out enter))
            return -1;
        Vector3 point = ray.GetPoint(enter);
        int column = Mathf.FloorToInt(point.x / Cell + 1.5f), row = Mathf.FloorToInt(1.5f - point.z / Cell);
        if (column < 0 || column >= Size || row < 0 || row >= Size)
            return -1;
        return row * Size + column;
    }

    void Enter(State next)
    {
        state = next;
        stateFrame = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
    }

    void AskClick()
    {
        int cell = kPlans[session - 1][step];
        Vector3 screen = Camera.main.WorldToScreenPoint(CellCentre(cell));
        asked = new Vector2(Mathf.RoundToInt(screen.x), Mathf.RoundToInt(screen.y));
        Debug.Log("Click " + (step + 1) + ": click the cell " + cell + " at (" + (int)asked.x + ", " + (Screen.height - (int)asked.y) + ") of the window");
    }

    void Update()
    {
        DrawBoard();
        if (doneAt >= 0)
        {
            if (Time.frameCount == shotAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt)
            {
                if (!Application.isBatchmode)
                    Verdict.Check("the solved note drew as a modal window", solvedRepaints > 0, "no repaint");
                Verdict.End();
            }
            return;
        }
        if (state == State.Over)
            return;
        bool late = Application.isBatchmode ? Time.frameCount - stateFrame > 30 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            State was = state;
            Enter(State.Over);
            Verdict.GiveUp(was == State.Drag ? "the options window's drag" : was == State.Pick ? "the palette's pick" : "click " + (step + 1));
            return;
        }
        if (Application.isBatchmode && state != State.Click && Time.frameCount >= stateFrame + 2)
        {
            // No GUI without a window: the game picks the palette itself.
            palette = 1;
            FillPreview();
            BeginClicks();
            return;
        }
        if (state != State.Click)
            return;
        if (Application.isBatchmode)
        {
            if (Time.frameCount >= stateFrame + 2)
                Clicked(new Vector3(asked.x, asked.y, 0));
            return;
        }
        // A press over the options window is the GUI's (its toolbar takes it
        // before Update runs).
        Vector3 mouse = Input.mousePosition;
        // A touch screen's first finger plays as the mouse does; a desktop has none.
        if (Input.touchCount > 0)
        {
            touches++;
            Touch finger = Input.GetTouch(0);
            if (finger.phase == TouchPhase.Began)
                Clicked(finger.position);
            return;
        }
        if (Input.GetMouseButtonDown(0) && !options.Contains(new Vector2(mouse.x, Screen.height - mouse.y)))
        {
            downs++;
            Clicked(Input.mousePosition);
        }
    }

    void BeginClicks()
    {
        step = 0;
        Enter(State.Click);
        AskClick();
    }

    void Clicked(Vector3 screen)
    {
        int cell = CellAt(screen);
        int planned = kPlans[session - 1][step];
        Verdict.Equal("click " + (step + 1) + " lands on the planned cell", planned, cell);
        if (cell >= 0)
            Slide(cell);
        step++;
        if (step == kPlans[session - 1].Length)
        {
            Finish();
            return;
        }
        Enter(State.Click);
        AskClick();
    }

    // A tile beside the gap slides into it; any other click is refused.
    void Slide(int cell)
    {
        int gap = System.Array.IndexOf(board, 0);
        bool beside = (Mathf.Abs(gap - cell) == Size) || (Mathf.Abs(gap - cell) == 1 && gap / Size == cell / Size);
        if (!beside || board[cell] == 0)
        {
            refused++;
            Debug.Log("The cell " + cell + " is not beside the gap");
            return;
        }
        board[gap] = board[cell];
        board[cell] = 0;
        moves++;
        Debug.Log("Slid tile " + board[gap] + " from " + cell + " to " + gap);
    }

    void DrawBoard()
    {
        for (int cell = 0; cell < board.Length; cell++)
        {
            if (board[cell] == 0)
                continue;
            block.SetColor(colourID, Colour(board[cell], palette));
            Matrix4x4 place = Matrix4x4.TRS(CellCentre(cell), Quaternion.identity, new Vector3(0.74f, 0.1f, 0.74f));
            Graphics.DrawMesh(mesh, place, material, 0, null, 0, block);
        }
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
        {
            repaints++;
            // The solved picture, small, in the top left corner.
            Graphics.DrawTexture(new Rect(10, 10, 60, 60), preview);
        }
        options = GUI.Window(OptionsID, options, DoOptions, "Options");
        // Once the picture is whole a modal note says so above the board.
        if (noteStyle == null)
        {
            // The skin's label, in yellow.
            noteStyle = new GUIStyle(GUI.skin.label);
            noteStyle.normal.textColor = Color.yellow;
        }
        if (doneAt >= 0)
            GUI.ModalWindow(SolvedID, new Rect(440, 0, 190, 50), DoSolved, "Solved");
        if (state == State.Drag && (options.x != dragStart.x || options.y != dragStart.y) && Event.current.type == EventType.Repaint &&
            !Input.GetMouseButton(0))
        {
            Debug.Log("The options window stands at (" + (int)options.x + ", " + (int)options.y + ")");
            Verdict.Equal("the options window went where its title was dragged", "(430, 395)", "(" + (int)options.x + ", " + (int)options.y + ")");
            Enter(State.Pick);
            Debug.Log("Pick Cool at (" + (int)(options.x + 145) + ", " + (int)(options.y + 45) + ")");
        }
    }

    void DoOptions(int id)
    {
        windowCalls++;
        GUI.changed = false;
        int picked = GUI.Toolbar(new Rect(10, 30, 180, 30), palette, PaletteButtons);
        if (GUI.changed && state == State.Pick)
        {
            paletteChanged = true;
            palette = picked;
            FillPreview();
            Debug.Log("The palette is " + Palettes[palette]);
            BeginClicks();
        }
        // The pointer still rests on the button picked in that frame's repaint.
        if (state == State.Click && step == 0 && Time.frameCount == stateFrame && Event.current.type == EventType.Repaint)
            pickTooltip = GUI.tooltip;
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
    }

    void DoSolved(int id)
    {
        if (Event.current.type == EventType.Repaint)
            solvedRepaints++;
        GUI.Label(new Rect(10, 22, 170, 20), "In " + moves + " moves", noteStyle);
    }

    bool Solved()
    {
        for (int cell = 0; cell < board.Length - 1; cell++)
            if (board[cell] != cell + 1)
                return false;
        return board[board.Length - 1] == 0;
    }

    void Finish()
    {
        Enter(State.Over);
        Verdict.Check("the picture is whole", Solved(), string.Join(" ", System.Array.ConvertAll(board, b => b.ToString())));
        Verdict.Equal("the moves made", kMoves[session - 1], moves);
        Verdict.Equal("the refused clicks", session == 1 ? 1 : 0, refused);
        Verdict.Equal("the log listed each slid tile", moves, logged);
        Verdict.Equal("the palette picked", "Cool", Palettes[palette]);
        Color corner = preview.GetPixel(0, Size - 1), first = Colour(1, 1);
        Verdict.Check("the preview's top left is the cool first tile", Mathf.Abs(corner.r - first.r) < 0.01f && Mathf.Abs(corner.g - first.g) < 0.01f &&
                      Mathf.Abs(corner.b - first.b) < 0.01f, corner.ToString());
        if (!Application.isBatchmode)
        {
            Verdict.Check("the toolbar's click changed the palette", paletteChanged, "no change");
            Verdict.Equal("the picked button's tooltip under the pointer", "Blues to greens", pickTooltip);
            Verdict.Check("the options window's function ran with the GUI", windowCalls > 0 && repaints > 0, windowCalls + " calls, " + repaints + " repaints");
            Verdict.Equal("a button's press for each click", kPlans[session - 1].Length, downs);
            Verdict.Equal("no touches on a desktop", 0, touches);
            Verdict.Check("a mouse is present", Input.mousePresent, "none");
        }
        bool better = best < 0 || moves < best;
        Debug.Log(better ? "A new fewest of " + moves + " moves" : "The fewest of " + best + " moves stands");
        if (better)
            PlayerPrefs.SetInt("fewest moves", moves);
        PlayerPrefs.Save();
        Verdict.Equal("the fewest moves kept", kMoves[0], PlayerPrefs.GetInt("fewest moves", -1));
        shotAt = Time.frameCount + 2;
        doneAt = Time.frameCount + 5;
    }
}
