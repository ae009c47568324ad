using System;
using System.Collections.Generic;

// Bowling's score by the rules: a strike scores 10 and the next two balls,
// a spare 10 and the next ball, an open frame its pins. The last frame
// gives a strike two bonus balls and a spare one.
public static class Bowling
{
    // Each frame's running total, or -1 where its bonus balls are not yet
    // thrown. Rolls that cannot happen (a frame over 10 pins, a ball after
    // the game ended) are refused, naming the roll.
    public static int[] Totals(int[] rolls, int frames)
    {
        int[] totals = new int[frames];
        for (int frame = 0; frame < frames; frame++)
            totals[frame] = -1;
        int ball = 0;
        int sum = 0;
        for (int frame = 0; frame < frames; frame++)
        {
            if (ball >= rolls.Length)
                return totals;
            Check(rolls, ball, 10);
            bool last = frame == frames - 1;
            int score;
            int used;
            if (rolls[ball] == 10)
            {
                used = 1;
                if (!Has(rolls, ball, 3))
                    score = -1;
                else
                {
                    // After a strike the two bonus balls share one rack
                    // unless the first of them is a strike too.
                    Check(rolls, ball + 1, 10);
                    Check(rolls, ball + 2, rolls[ball + 1] == 10 ? 10 : 10 - rolls[ball + 1]);
                    score = 10 + rolls[ball + 1] + rolls[ball + 2];
                }
                if (last)
                    used = 3;
            }
            else if (!Has(rolls, ball, 2))
            {
                return totals;
            }
            else
            {
                Check(rolls, ball + 1, 10 - rolls[ball]);
                used = 2;
                if (rolls[ball] + rolls[ball + 1] == 10)
                {
                    score = Has(rolls, ball, 3) ? 10 + rolls[ball + 2] : -1;
                    if (last)
                    {
                        used = 3;
                        if (score >= 0)
                            Check(rolls, ball + 2, 10);
                    }
                }
                else
                    score = rolls[ball] + rolls[ball + 1];
            }
            if (score < 0)
                return totals;
            sum += score;
            totals[frame] = sum;
            ball += used;
        }
        if (ball < rolls.Length)
            throw new ArgumentException("roll " + (ball + 1) + " (" + rolls[ball] + ") comes after the last frame");
        return totals;
    }

    // Whether the game is over after these rolls.
    public static bool Over(int[] rolls, int frames)
    {
        int[] totals = Totals(rolls, frames);
        return totals[frames - 1] >= 0;
    }

    static bool Has(int[] rolls, int ball, int count)
    {
        return ball + count <= rolls.Length;
    }

    static void Check(int[] rolls, int ball, int standing)
    {
        if (ball < rolls.Length && (rolls[ball] < 0 || rolls[ball] > standing))
            throw new ArgumentException("roll " + (ball + 1) + " knocks " + rolls[ball] + " pins of " + standing + " standing");
    }

    // Each frame's marks as a scoresheet writes them: "X" a strike, "/" a
    // spare, "-" a ball that knocked none.
    public static string[] Marks(int[] rolls, int frames)
    {
        List<string> marks = new List<string>();
        int ball = 0;
        for (int frame = 0; frame < frames; frame++)
        {
            bool last = frame == frames - 1;
            string mark = "";
            // A fresh rack's first ball, or the rack's second.
            bool fresh = true;
            int first = 0;
            for (int count = 0; count < (last ? 3 : 2) && ball < rolls.Length; count++)
            {
                int pins = rolls[ball++];
                if (fresh && pins == 10)
                    mark += "X";
                else if (fresh)
                {
                    mark += Digit(pins);
                    first = pins;
                    fresh = false;
                    continue;
                }
                else
                {
                    mark += first + pins == 10 ? "/" : Digit(pins);
                    fresh = true;
                    if (first + pins < 10)
                        break;
                }
                if (!last)
                    break;
            }
            marks.Add(mark);
        }
        return marks.ToArray();
    }

    static string Digit(int pins)
    {
        return pins == 0 ? "-" : pins.ToString();
    }
}
