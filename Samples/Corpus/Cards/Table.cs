using System;
using System.Collections.Generic;
using NorvoEngine;

// The table's steps: the log says what the player does next with the
// mouse, and the window check's pointer does it; then the table checks
// what every card and the deck heard, and where the cards lie.
public class Table : MonoBehaviour
{
    public static readonly Vector3 DropPlace = new Vector3(0, -1, 0);
    static readonly HashSet<string> said = new HashSet<string>();

    enum Step { Starting, OverDeck, OffDeck, Drag, Dropped, Click, Done }
    Step step = Step.Starting;
    float waitingSince;
    int doneAt = -1;

    // Each line once: the steps wait for it.
    public static void Say(string line)
    {
        if (said.Add(line))
            Debug.Log(line);
    }

    void Start()
    {
        Verdict.Begin("Cards");
        if (Application.isBatchmode)
        {
            Debug.Log("Batch mode: no pointer to follow");
            step = Step.Done;
            doneAt = Time.frameCount + 5;
        }
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(say);
    }

    bool Heard(string what) { return Card.heard.Contains(what); }

    void Update()
    {
        switch (step)
        {
            case Step.Starting:
                if (Time.frameCount > 5)
                    Next(Step.OverDeck, "Move the pointer over the deck");
                break;
            case Step.OverDeck:
                if (Heard("Deck enter") && Deck.overFrames > 1)
                    Next(Step.OffDeck, "Move the pointer off the deck");
                break;
            case Step.OffDeck:
                if (Heard("Deck exit"))
                {
                    Verdict.Equal("the deck heard enter, then exit", "Deck enter,Deck exit", string.Join(",", Card.heard));
                    Card.heard.Clear();
                    Next(Step.Drag, "Drag the left card to the drop place");
                }
                break;
            case Step.Drag:
                if (Heard("Left up"))
                    Dropped();
                break;
            case Step.Click:
                if (Heard("Right up"))
                    Clicked();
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

    static Card Named(string label)
    {
        foreach (Card card in FindObjectsOfType(typeof(Card)))
            if (card.label == label)
                return card;
        return null;
    }

    void Dropped()
    {
        Card left = Named("Left");
        // A card a step behind the pointer may leave it and come back under
        // it as it is dragged: only the button's messages are in a fixed order.
        List<string> button = Card.heard.FindAll(what => !what.EndsWith(" enter") && !what.EndsWith(" exit"));
        Verdict.Equal("the pointer came over the left card before it pressed it", "Left enter,Left down",
                      string.Join(",", Card.heard.GetRange(0, Math.Min(2, Card.heard.Count)).ToArray()));
        Verdict.Equal("the left card heard down, drag, a button's release and up, in order",
                      "Left down,Left drag,Left button,Left up", string.Join(",", button.ToArray()));
        Verdict.Equal("the left card lies on the drop place", DropPlace.ToString(), left.transform.position.ToString());
        Collider2D under = Physics2D.OverlapPoint(new Vector2(DropPlace.x, DropPlace.y));
        Verdict.Equal("the card found at the drop place", "Left Card", under == null ? "nothing" : under.gameObject.name);
        Verdict.Check("the picked card is drawn on top", left.Order > Named("Middle").Order, "order " + left.Order);
        Card.heard.Clear();
        Next(Step.Click, "Click the right card");
    }

    void Clicked()
    {
        Verdict.Equal("the right card heard a click", "Left exit,Right enter,Right down,Right button,Right up",
                      string.Join(",", Card.heard.ToArray()));
        Next(Step.Done, "Cards done");
        doneAt = Time.frameCount + 3;
    }

    void Finish()
    {
        if (Verdict.Ended)
            return;
        if (Application.isBatchmode)
            Verdict.Equal("no mouse message without a pointer", 0, Card.heard.Count);
        Verdict.End();
    }
}
