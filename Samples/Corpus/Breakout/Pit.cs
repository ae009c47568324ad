using NorvoEngine;

public class Pit : MonoBehaviour
{
    public GameController game;

    void OnTriggerEnter2D(Collider2D other)
    {
        if (other.GetComponent<Ball>() != null)
            game.BallLost();
    }
}
