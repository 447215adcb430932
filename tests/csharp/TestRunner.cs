// A small test runner for the Mono test: named cases, assertions that say
// what differed, and a closing "N passed, N failed" line.
using System;
using System.Collections.Generic;

namespace TovrinDriver.Tests
{
    sealed class AssertionFailed : Exception
    {
        public AssertionFailed(string message) : base(message) { }
    }

    static class Expect
    {
        public static void Equal<T>(T expected, T actual, string what)
        {
            if (!EqualityComparer<T>.Default.Equals(expected, actual))
                throw new AssertionFailed(what + ": expected <" + expected + ">, got <" + actual + ">");
        }

        public static void Near(double expected, double actual, double tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new AssertionFailed(what + ": expected " + expected + " +- " + tolerance + ", got " + actual);
        }

        public static void True(bool condition, string what)
        {
            if (!condition) throw new AssertionFailed(what);
        }

        public static void Sequence<T>(IList<T> expected, IList<T> actual, string what)
        {
            bool same = expected.Count == actual.Count;
            for (int i = 0; same && i < expected.Count; ++i)
                same = EqualityComparer<T>.Default.Equals(expected[i], actual[i]);
            if (!same)
                throw new AssertionFailed(what + ": expected [" + Show(expected) + "], got [" + Show(actual) + "]");
        }

        public static E Throws<E>(Action action, string what) where E : Exception
        {
            try
            {
                action();
            }
            catch (E expected)
            {
                return expected;
            }
            catch (Exception other)
            {
                throw new AssertionFailed(what + ": threw " + other.GetType().Name + ", not " + typeof(E).Name +
                                          ": " + other.Message);
            }
            throw new AssertionFailed(what + ": threw nothing, expected " + typeof(E).Name);
        }

        public static string Show<T>(IList<T> items)
        {
            var shown = new List<string>();
            foreach (T item in items) shown.Add(item == null ? "null" : item.ToString().Replace("\n", "\\n"));
            return string.Join(", ", shown);
        }
    }

    sealed class TestRunner
    {
        readonly List<KeyValuePair<string, Action>> cases = new List<KeyValuePair<string, Action>>();

        public void Add(string name, Action test)
        {
            cases.Add(new KeyValuePair<string, Action>(name, test));
        }

        // Runs every case; tearDown after each, whatever it did. Returns the exit code.
        public int Run(Action tearDown)
        {
            int passed = 0, failed = 0;
            foreach (var test in cases)
            {
                string failure = null;
                try
                {
                    test.Value();
                }
                catch (Exception error)
                {
                    failure = error is AssertionFailed ? error.Message : error.ToString();
                }
                try
                {
                    tearDown();
                }
                catch (Exception error)
                {
                    failure = failure ?? "tear-down: " + error;
                }
                if (failure == null)
                {
                    ++passed;
                    Console.WriteLine("[ PASS ] " + test.Key);
                }
                else
                {
                    ++failed;
                    Console.WriteLine("[ FAIL ] " + test.Key + "\n         " + failure);
                }
            }
            Console.WriteLine(passed + " passed, " + failed + " failed");
            return failed == 0 && passed > 0 ? 0 : 1;
        }
    }
}
