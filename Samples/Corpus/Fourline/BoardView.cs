using NorvoEngine;

// What a player sees of the board: a blue cell sprite with a dark hole for
// each place and each disc a round sprite tinted red or yellow, both made
// from textures the script paints, the disc falling into its place a fixed
// distance each frame, nearer the camera than the cells; and a collider
// over each column for the pointer.
public class BoardView
{
    public const float Top = 6.5f;
    public const float FallEachFrame = 0.5f;
    static readonly Color kRed = new Color(0.9f, 0.12f, 0.1f);
    static readonly Color kYellow = new Color(1.0f, 0.85f, 0.1f);

    readonly Sprite disc;
    GameObject falling;
    float landAt;
    public int FallFrames { get; private set; }
    public int Discs { get; private set; }

    public BoardView()
    {
        Sprite cell = Sprite.Create(Paint(true), new Rect(0, 0, 32, 32), new Vector2(0.5f, 0.5f), 32.0f);
        disc = Sprite.Create(Paint(false), new Rect(0, 0, 32, 32), new Vector2(0.5f, 0.5f), 32.0f);
        for (int c = 0; c < Board.Columns; c++)
            for (int r = 0; r < Board.Rows; r++)
            {
                GameObject place = new GameObject("Cell " + (c + 1) + "," + (r + 1));
                place.transform.position = new Vector3(c, r, 0);
                place.AddComponent<SpriteRenderer>().sprite = cell;
            }
        for (int c = 0; c < Board.Columns; c++)
        {
            GameObject column = new GameObject("Column " + (c + 1));
            column.transform.position = new Vector3(c, (Board.Rows - 1) * 0.5f, 0);
            column.AddComponent<BoxCollider2D>().size = new Vector2(1, Board.Rows);
            column.AddComponent<ColumnClick>().column = c;
        }
    }

    // A cell is blue round a dark hole; a disc is a white round the tint
    // colours, clear outside it.
    static Texture2D Paint(bool cell)
    {
        Texture2D texture = new Texture2D(32, 32);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                float dx = x - 15.5f, dy = y - 15.5f;
                bool inside = dx * dx + dy * dy <= 13.0f * 13.0f;
                Color colour;
                if (cell)
                    colour = inside ? new Color(0.05f, 0.05f, 0.12f) : new Color(0.15f, 0.3f, 0.85f);
                else
                    colour = inside ? Color.white : new Color(1, 1, 1, 0);
                texture.SetPixel(x, y, colour);
            }
        texture.Apply();
        return texture;
    }

    public bool Falling { get { return falling != null; } }

    public void StartFall(int column, int row, int who)
    {
        Discs++;
        falling = new GameObject("Disc " + Discs);
        SpriteRenderer sprite = falling.AddComponent<SpriteRenderer>();
        sprite.sprite = disc;
        sprite.color = who == Board.Player ? kRed : kYellow;
        falling.transform.position = new Vector3(column, Top, -0.5f);
        landAt = row;
        FallFrames = 0;
    }

    // One frame of the fall; true in the frame the disc reaches its place.
    public bool Fall()
    {
        FallFrames++;
        Vector3 at = falling.transform.position;
        at.y = Mathf.Max(landAt, at.y - FallEachFrame);
        falling.transform.position = at;
        if (at.y > landAt)
            return false;
        falling = null;
        return true;
    }

    public static int FramesToFall(int row)
    {
        return Mathf.CeilToInt((Top - row) / FallEachFrame);
    }
}
