using NorvoEngine;

// What a player sees of the board: a sprite tile for each square, made from
// a texture the script paints, with a box collider the pointer is picked
// by, and a text mesh copied from the scene's label template that shows the
// tile's count once it is open, ordered over the sprite.
public class BoardView
{
    static readonly Color kHidden = new Color(0.35f, 0.45f, 0.6f);
    static readonly Color kOpen = new Color(0.85f, 0.85f, 0.85f);
    static readonly Color kFlag = new Color(1.0f, 0.45f, 0.05f);
    static readonly Color kMine = new Color(0.8f, 0.05f, 0.05f);
    static readonly Color[] kNumbers = {
        Color.black, new Color(0, 0, 0.9f), new Color(0, 0.5f, 0), new Color(0.85f, 0, 0),
        new Color(0, 0, 0.5f), new Color(0.5f, 0, 0), new Color(0, 0.5f, 0.5f), Color.black, Color.gray,
    };

    // Made once a process: a scene loaded again keeps what a static field holds.
    static Sprite sprite;

    public static int SpritesMade { get; private set; }

    readonly Board board;
    readonly SpriteRenderer[,] sprites = new SpriteRenderer[Board.Size, Board.Size];
    readonly TextMesh[,] labels = new TextMesh[Board.Size, Board.Size];

    public BoardView(Board board, GameObject labelTemplate)
    {
        this.board = board;
        for (int y = 0; y < Board.Size; y++)
            for (int x = 0; x < Board.Size; x++)
            {
                GameObject tile = new GameObject("Tile " + x + "," + y);
                tile.transform.position = new Vector3(x, y, 0);
                sprites[x, y] = tile.AddComponent<SpriteRenderer>();
                sprites[x, y].sprite = TileSprite();
                sprites[x, y].color = kHidden;
                tile.AddComponent<BoxCollider2D>().size = new Vector2(1, 1);
                Tile ear = tile.AddComponent<Tile>();
                ear.x = x;
                ear.y = y;
                GameObject label = (GameObject)Object.Instantiate(labelTemplate);
                label.name = "Label " + x + "," + y;
                label.SetActive(true);
                label.transform.parent = tile.transform;
                // A little behind the tile: its order, not its depth, puts it over.
                label.transform.localPosition = new Vector3(0, 0, 0.1f);
                labels[x, y] = label.GetComponent<TextMesh>();
                labels[x, y].text = "";
                // The number is drawn after its tile.
                label.GetComponent<Renderer>().sortingOrder = 1;
            }
    }

    // One sprite for every tile: a light square with a darker rim.
    static Sprite TileSprite()
    {
        if (sprite != null)
            return sprite;
        Texture2D texture = new Texture2D(32, 32);
        texture.filterMode = FilterMode.Point;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                bool rim = x < 2 || y < 2 || x > 29 || y > 29;
                texture.SetPixel(x, y, rim ? new Color(0.45f, 0.45f, 0.45f) : Color.white);
            }
        texture.Apply();
        SpritesMade++;
        sprite = Sprite.Create(texture, new Rect(0, 0, 32, 32), new Vector2(0.5f, 0.5f), 32.0f);
        return sprite;
    }

    public TextMesh Label(int x, int y) { return labels[x, y]; }

    public Texture2D TileTexture { get { return sprites[0, 0].sprite == null ? null : sprites[0, 0].sprite.texture; } }

    public void Show(int x, int y)
    {
        if (board.IsRevealed(x, y))
        {
            bool mine = board.IsMine(x, y);
            sprites[x, y].color = mine ? kMine : kOpen;
            int count = board.Count(x, y);
            labels[x, y].text = mine || count == 0 ? "" : count.ToString();
            labels[x, y].color = kNumbers[count];
            return;
        }
        sprites[x, y].color = board.IsFlagged(x, y) ? kFlag : kHidden;
        labels[x, y].text = "";
    }

    // A lost round shows where every mine lay.
    public void ShowMines()
    {
        for (int y = 0; y < Board.Size; y++)
            for (int x = 0; x < Board.Size; x++)
                if (board.IsMine(x, y) && !board.IsFlagged(x, y))
                    sprites[x, y].color = kMine;
    }

    // Rows from the top as the player reads them: '#' hidden, 'F' flagged,
    // '*' a tile tinted as a mine, '.' open and empty, else the label's text.
    public string[] Rows()
    {
        string[] rows = new string[Board.Size];
        for (int y = 0; y < Board.Size; y++)
        {
            char[] row = new char[Board.Size];
            for (int x = 0; x < Board.Size; x++)
            {
                if (board.IsFlagged(x, y))
                    row[x] = 'F';
                else if (sprites[x, y].color == kMine)
                    row[x] = '*';
                else if (!board.IsRevealed(x, y))
                    row[x] = '#';
                else
                    row[x] = labels[x, y].text == "" ? '.' : labels[x, y].text[0];
            }
            rows[Board.Size - 1 - y] = new string(row);
        }
        return rows;
    }
}
