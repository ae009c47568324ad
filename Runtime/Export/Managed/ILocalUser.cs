using System;

namespace NorvoEngine.SocialPlatforms
{
    // The player signed in on this machine, and that player's friends.
    public interface ILocalUser : IUserProfile
    {
        void Authenticate(Action<bool> callback);
        void LoadFriends(Action<bool> callback);
        IUserProfile[] friends { get; }
        bool authenticated { get; }
        bool underage { get; }
    }
}
