#include <csignal>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    // The dump goes through std::cout alone; unsynchronised it is buffered.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return delvane::cli::Run(args, std::cout, std::cerr);
}
