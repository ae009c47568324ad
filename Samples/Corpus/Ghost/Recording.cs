using System;
using System.Collections.Generic;
using NorvoEngine;

// What the pilot did in one frame: the input a frame reads, and nothing the
// game computes from it.
[Serializable]
public class InputFrame
{
    public float horizontal;
    public float vertical;
    public bool fire;
    public bool brake;
    public Vector3 mouse;
}

// A run as the replay file keeps it: the seed and the frame it started at,
// every frame's input and where the ship stood after it (the ghost's path),
// and how the run ended.
[Serializable]
public class Recording
{
    public int seed;
    public int startFrame;
    public float frameStep;
    public List<InputFrame> frames = new List<InputFrame>();
    public List<Vector3> path = new List<Vector3>();
    public Vector3 endPosition;
    public float endHeading;
    public int score;
    public List<Vector3> hits = new List<Vector3>();
}
