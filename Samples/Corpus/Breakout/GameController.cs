using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// Keeps the score and the lives, shows a pooled spark where a brick broke,
// tires the paddle once so a ball is lost, and ends the game.
public class GameController : MonoBehaviour
{
    public Ball ball;
    public Paddle paddle;
    public GameObject sparkTemplate;
    public int lives = 3;
    int score;
    int broken;
    int bricksAtStart;
    int sparksMade;
    readonly List<GameObject> sparks = new List<GameObject>();

    void Start()
    {
        Verdict.Begin("Breakout");
        Brick.Broken += OnBrickBroken;
        bricksAtStart = Bricks().Count();
        string scripts = System.IO.Path.GetDirectoryName(typeof(GameController).Assembly.Location);
        string linq = System.IO.Path.GetDirectoryName(typeof(Enumerable).Assembly.Location);
        Verdict.Equal("LINQ's class library comes with the game", scripts, linq);
        Verdict.Equal("bricks at the start", 15, bricksAtStart);
        ball.Launch(0.0f, -3.4f);
    }

    static IEnumerable<Brick> Bricks()
    {
        return FindObjectsOfType(typeof(Brick)).Cast<Brick>();
    }

    void OnBrickBroken(Brick brick)
    {
        score += brick.value;
        broken++;
        Debug.Log("Brick broken at (" + brick.transform.position.x.ToString("0.0") + ", " + brick.transform.position.y.ToString("0.0") +
                  "), score " + score);
        ShowSpark(brick.transform.position);
        if (broken == 4)
        {
            paddle.tired = true;
            Debug.Log("The paddle tires");
        }
    }

    void ShowSpark(Vector3 at)
    {
        GameObject spark = sparks.FirstOrDefault(s => !s.activeSelf);
        if (spark == null)
        {
            spark = (GameObject)Instantiate(sparkTemplate);
            sparks.Add(spark);
            sparksMade++;
        }
        spark.transform.position = at;
        spark.SetActive(true);
    }

    // The pit below the paddle.
    public void BallLost()
    {
        lives--;
        Debug.Log("Ball lost, " + lives + " lives left");
        paddle.tired = false;
        StartCoroutine(Relaunch());
    }

    IEnumerator Relaunch()
    {
        yield return new WaitForSeconds(0.5f);
        ball.Launch(paddle.transform.position.x, -3.4f);
    }

    void Update()
    {
        if (Time.frameCount == 90)
            Verdict.Screenshot();
        if (Time.frameCount < 360 || Verdict.Ended)
            return;
        int left = Bricks().Count();
        Debug.Log("Time up: " + broken + " bricks broken, " + left + " left, score " + score + ", " + lives + " lives");
        Verdict.Check("some bricks broken", broken >= 5, broken + " broken");
        Verdict.Equal("bricks left and broken add up", bricksAtStart, left + broken);
        Verdict.Equal("the score counts the bricks broken", broken * 10, score);
        Verdict.Equal("one ball lost when the paddle tired", 2, lives);
        Verdict.Check("the ball bounced", Ball.Bounces > broken, Ball.Bounces + " bounces");
        Verdict.Near("the ball's slowest speed", 8.0f, Ball.SlowestSpeed, 0.05f);
        Verdict.Near("the ball's fastest speed", 8.0f, Ball.FastestSpeed, 0.05f);
        Verdict.Check("the ball stayed in the field", !Ball.LeftTheField, "it left");
        Verdict.Check("sparks came from the pool", sparksMade <= 3 && Spark.Shown == broken, sparksMade + " made, " + Spark.Shown + " shown");
        Verdict.Check("a flashing brick keeps its sprite's texture", Brick.FlashesWithoutTheirTexture == 0 && Brick.FlashesWithTheirTexture > 15,
                      Brick.FlashesWithoutTheirTexture + " flashes without it");
        Brick.Broken -= OnBrickBroken;
        Verdict.End();
    }
}
