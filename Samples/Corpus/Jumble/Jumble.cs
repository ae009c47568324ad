using System.Collections.Generic;
using NorvoEngine;

// A word game: each round shows a word's letters jumbled, and the player
// types a word of those letters (Input.inputString: letters, Backspace to
// take one back, Return to answer). A word of the round's list scores its
// letters; the best score is kept in the preferences for the next session.
// In a window the log asks for the typing and the window check's keyboard
// types it; in batch mode the same keys are typed by the game itself.
public class Jumble : MonoBehaviour
{
    class Round
    {
        public string letters;
        public string[] words;
        // What is typed, as the keyboard sends it ('\b' Backspace, '\r' Return),
        // and what each answer should read.
        public string keys;
        public string[] answers;
        public bool[] right;
    }

    static readonly Round[] kRounds = {
        new Round { letters = "ENOTS", words = new[] {"stone", "notes", "tones", "onset"}, keys = "stone\r",
                    answers = new[] {"stone"}, right = new[] {true} },
        new Round { letters = "TNLAP", words = new[] {"plant"}, keys = "plx\bant\r",
                    answers = new[] {"plant"}, right = new[] {true} },
        new Round { letters = "ACERT", words = new[] {"react", "trace", "crate", "cater", "caret"},
                    keys = "creat\rcrate\r", answers = new[] {"creat", "crate"}, right = new[] {false, true} },
    };

    int session;
    int round = -1;
    int answered;
    string typed = "";
    int score;
    int backspaces;
    float waitingSince;
    int doneAt = -1;
    int startAt;
    GUIStyle style;

    void Start()
    {
        Verdict.Begin("Jumble");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        startAt = Time.frameCount + 3;
    }

    void NextRound()
    {
        round++;
        answered = 0;
        typed = "";
        waitingSince = Time.realtimeSinceStartup;
        if (round == kRounds.Length)
        {
            Finish();
            return;
        }
        Debug.Log("Round " + (round + 1) + ": " + kRounds[round].letters + ": type a word of these letters and press Return");
        if (Application.isBatchmode)
            Type(kRounds[round].keys);
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Verdict.End();
            return;
        }
        if (round < 0)
        {
            if (Time.frameCount >= startAt)
                NextRound();
            return;
        }
        if (!Application.isBatchmode)
        {
            Type(Input.inputString);
            // The keyboard is a person's: a wait on it is bounded in real time.
            if (doneAt < 0 && Time.realtimeSinceStartup - waitingSince > 60.0f)
                Verdict.GiveUp("the typing of round " + (round + 1));
        }
    }

    // What the keyboard typed this frame, in order.
    void Type(string text)
    {
        foreach (char c in text)
        {
            if (round < 0 || round >= kRounds.Length)
                return;
            if (c == '\b')
            {
                if (typed.Length > 0)
                {
                    typed = typed.Substring(0, typed.Length - 1);
                    backspaces++;
                }
            }
            else if (c == '\n' || c == '\r')
                Answer();
            else if (char.IsLetter(c))
                typed += char.ToLowerInvariant(c);
        }
    }

    void Answer()
    {
        Round current = kRounds[round];
        string at = "round " + (round + 1) + " answer " + (answered + 1);
        Verdict.Equal(at + " reads as typed", current.answers[answered], typed);
        bool right = System.Array.IndexOf(current.words, typed) >= 0 && SameLetters(typed, current.letters);
        Verdict.Equal(at + (current.right[answered] ? " is a word of the letters" : " is no word of the letters"),
                      current.right[answered], right);
        Debug.Log(right ? "\"" + typed + "\": right, " + typed.Length + " points" : "\"" + typed + "\": not a word of " + current.letters);
        answered++;
        typed = "";
        if (right)
        {
            score += current.letters.Length;
            NextRound();
        }
    }

    static bool SameLetters(string word, string letters)
    {
        char[] a = word.ToUpperInvariant().ToCharArray();
        char[] b = letters.ToCharArray();
        System.Array.Sort(a);
        System.Array.Sort(b);
        return new string(a) == new string(b);
    }

    void Finish()
    {
        Verdict.Equal("every round answered right scores its letters", 15, score);
        Verdict.Equal("Backspace took one letter back", 1, backspaces);
        bool stored = PlayerPrefs.HasKey("best");
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, stored);
        else
            Verdict.Equal("the first session's score is the best", 15, PlayerPrefs.GetInt("best", -1));
        int best = stored ? Mathf.Max(PlayerPrefs.GetInt("best"), score) : score;
        Debug.Log(stored && score <= PlayerPrefs.GetInt("best") ? "The best score stands" : "A new best score: " + score);
        PlayerPrefs.SetInt("best", best);
        PlayerPrefs.Save();
        doneAt = Time.frameCount + 2;
    }

    void OnGUI()
    {
        if (style == null)
        {
            style = new GUIStyle();
            style.fontSize = 32;
            style.normal.textColor = Color.white;
        }
        if (round >= 0 && round < kRounds.Length)
        {
            GUI.Label(new Rect(40, 40, 400, 40), kRounds[round].letters, style);
            GUI.Label(new Rect(40, 100, 400, 40), typed + "_", style);
        }
        GUI.Label(new Rect(40, 160, 400, 40), "Score " + score, style);
    }
}
