using System.Linq;
using NorvoEngine;

// The judges' card: the points a step earns by its beat in the round, each
// later step worth more, made key by key as the judges changed their minds.
public static class Judges
{
    public static AnimationCurve Card()
    {
        AnimationCurve card = new AnimationCurve(new Keyframe(1, 10), new Keyframe(4, 25));
        int second = card.AddKey(2, 12);
        int third = card.AddKey(new Keyframe(3, 18));
        Verdict.Check("the judges' keys go in by their times", second == 1 && third == 2, "at " + second + " and " + third);
        Verdict.Equal("a second key at a time is refused", -1, card.AddKey(4, 30));
        int encore = card.AddKey(5, 99);
        card.RemoveKey(encore);
        int moved = card.MoveKey(second, new Keyframe(2, 14));
        card.SmoothTangents(moved, 0);
        card.preWrapMode = WrapMode.PingPong;
        card.postWrapMode = WrapMode.ClampForever;
        Verdict.Equal("the card's keys", "1:10,2:14,3:18,4:25",
                      string.Join(",", card.keys.Select(k => k.time + ":" + k.value).ToArray()));
        Verdict.Check("the card holds four keys, the second moved", card.length == 4 && card[1].value == 14, "length " + card.length);
        Verdict.Check("each beat earns its key's points", new[] { 10f, 14f, 18f, 25f }.Select((v, i) => Mathf.Abs(card.Evaluate(i + 1) - v) < 0.001f).All(b => b),
                      string.Join(",", Enumerable.Range(1, 4).Select(i => card.Evaluate(i).ToString()).ToArray()));
        Verdict.Check("the card's wrap modes read back", card.preWrapMode == WrapMode.PingPong && card.postWrapMode == WrapMode.ClampForever,
                      card.preWrapMode + ", " + card.postWrapMode);
        Verdict.Near("past the last beat the last key's points", 25, card.Evaluate(6), 0.001f);
        Verdict.Near("before the first beat the points ping-pong back", 14, card.Evaluate(0), 0.001f);
        return card;
    }
}
