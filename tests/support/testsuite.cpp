#include "testsuite.h"

#include "platform/processend.h"

#include <cstdio>
#include <map>
#include <string>

namespace TestSuite {
namespace {

std::map<std::string, Runner> &runners()
{
    static std::map<std::string, Runner> registered;
    return registered;
}

int listClasses(const char *program)
{
    std::fprintf(stderr, "usage: %s TestClass [QTest options...]\nclasses:\n", program);
    for (const auto &[name, run] : runners())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

} // namespace

bool add(const char *className, Runner run)
{
    return runners().emplace(className, run).second;
}

int main(int argc, char *argv[])
{
    if (argc < 2 || argv[1][0] == '-')
        return listClasses(argv[0]);
    const auto found = runners().find(argv[1]);
    if (found == runners().end()) {
        std::fprintf(stderr, "%s: no test class %s\n", argv[0], argv[1]);
        return listClasses(argv[0]);
    }
    // The class sees the program name and its own options only.
    argv[1] = argv[0];
    const int status = found->second(argc - 1, argv + 1);
    // Ends as the program does, once the class and its application object
    // are gone (see platform/processend.h).
    ProcessEnd::exitNow(status);
}

} // namespace TestSuite

int main(int argc, char *argv[])
{
    return TestSuite::main(argc, argv);
}
