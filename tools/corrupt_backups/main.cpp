// make-corrupt-backups OUT [--seed S]
// Writes sample backups broken in one way each into OUT/<variant>/, for
// checking by hand or by script that the reader survives them.
#include "corrupt_backups.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: make-corrupt-backups OUT [--seed S]\n"
                 "  OUT     the folder to write the damaged backups into, one folder each\n"
                 "  --seed  seed of the records and of the random damage (default 1)\n"
                 "Encrypted ones have their password in OUT/<variant>.password.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const char* text = argv[++i];
            seed = std::strtoull(text, &end, 10);
            if (end == text || *end != '\0' || text[0] == '-') return Usage();
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    std::vector<corrupt::WrittenVariant> written;
    std::string error;
    if (!corrupt::WriteCorruptBackups(out, seed, &written, &error)) {
        std::fprintf(stderr, "make-corrupt-backups: %s\n", error.c_str());
        return 1;
    }
    for (const corrupt::WrittenVariant& variant : written) std::printf("%s\n", variant.folder.c_str());
    return 0;
}
