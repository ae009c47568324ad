using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // A leaderboard whose scores are loaded natively and written back here.
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
#pragma warning disable 0169, 0649
        IntPtr m_InternalLeaderboard;
#pragma warning restore 0169, 0649
        internal GcScoreData[] m_Scores;
        internal GcScoreData m_LocalScore;
        internal uint m_MaxRange;
        internal string m_Title;

        ~GcLeaderboard() { Dispose(); }

        internal void SetScores(GcScoreData[] scoreDatas) { m_Scores = scoreDatas; }
        internal void SetLocalScore(GcScoreData scoreData) { m_LocalScore = scoreData; }
        internal void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        internal void SetTitle(string title) { m_Title = title; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
