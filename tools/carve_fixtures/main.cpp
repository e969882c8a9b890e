// make-carve-fixtures FOLDER [CASE...]: writes the carver's test databases
// (every case when none is named), each with its NAME.truth.json.
#include "carve_cases.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-carve-fixtures FOLDER [CASE...]\n");
        return 2;
    }
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = carve_fixture::CaseNames();
    try {
        std::filesystem::create_directories(argv[1]);
        for (const std::string& name : names) std::printf("%s\n", carve_fixture::WriteCase(argv[1], name).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-carve-fixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}
