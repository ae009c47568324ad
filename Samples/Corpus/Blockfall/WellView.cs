using System.Collections.Generic;
using NorvoEngine;

// What a player sees of the well: a sprite for each cell, made from a texture
// the script paints and tinted by what locked there, and the falling piece as
// the tutorials build it: a parent of four block sprites copied from an
// inactive template, moved and turned by its transform and destroyed when it
// lands. Each change reads the blocks back from their transforms and counts
// the times they stood elsewhere than the piece's cells.
public class WellView
{
    static readonly Color kEmpty = new Color(0.12f, 0.12f, 0.18f);

    readonly Well well;
    readonly SpriteRenderer[,] cells = new SpriteRenderer[Well.Width, Well.Height];
    readonly GameObject template;
    Piece piece;
    string pieceName;
    GameObject view;

    public int Misplaced { get; private set; }
    public string FirstMisplaced { get; private set; }

    public WellView(Well well)
    {
        this.well = well;
        Texture2D texture = new Texture2D(16, 16);
        texture.filterMode = FilterMode.Point;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
            {
                bool rim = x < 1 || y < 1 || x > 14 || y > 14;
                texture.SetPixel(x, y, rim ? new Color(0.3f, 0.3f, 0.3f) : Color.white);
            }
        texture.Apply();
        Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 16, 16), new Vector2(0.5f, 0.5f), 16.0f);
        Verdict.Near("a cell's sprite is one unit wide", 1.0f, sprite.bounds.size.x, 0.001f);
        for (int x = 0; x < Well.Width; x++)
            for (int y = 0; y < Well.Height; y++)
            {
                GameObject cell = new GameObject("Cell " + x + "," + y);
                cell.transform.position = new Vector3(x, y, 0);
                cells[x, y] = cell.AddComponent<SpriteRenderer>();
                cells[x, y].sprite = sprite;
            }
        Verdict.Equal("the well draws a sprite for each cell", Well.Width * Well.Height,
                      Object.FindObjectsOfType<SpriteRenderer>().Length);
        template = new GameObject("Piece Template");
        for (int i = 0; i < 4; i++)
        {
            GameObject block = new GameObject("Block " + (i + 1));
            block.transform.parent = template.transform;
            block.AddComponent<SpriteRenderer>().sprite = sprite;
        }
        template.SetActive(false);
        Draw();
    }

    // The locked cells.
    public void Draw()
    {
        for (int x = 0; x < Well.Width; x++)
            for (int y = 0; y < Well.Height; y++)
                cells[x, y].color = well.At(x, y) == ' ' ? kEmpty : Piece.ColourOf(well.At(x, y));
    }

    public void Show(Piece shown, string name)
    {
        piece = shown;
        pieceName = name;
        view = (GameObject)Object.Instantiate(template);
        view.name = name;
        view.SetActive(true);
        int i = 0;
        foreach (Transform block in view.transform)
        {
            block.localPosition = new Vector3(piece.cells[i].x, piece.cells[i].y, 0);
            block.GetComponent<SpriteRenderer>().color = Piece.ColourOf(piece.kind);
            i++;
        }
        // In front of the well's cells.
        view.transform.position = new Vector3(piece.x, piece.y, -0.5f);
        Check();
    }

    public void Moved(int dx)
    {
        view.transform.position += new Vector3(dx, 0, 0);
        Check();
    }

    // A quarter turn clockwise as the camera sees it.
    public void Turned()
    {
        if (piece.kind != 'O')
            view.transform.Rotate(0, 0, -90);
        Check();
    }

    public void Dropped()
    {
        view.transform.position = new Vector3(piece.x, piece.y, -0.5f);
        Check();
    }

    public void FellARow()
    {
        view.transform.Translate(0, -1, 0, Space.World);
        Check();
    }

    public void Landed()
    {
        Object.Destroy(view);
        view = null;
    }

    // Where the piece's blocks stand, read back from their transforms as the
    // tutorials read them, must be the piece's cells.
    void Check()
    {
        List<string> seen = new List<string>();
        foreach (Transform block in view.transform)
            seen.Add("(" + Mathf.RoundToInt(block.position.x) + "," + Mathf.RoundToInt(block.position.y) + ")");
        List<string> held = new List<string>(piece.Describe().Split(' '));
        seen.Sort();
        held.Sort();
        string drawn = string.Join(" ", seen.ToArray()), cellsHeld = string.Join(" ", held.ToArray());
        if (drawn == cellsHeld)
            return;
        if (Misplaced++ == 0)
            FirstMisplaced = pieceName + " drawn at " + drawn + ", its cells " + cellsHeld;
    }
}
