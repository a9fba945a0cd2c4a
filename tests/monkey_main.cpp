// monkey [EVENTS] [SEED]: the monkey for as long as asked, under the sanitisers of the build it
// comes from. Prints what it reached and the first broken invariant; exits 1 on one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/monkey.h"

int main(int argc, char** argv) {
    const long events = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const auto seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1ull;
    gt::Monkey monkey(seed);
    const long ran = monkey.run(events);
    std::printf("seed %llu: %ld events, %d levels won\nreached:",
                static_cast<unsigned long long>(seed), ran, monkey.levelsWon());
    for (const std::string& s : monkey.reached()) std::printf(" [%s]", s.c_str());
    std::printf("\n");
    if (!monkey.failure().empty()) {
        std::printf("FAILED: %s\n", monkey.failure().c_str());
        return 1;
    }
    return 0;
}
