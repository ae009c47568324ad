using System;

namespace NorvoEngine.SocialPlatforms.Impl
{
    public class LocalUser : UserProfile, ILocalUser
    {
        IUserProfile[] m_Friends = new UserProfile[0];
        bool m_Authenticated;
        bool m_Underage;

        public void Authenticate(Action<bool> callback) { ActivePlatform.Instance.Authenticate(this, callback); }
        public void LoadFriends(Action<bool> callback) { ActivePlatform.Instance.LoadFriends(this, callback); }

        public void SetFriends(IUserProfile[] friends) { m_Friends = friends; }
        public void SetAuthenticated(bool value) { m_Authenticated = value; }
        public void SetUnderage(bool value) { m_Underage = value; }

        public IUserProfile[] friends { get { return m_Friends; } }
        public bool authenticated { get { return m_Authenticated; } }
        public bool underage { get { return m_Underage; } }
    }
}
