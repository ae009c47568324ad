using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

// The boss: its attack is a coroutine of patterns, each a coroutine of its
// own it waits for: a ring of waves, a spiral, a ring again.
public class Boss : MonoBehaviour
{
    const float kSpeed = 3.0f;
    public const int kSpiralSteps = 40;

    // What the patterns did, in order ("ring began", "ring ended", ...),
    // and the game's fixed step at each.
    internal readonly List<string> events = new List<string>();
    internal readonly List<int> steps = new List<int>();
    // The fixed steps between the last ring's waves.
    internal readonly List<int> lastRingGaps = new List<int>();
    internal int patterns;
    internal bool done;

    IEnumerator Start()
    {
        // Drawn over its own bullets.
        GetComponent<SpriteRenderer>().sortingOrder = 1;
        yield return new WaitForSeconds(0.1f);
        yield return StartCoroutine(Ring(8, 60, 1.0f / 15));
        yield return StartCoroutine(Spiral(kSpiralSteps, 12, 7.0f));
        yield return StartCoroutine(Ring(10, 60, 0.1f));
        done = true;
    }

    void Mark(string what)
    {
        events.Add(what);
        steps.Add(Barrage.game.fixedSteps);
    }

    IEnumerator Ring(int waves, int count, float gap)
    {
        patterns++;
        Mark("ring began");
        int waveAt = Barrage.game.fixedSteps;
        for (int wave = 0; wave < waves; wave++)
        {
            if (patterns == 3 && wave > 0)
                lastRingGaps.Add(Barrage.game.fixedSteps - waveAt);
            waveAt = Barrage.game.fixedSteps;
            // Each wave turned half a gap, so the next one fills the holes.
            float offset = wave * 180.0f / count;
            for (int i = 0; i < count; i++)
                Barrage.game.Fire(transform.position, offset + i * 360.0f / count, kSpeed);
            yield return new WaitForSeconds(gap);
        }
        Mark("ring ended");
    }

    IEnumerator Spiral(int fixedSteps, int arms, float turn)
    {
        patterns++;
        Mark("spiral began");
        float angle = 0;
        for (int step = 0; step < fixedSteps; step++)
        {
            for (int arm = 0; arm < arms; arm++)
                Barrage.game.Fire(transform.position, angle + arm * 360.0f / arms, kSpeed);
            angle += turn;
            yield return new WaitForFixedUpdate();
        }
        Mark("spiral ended");
    }
}
