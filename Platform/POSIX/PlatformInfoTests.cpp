/*
 * Checks the core counting against a temporary folder tree that imitates the kernel's cpu layout,
 * so the expected number does not depend on the machine. FakeCpuFolder makes the root on
 * construction, a test adds processors to it, and the destructor removes the tree. Only the last
 * test reads the real system, and so it checks just a lower bound.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/PlatformInfo.h"
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

namespace
{
    // remove() deletes a folder only when it is empty, so the walk must hand over children first,
    // which FTW_DEPTH does.
    int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

    // A throw-away copy of the kernel's cpu folder layout.
    struct FakeCpuFolder
    {
        std::string root;

        FakeCpuFolder()
        {
            // A writable array, because mkdtemp replaces the X characters in place.
            char pattern[] = "/tmp/norvo-cpu-XXXXXX";
            root = mkdtemp(pattern) ? pattern : "";
        }
        ~FakeCpuFolder()
        {
            if (!root.empty())
                nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        }

        void AddFolder(const std::string& relative) { mkdir((root + "/" + relative).c_str(), 0755); }
        void AddFile(const std::string& relative, const char* text)
        {
            FILE* file = fopen((root + "/" + relative).c_str(), "w");
            if (!file)
                return;
            fputs(text, file);
            fclose(file);
        }
        void AddCpu(const char* name, const char* core, const char* package)
        {
            // Parents come first, as mkdir creates one level only.
            AddFolder(name);
            AddFolder(std::string(name) + "/topology");
            // A null text leaves that file out, so ReadNumber fails to open it.
            if (core)
                AddFile(std::string(name) + "/topology/core_id", core);
            if (package)
                AddFile(std::string(name) + "/topology/physical_package_id", package);
        }
    };
}

SUITE(PlatformInfo)
{
    TEST(CountPhysicalCores_CountsDistinctCoreAndPackagePairs)
    {
        FakeCpuFolder cpus;
        CHECK(!cpus.root.empty());
        cpus.AddCpu("cpu0", "0\n", "0\n");
        cpus.AddCpu("cpu1", "0\n", "0\n");    // hyper-thread sibling of cpu0
        cpus.AddCpu("cpu2", "1\n", "0\n");
        cpus.AddCpu("cpu3", "0\n", "1\n");    // same core id on the second package
        cpus.AddCpu("cpu12", "1\n", "1\n");
        cpus.AddCpu("cpu4", nullptr, nullptr); // offline: no topology files
        cpus.AddCpu("cpu5", "2\n", nullptr);   // half a topology
        cpus.AddCpu("cpu6", "junk", "0\n");    // unreadable core id
        cpus.AddCpu("cpufreq", "9\n", "9\n");  // not a processor folder
        cpus.AddCpu("cpu", "8\n", "8\n");
        cpus.AddFile("possible", "0-12\n");
        // The pairs left are (0, 0) from cpu0 and cpu1, (1, 0) from cpu2, (0, 1) from cpu3 and (1,
        // 1) from cpu12; the other entries drop out by their name or by a failed read.
        CHECK_EQUAL(4, systeminfo::CountPhysicalCores(cpus.root.c_str()));
    }

    TEST(CountPhysicalCores_WithoutTopology_IsZero)
    {
        FakeCpuFolder cpus;
        // An empty folder ends with an empty set, while a missing one and a null path return
        // before the walk starts.
        CHECK_EQUAL(0, systeminfo::CountPhysicalCores(cpus.root.c_str()));
        CHECK_EQUAL(0, systeminfo::CountPhysicalCores((cpus.root + "/missing").c_str()));
        CHECK_EQUAL(0, systeminfo::CountPhysicalCores(nullptr));
    }

    TEST(GetPhysicalProcessorCount_IsAtLeastOne)
    {
        CHECK(systeminfo::GetPhysicalProcessorCount() >= 1);
    }
}
