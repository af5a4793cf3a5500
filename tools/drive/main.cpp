// marvolt-drive [options] [SCRIPT]: plays the linked application from a script (standard input without one).
#include <iostream>
#include <string>
#include <vector>

#include "Driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return drive::runMain(args, std::cin, std::cout, std::cerr);
}
