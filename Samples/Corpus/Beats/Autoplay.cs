using System.Collections.Generic;
using NorvoEngine;

// A recorded performance played back where no one holds the keys (batch
// runs): each press of a lane at its time on the audio clock, handed to the
// judge once the clock has passed it, as a replay hands over what a player
// pressed.
public class Autoplay : MonoBehaviour
{
    class Press
    {
        public double beat;
        public int lane;
        public double offset;
    }

    readonly List<Press> presses = new List<Press>();
    int next;

    // Presses are recorded in the order they were made.
    public void Record(double beat, int lane, double offset)
    {
        presses.Add(new Press { beat = beat, lane = lane, offset = offset });
    }

    void Update()
    {
        Conductor conductor = Conductor.Instance;
        if (conductor == null || !conductor.Started)
            return;
        Judge judge = GetComponent<Judge>();
        double dsp = AudioSettings.dspTime;
        while (next < presses.Count)
        {
            Press press = presses[next];
            double at = conductor.TimeOfBeat(press.beat) + press.offset;
            if (at > dsp)
                break;
            judge.Press(press.lane, at);
            next++;
        }
    }
}
