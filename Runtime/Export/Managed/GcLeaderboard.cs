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
        // The script's leaderboard the results fill.
        readonly Impl.Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Impl.Leaderboard board) { m_GenericLeaderboard = board; }

        ~GcLeaderboard() { Dispose(); }

        internal bool Contains(Impl.Leaderboard board) { return m_GenericLeaderboard == board; }

        // The engine calls these by name as the results arrive.
        internal void SetScores(GcScoreData[] scoreDatas)
        {
            m_Scores = scoreDatas;
            if (m_GenericLeaderboard == null)
                return;
            GcScoreData[] records = scoreDatas ?? new GcScoreData[0];
            IScore[] scores = new IScore[records.Length];
            for (int i = 0; i < records.Length; i++)
                scores[i] = GameCenterPlatform.ToScore(records[i]);
            m_GenericLeaderboard.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData scoreData)
        {
            m_LocalScore = scoreData;
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(GameCenterPlatform.ToScore(scoreData));
        }

        internal void SetMaxRange(uint maxRange)
        {
            m_MaxRange = maxRange;
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            m_Title = title;
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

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
