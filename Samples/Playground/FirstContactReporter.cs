using NorvoEngine;

// Logs its object's first contact, once, with what it touched.
public class FirstContactReporter : MonoBehaviour
{
    bool m_Reported;

    void OnCollisionEnter(Collision collision)
    {
        if (m_Reported)
            return;
        m_Reported = true;
        Debug.Log(gameObject.name + " first contact with " + collision.gameObject.name);
    }
}
