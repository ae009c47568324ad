using System;
using System.Collections.Generic;
using System.Text;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;

// A building kind as its bundle describes it.
[Serializable]
public class Kind
{
    public string name;
    public int wood;
    public int food;
    public int homes;
    public int sawn;
    public string needs;

    [NonSerialized] public Texture2D paint;
    [NonSerialized] public Material look;
}

// A kind the content server offers, as its catalogue lists it.
public class Offer
{
    public string name;
    public string file;
    public Hash128 hash;
    public int size;
}

// Reads the catalogue line by line as its bytes come in.
public class CatalogueReader : DownloadHandlerScript
{
    public readonly List<Offer> offers = new List<Offer>();
    public int toldLength = -1;
    public int received;
    public int completions;
    public int chunks;
    public int largestChunk;
    public readonly List<string> unreadable = new List<string>();
    readonly StringBuilder pending = new StringBuilder();

    // A small buffer: the catalogue comes in several chunks, its lines
    // split across them.
    public const int BufferSize = 64;

    public CatalogueReader() : base(new byte[BufferSize]) {}

    protected override void ReceiveContentLength(int contentLength)
    {
        toldLength = contentLength;
    }

    protected override bool ReceiveData(byte[] data, int dataLength)
    {
        if (data == null || dataLength <= 0)
            return false;
        received += dataLength;
        chunks++;
        largestChunk = Math.Max(largestChunk, dataLength);
        pending.Append(Encoding.UTF8.GetString(data, 0, dataLength));
        string text = pending.ToString();
        int end;
        while ((end = text.IndexOf('\n')) >= 0)
        {
            Read(text.Substring(0, end));
            text = text.Substring(end + 1);
        }
        pending.Length = 0;
        pending.Append(text);
        return true;
    }

    protected override void CompleteContent()
    {
        completions++;
        if (pending.Length > 0)
            Read(pending.ToString());
        pending.Length = 0;
    }

    void Read(string line)
    {
        string[] fields = line.Split('\t');
        int size;
        if (fields.Length != 4 || !int.TryParse(fields[3], out size) || size <= 0)
        {
            unreadable.Add(line);
            return;
        }
        Offer offer = new Offer();
        offer.name = fields[0];
        offer.file = fields[1];
        offer.hash = Hash128.Parse(fields[2]);
        offer.size = size;
        offers.Add(offer);
    }
}
