using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Director
{
    // A node of a playable graph; the engine node lives from the constructor
    // until Dispose or the finaliser.
    [StructLayout(LayoutKind.Sequential)]
    public class Playable : IDisposable
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649
        internal int m_UniqueId;

        public Playable() : this(true) {}

        // Derived classes that make an engine node of their own pass false.
        internal Playable(bool makeEngineNode)
        {
            m_Ptr = IntPtr.Zero;
            m_UniqueId = GenerateUniqueId();
            if (makeEngineNode)
                InstantiateEnginePlayable();
        }

        ~Playable() { ReleaseEnginePlayable(); }

        public void Dispose()
        {
            ReleaseEnginePlayable();
            GC.SuppressFinalize(this);
        }

        // The engine calls the overrides of derived classes.
        public virtual void PrepareFrame(FrameData info) {}
        public virtual void ProcessFrame(FrameData info, object playerData) {}
        public virtual void OnSetTime(float localTime) {}
        public virtual void OnSetPlayState(PlayState newState) {}

        public static bool Connect(Playable source, Playable target) { return Connect(source, target, -1, -1); }
        public static bool Connect(Playable source, Playable target, int sourceOutputPort, int targetInputPort)
        {
            return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
        }
        public static void Disconnect(Playable target, int inputPort) { DisconnectInternal(target, inputPort); }

        public bool SetInputWeight(int inputIndex, float weight) { return SetInputWeightInternal(inputIndex, weight); }
        public float GetInputWeight(int inputIndex) { return GetInputWeightInternal(inputIndex); }
        public void GetInputs(List<Playable> inputList) { GetInputsInternal(inputList); }
        public void GetOutputs(List<Playable> outputList) { GetOutputsInternal(outputList); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern IntPtr GetUniqueIDInternal();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void ReleaseEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InstantiateEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GenerateUniqueId();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool SetInputWeightInternal(int inputIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float GetInputWeightInternal(int inputIndex);
        public extern double time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public extern PlayState state
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool ConnectInternal(Playable source, Playable target, int sourceOutputPort, int targetInputPort);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DisconnectInternal(Playable target, int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Playable GetInput(int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Playable[] GetInputs();
        public extern int inputCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
        public extern int outputCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ClearInputs();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Playable GetOutput(int outputPort);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Playable[] GetOutputs();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetInputsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetOutputsInternal(object list);
    }
}
