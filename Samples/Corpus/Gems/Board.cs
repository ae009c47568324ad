using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// A match-three board of six by six gems. The computer plays: it finds a
// swap that makes a row of three, animates it, clears the rows, lets the gems
// above fall and fills the holes from a pool, until the moves are played.
// Every animation is a coroutine; a hint blinks until the first move.
public class Board : MonoBehaviour
{
    public GameObject gemTemplate;
    public int moves = 4;
    const int Size = 6;
    const int Kinds = 5;
    static readonly Color[] colours = {
        new Color(0.9f, 0.25f, 0.25f, 1), new Color(0.3f, 0.8f, 0.35f, 1), new Color(0.3f, 0.45f, 0.95f, 1),
        new Color(0.95f, 0.8f, 0.25f, 1), new Color(0.75f, 0.35f, 0.85f, 1) };
    readonly int[,] kinds = new int[Size, Size];
    readonly GameObject[,] gems = new GameObject[Size, Size];
    readonly Stack<GameObject> pool = new Stack<GameObject>();
    readonly System.Random random = new System.Random(7);
    int made, score, cleared, blinks, blinksWhenStopped = -1;
    Coroutine hint;

    void Start()
    {
        Verdict.Begin("Gems");
        for (int x = 0; x < Size; x++)
            for (int y = 0; y < Size; y++)
            {
                // No row of three at the start.
                do
                    kinds[x, y] = random.Next(Kinds);
                while ((x >= 2 && kinds[x - 1, y] == kinds[x, y] && kinds[x - 2, y] == kinds[x, y]) ||
                       (y >= 2 && kinds[x, y - 1] == kinds[x, y] && kinds[x, y - 2] == kinds[x, y]));
                gems[x, y] = Place(kinds[x, y], Cell(x, y));
            }
        Verdict.Equal("rows of three at the start", 0, Matches().Count);
        hint = StartCoroutine(BlinkHint());
        StartCoroutine(Play());
    }

    GameObject Place(int kind, Vector3 at)
    {
        GameObject gem = pool.Count > 0 ? pool.Pop() : NewGem();
        gem.transform.position = at;
        gem.transform.localScale = new Vector3(0.8f, 0.8f, 1);
        gem.GetComponent<SpriteRenderer>().color = colours[kind];
        gem.SetActive(true);
        return gem;
    }

    GameObject NewGem()
    {
        made++;
        return (GameObject)Instantiate(gemTemplate);
    }

    static Vector3 Cell(int x, int y)
    {
        return new Vector3(x - 2.5f, y - 2.5f, 0);
    }

    IEnumerator BlinkHint()
    {
        while (true)
        {
            blinks++;
            yield return new WaitForSeconds(0.1f);
        }
    }

    // Every cell in a row or column of three or more of a kind.
    List<int> Matches()
    {
        HashSet<int> found = new HashSet<int>();
        for (int x = 0; x < Size; x++)
            for (int y = 0; y < Size; y++)
            {
                int k = kinds[x, y];
                if (x + 2 < Size && kinds[x + 1, y] == k && kinds[x + 2, y] == k)
                    found.UnionWith(new[] { x * Size + y, (x + 1) * Size + y, (x + 2) * Size + y });
                if (y + 2 < Size && kinds[x, y + 1] == k && kinds[x, y + 2] == k)
                    found.UnionWith(new[] { x * Size + y, x * Size + y + 1, x * Size + y + 2 });
            }
        return found.OrderBy(c => c).ToList();
    }

    void Swap(int ax, int ay, int bx, int by)
    {
        int k = kinds[ax, ay];
        kinds[ax, ay] = kinds[bx, by];
        kinds[bx, by] = k;
        GameObject g = gems[ax, ay];
        gems[ax, ay] = gems[bx, by];
        gems[bx, by] = g;
    }

    // The first swap to the right or upwards that makes a row of three.
    bool FindMove(out int ax, out int ay, out int bx, out int by)
    {
        var swaps = from x in Enumerable.Range(0, Size)
                    from y in Enumerable.Range(0, Size)
                    from d in new[] { 0, 1 }
                    let nx = x + 1 - d
                    let ny = y + d
                    where nx < Size && ny < Size
                    select new[] { x, y, nx, ny };
        foreach (int[] s in swaps)
        {
            Swap(s[0], s[1], s[2], s[3]);
            bool matches = Matches().Count > 0;
            Swap(s[0], s[1], s[2], s[3]);
            if (matches)
            {
                ax = s[0]; ay = s[1]; bx = s[2]; by = s[3];
                return true;
            }
        }
        ax = ay = bx = by = 0;
        return false;
    }

