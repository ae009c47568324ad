// Provisional test host: lists or runs the registered suites.
#include <UnitTest++/UnitTest++.h>
#include <UnitTest++/TestReporterStdout.h>
#include "Runtime/Utilities/Argv.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, const char** argv)
{
    SetupArgv(argc, argv);
    const UnitTest::TestList& list = UnitTest::Test::GetTestList();
    if (HasARGV("listNativeTests"))
    {
        int count = 0;
        const char* last = "";
        for (const UnitTest::Test* t = list.GetHead(); t; t = t->m_nextTest)
        {
            if (strcmp(last, t->m_details.filename) != 0)
                printf("%s:\n", last = t->m_details.filename);
            printf("\t[%s] %s\n", t->m_details.suiteName, t->m_details.testName);
            ++count;
        }
        printf("%i test%s\n", count, count == 1 ? "" : "s");
        return 0;
    }
    std::vector<std::string> words = GetValuesForARGV("runNativeTests");
    UnitTest::TestReporterStdout reporter;
    UnitTest::TestRunner runner(reporter);
    return runner.RunTestsIf(list, nullptr, [&](const UnitTest::Test* t) {
        if (words.empty()) return true;
        for (auto& w : words)
            if (strstr(t->m_details.suiteName, w.c_str()) || strstr(t->m_details.testName, w.c_str()))
                return true;
        return false;
    }, 0) != 0 ? 1 : 0;
}
