using System.Globalization;
using NorvoEngine;

// Logs the 2-D disc's first contact and the height it bounces back up to:
// the top of its first rise after that contact.
public class BounceReporter : MonoBehaviour
{
    Rigidbody2D m_Body;
    bool m_Touched;
    bool m_Rising;
    bool m_Reported;

    void Awake()
    {
        m_Body = GetComponent<Rigidbody2D>();
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (m_Touched)
            return;
        m_Touched = true;
        Debug.Log(gameObject.name + " first contact with " + collision.gameObject.name);
    }

    void FixedUpdate()
    {
        if (!m_Touched || m_Reported)
            return;
        float rise = m_Body.velocity.y;
        if (rise > 0.0f)
            m_Rising = true;
        else if (m_Rising)
        {
            m_Reported = true;
            Debug.Log(gameObject.name + " bounced back up to height " +
                      transform.position.y.ToString("F2", CultureInfo.InvariantCulture));
        }
    }
}
