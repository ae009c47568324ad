using System;
using System.Net.WebSockets;
using System.Threading;
using System.Threading.Tasks;
using NorvoEngine;

// A spectator's view of the match as a web page would open it: a web socket
// to the host's web socket host, its frames a channel byte and a message of
// the match (the moves so far on joining, each new one, the result). It
// cheers once the result comes; the host then closes the socket.
public class Spectator
{
    public readonly Board board = new Board();
    public int movesSeen;
    public bool movesInOrder = true;
    public char winner = ' ';
    public bool closed;
    public string failure = "";

    readonly ClientWebSocket socket = new ClientWebSocket();
    readonly byte[] frame = new byte[1024];
    Task pending;
    Task<WebSocketReceiveResult> receiving;
    bool connected;
    bool cheered;
    bool closing;

    public const string Cheer = "Well played, both!";

    public Spectator(int port)
    {
        pending = socket.ConnectAsync(new Uri("ws://127.0.0.1:" + port + "/"), CancellationToken.None);
    }

    // Called every frame: what the socket finished since, never waiting.
    public void Poll()
    {
        if (closed || failure != "")
            return;
        if (pending != null)
        {
            if (!pending.IsCompleted)
                return;
            Task done = pending;
            pending = null;
            if (done.IsFaulted)
            {
                failure = done.Exception.GetBaseException().Message;
                return;
            }
            if (!connected)
            {
                connected = true;
                Debug.Log("The spectator is watching");
            }
            else if (closing)
            {
                closed = true;
                return;
            }
        }
        if (receiving == null)
            receiving = socket.ReceiveAsync(new ArraySegment<byte>(frame), CancellationToken.None);
        if (!receiving.IsCompleted)
            return;
        Task<WebSocketReceiveResult> got = receiving;
        receiving = null;
        if (got.IsFaulted)
        {
            failure = got.Exception.GetBaseException().Message;
            return;
        }
        if (got.Result.MessageType == WebSocketMessageType.Close)
        {
            if (!cheered)
            {
                failure = "the host closed the spectator's socket before the result";
                return;
            }
            // The host's close, answered.
            closing = true;
            pending = socket.CloseOutputAsync(WebSocketCloseStatus.NormalClosure, "match over", CancellationToken.None);
            return;
        }
        Read(got.Result.Count);
    }

    // A frame: the channel byte, the message's kind, its payload.
    void Read(int count)
    {
        if (count < 2)
        {
            failure = "a frame of " + count + " bytes";
            return;
        }
        Match.Message kind = (Match.Message)frame[1];
        if (kind == Match.Message.Move && count >= 4)
        {
            int number = frame[2];
            if (number != board.Moves + 1 || !board.Play(frame[3]))
                movesInOrder = false;
            movesSeen++;
            return;
        }
        if (kind == Match.Message.Result && count >= 3)
        {
            winner = (char)frame[2];
            Debug.Log("The spectator saw " + winner + " win");
            byte[] text = System.Text.Encoding.UTF8.GetBytes(Cheer);
            byte[] message = new byte[text.Length + 1];
            Buffer.BlockCopy(text, 0, message, 1, text.Length);
            cheered = true;
            pending = socket.SendAsync(new ArraySegment<byte>(message), WebSocketMessageType.Binary, true, CancellationToken.None);
            return;
        }
        failure = "a frame of kind " + (int)kind + ", " + count + " bytes";
    }

}
