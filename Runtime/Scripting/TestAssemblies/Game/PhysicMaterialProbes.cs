using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the physic material calls; each returns what it saw, an
// exception as "Type: message".
public static class PhysicMaterialProbe
{
    // Thousandths, without the culture-dependent float formatting.
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    public static string Create(string name)
    {
        PhysicMaterial material = name != null ? new PhysicMaterial(name) : new PhysicMaterial();
        material.frictionCombine = PhysicMaterialCombine.Multiply;
        material.bounceCombine = (PhysicMaterialCombine)7;
        material.dynamicFriction2 = 5;
        return material.name + "|" + F(material.dynamicFriction) + "|" + F(material.staticFriction) + "|" + F(material.bounciness) + "|" +
               (int)material.frictionCombine + "|" + (int)material.bounceCombine + "|" + F(material.dynamicFriction2);
    }

    public static string Read(PhysicMaterial material)
    {
        return Try(() => F(material.dynamicFriction) + " " + (int)material.frictionCombine);
    }

    public static string OnWorker(PhysicMaterial material)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => F(material.dynamicFriction)));
        worker.Start();
        worker.Join();
        return seen;
    }
}