    IEnumerator Play()
    {
        yield return new WaitForSeconds(0.5f);
        for (int move = 1; move <= moves; move++)
        {
            int ax, ay, bx, by;
            if (!FindMove(out ax, out ay, out bx, out by))
            {
                Debug.Log("No move left");
                break;
            }
            if (hint != null)
            {
                StopCoroutine(hint);
                hint = null;
                blinksWhenStopped = blinks;
            }
            Debug.Log("Move " + move + ": (" + ax + ", " + ay + ") with (" + bx + ", " + by + ")");
            yield return StartCoroutine(Slide(gems[ax, ay], gems[bx, by]));
            Swap(ax, ay, bx, by);
            int cascade = 0;
            List<int> matched;
            while ((matched = Matches()).Count > 0)
            {
                cascade++;
                yield return StartCoroutine(Clear(matched));
                yield return StartCoroutine(Fall());
            }
            Debug.Log("Move " + move + " cleared in " + cascade + " steps, score " + score);
            if (move == 2)
                Verdict.Screenshot();
        }
        yield return new WaitForEndOfFrame();
        Finish();
    }

    IEnumerator Slide(GameObject a, GameObject b)
    {
        Vector3 from = a.transform.position, to = b.transform.position;
        for (float t = 0; t < 1; t += Time.deltaTime / 0.2f)
        {
            a.transform.position = Between(from, to, t);
            b.transform.position = Between(to, from, t);
            yield return null;
        }
        a.transform.position = to;
        b.transform.position = from;
    }

    static Vector3 Between(Vector3 a, Vector3 b, float t)
    {
        return new Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }

    IEnumerator Clear(List<int> cells)
    {
        for (float t = 0; t < 1; t += Time.deltaTime / 0.15f)
        {
            foreach (int c in cells)
                gems[c / Size, c % Size].transform.localScale = new Vector3(0.8f * (1 - t), 0.8f * (1 - t), 1);
            yield return null;
        }
        foreach (int c in cells)
        {
            GameObject gem = gems[c / Size, c % Size];
            gem.SetActive(false);
            pool.Push(gem);
            gems[c / Size, c % Size] = null;
            kinds[c / Size, c % Size] = -1;
        }
        cleared += cells.Count;
        score += cells.Count * 10;
    }

    // Gems above a hole fall into it; new ones come from the pool at the top.
    IEnumerator Fall()
    {
        for (int x = 0; x < Size; x++)
        {
            int write = 0;
            for (int y = 0; y < Size; y++)
                if (kinds[x, y] >= 0)
                {
                    kinds[x, write] = kinds[x, y];
                    gems[x, write] = gems[x, y];
                    write++;
                }
            for (int y = write; y < Size; y++)
            {
                kinds[x, y] = random.Next(Kinds);
                gems[x, y] = Place(kinds[x, y], Cell(x, y + Size - write));
            }
        }
        bool moving = true;
        while (moving)
        {
            moving = false;
            for (int x = 0; x < Size; x++)
                for (int y = 0; y < Size; y++)
                {
                    Transform gem = gems[x, y].transform;
                    Vector3 target = Cell(x, y);
                    float drop = Math.Min(gem.position.y - target.y, 8.0f * Time.deltaTime);
                    if (drop > 0.0001f)
                    {
                        gem.position = new Vector3(target.x, gem.position.y - drop, 0);
                        moving = true;
                    }
                }
            yield return null;
        }
    }

    void Update()
    {
        if (Time.frameCount > 1500)
            Verdict.GiveUp("the last move");
    }

    void Finish()
    {
        Verdict.Equal("rows of three left on the settled board", 0, Matches().Count);
        Verdict.Equal("the score counts the cleared gems", cleared * 10, score);
        Verdict.Check("gems cleared", cleared >= 12, cleared + " cleared");
        Verdict.Check("cleared gems came back from the pool", made == Size * Size, made + " made for " + cleared + " cleared");
        Verdict.Equal("gems shown", Size * Size, gems.Cast<GameObject>().Count(g => g != null && g.activeSelf));
        Verdict.Check("the hint stopped blinking at the first move", blinksWhenStopped > 0 && blinks == blinksWhenStopped,
                      blinks + " blinks, " + blinksWhenStopped + " when stopped");
        Verdict.End();
    }
}
