using System;
using System.Collections.Generic;
using NorvoEngine;

// A shop of two buttons: Buy adds coins, Sell takes some. The player moves
// the pointer to a button (it lights up under the pointer) and clicks it;
// the log says what to do next, and the window check's pointer does it.
public class ShopGUI : MonoBehaviour
{
    public int coins = 10;
    public static event Action<int> CoinsChanged;

    enum Step { Starting, MoveToBuy, ClickBuy, MoveToSell, ClickSell, DragReceipt, BackToSell, Done }
    Step step = Step.Starting;
    readonly Rect buy = new Rect(40, 40, 200, 60);
    readonly Rect sell = new Rect(40, 140, 200, 60);
    GUIStyle style;
    // The receipt, a window dragged by its title, over a note window it is
    // brought in front of.
    const int ReceiptID = 1, NoteID = 2;
    public static readonly Rect ReceiptStart = new Rect(400, 250, 200, 120);
    Rect receipt = ReceiptStart;
    Rect note = new Rect(520, 290, 110, 100);
    GUIStyle receiptStyle, noteStyle;
    int receiptCalls, noteCalls;
    bool broughtToFront;
    readonly List<Vector2> presses = new List<Vector2>();
    float waitingSince;
    int doneAt;

    void Start()
    {
        Verdict.Begin("Shop");
        Tell(0);
        if (Application.isBatchmode)
        {
            Debug.Log("Batch mode: no pointer to follow");
            step = Step.Done;
            doneAt = Time.frameCount + 5;
        }
    }

    static Texture2D Plain(Color colour)
    {
        Texture2D texture = new Texture2D(4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                texture.SetPixel(x, y, colour);
        texture.Apply();
        return texture;
    }

    void Tell(int change)
    {
        coins += change;
        if (CoinsChanged != null)
            CoinsChanged(coins);
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
    }

    // Where the pointer is in GUI coordinates, from the top left.
    Vector2 Pointer()
    {
        Vector3 mouse = Input.mousePosition;
        return new Vector2(mouse.x, Screen.height - mouse.y);
    }

    void Update()
    {
        Vector2 at = Pointer();
        switch (step)
        {
            case Step.Starting:
                if (Time.frameCount > 5)
                    Next(Step.MoveToBuy, "Move the pointer over Buy");
                break;
            case Step.MoveToBuy:
                if (Inside(buy, at))
                {
                    Verdict.Equal("the pointer's place follows it over Buy", "(140, 70)", Place(at));
                    Next(Step.ClickBuy, "Click Buy");
                }
                break;
            case Step.MoveToSell:
                // A quick hand: the pointer moves and clicks at once.
                Next(Step.ClickSell, "Move the pointer to Sell and click it");
                break;
            case Step.DragReceipt:
                // The windows take the pointer's events before the rest of
                // the GUI: the drag's end is the button let go.
                if (receipt.position != ReceiptStart.position && !Input.GetMouseButton(0))
                {
                    Verdict.Equal("the receipt went where its title was dragged", "(350, 340)", Place(receipt.position));
                    Verdict.Equal("and the note stayed", "(520, 290)", Place(note.position));
                    Next(Step.BackToSell, "Move the pointer back over Sell");
                }
                break;
            case Step.BackToSell:
                if (Inside(sell, at))
                {
                    Next(Step.Done, "Shopping done");
                    doneAt = Time.frameCount + 3;
                }
                break;
            case Step.Done:
                if (Time.frameCount == doneAt)
                    Verdict.Screenshot();
                if (Time.frameCount >= doneAt + 2)
                    Finish();
                break;
        }
        // The pointer is a person's: a wait on it is bounded in real time.
        if (step != Step.Done && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }

    static bool Inside(Rect rect, Vector2 at)
    {
        return at.x >= rect.x && at.x < rect.x + rect.width && at.y >= rect.y && at.y < rect.y + rect.height;
    }

    static string Place(Vector2 at)
    {
        return "(" + Math.Round(at.x) + ", " + Math.Round(at.y) + ")";
    }

    void OnGUI()
    {
        if (style == null)
        {
            style = new GUIStyle();
            style.normal.background = Plain(new Color(0.25f, 0.35f, 0.6f, 1));
            style.hover.background = Plain(new Color(0.95f, 0.75f, 0.2f, 1));
            style.active.background = Plain(new Color(0.9f, 0.4f, 0.2f, 1));
            receiptStyle = new GUIStyle();
            receiptStyle.normal.background = Plain(new Color(0.95f, 0.95f, 0.85f, 1));
            receiptStyle.onNormal.background = receiptStyle.normal.background;
            noteStyle = new GUIStyle();
            noteStyle.normal.background = Plain(new Color(0.3f, 0.7f, 0.35f, 1));
            noteStyle.onNormal.background = noteStyle.normal.background;
        }
        Event current = Event.current;
        if (current.type == EventType.MouseDown)
            presses.Add(current.mousePosition);
        if (GUI.Button(buy, new GUIContent("Buy"), style) && step == Step.ClickBuy)
        {
            Verdict.Equal("the click on Buy lands where the pointer is", "(140, 70)", Place(presses[presses.Count - 1]));
            Tell(5);
            Debug.Log("Bought: " + coins + " coins");
            step = Step.MoveToSell;
        }
        if (GUI.Button(sell, new GUIContent("Sell"), style) && step == Step.ClickSell)
        {
            Verdict.Equal("the click on Sell lands where the pointer is", "(140, 170)", Place(presses[presses.Count - 1]));
            Tell(-3);
            Debug.Log("Sold: " + coins + " coins");
            Next(Step.DragReceipt, "Drag the receipt by its title");
        }
        DrawWindows(current);
        if (step == Step.Done && doneAt == Time.frameCount + 2 && current.type == EventType.Repaint)
        {
            Vector2 at = Pointer();
            Verdict.Equal("the pointer's place follows it to Sell", "(140, 170)", Place(at));
        }
    }

    void DrawWindows(Event current)
    {
        note = GUI.Window(NoteID, note, DoNote, "Note", noteStyle);
        receipt = GUI.Window(ReceiptID, receipt, DoReceipt, "Receipt", receiptStyle);
        if (!broughtToFront && current.type == EventType.Repaint)
        {
            // The receipt goes in front of the note it overlaps.
            GUI.BringWindowToFront(ReceiptID);
            GUI.FocusWindow(ReceiptID);
            broughtToFront = true;
        }
    }

    void DoReceipt(int id)
    {
        receiptCalls++;
        GUI.Label(new Rect(10, 30, 180, 20), coins + " coins");
        // Dragged by its title bar only.
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
    }

    void DoNote(int id)
    {
        noteCalls++;
        GUI.DragWindow();
    }

    void Finish()
    {
        if (Verdict.Ended)
            return;
        Verdict.Equal("coins after shopping", Application.isBatchmode ? 10 : 12, coins);
        Verdict.Equal("presses the buttons saw", Application.isBatchmode ? 0 : 2, presses.Count);
        Verdict.Equal("the coin bar's width", coins * 10.0f, CoinBar.Width);
        // Without a window the player sends the GUI no events.
        if (!Application.isBatchmode)
            Verdict.Check("each window's function ran with the GUI", receiptCalls > 0 && noteCalls > 0,
                          receiptCalls + " and " + noteCalls);
        Verdict.End();
    }
}
