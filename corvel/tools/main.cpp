/*
 * Passes the arguments after the program name, plus cout and cerr, to vdb::Run.
 */
#include <iostream>

#include "vdb.h"

int main(int argc, char** argv) {
    return vdb::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
