// make-corrupt-backups OUT [--seed S] [--only VARIANT]... | --list
// Writes sample backups broken in one way each into OUT/<variant>/, for
// checking by hand or by script that the reader survives them.
#include "corrupt_backups.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns 2 for bad arguments, which keeps them apart from exit code 1 for a failed write.
int Usage() {
    std::fprintf(stderr,
                 "usage: make-corrupt-backups OUT [--seed S] [--only VARIANT]...\n"
                 "       make-corrupt-backups --list\n"
                 "  OUT     the folder to write the damaged backups into, one folder each\n"
                 "  --seed  seed of the records and of the random damage (default 1)\n"
                 "  --only  write this variant (repeatable); default every one\n"
                 "  --list  print the variants' names\n"
                 "Encrypted ones have their password in OUT/<variant>.password.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    corrupt::CorpusOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --list works only as the sole argument; combined with anything else it falls through to
        // the usage message.
        if (arg == "--list" && argc == 2) {
            for (const std::string& name : corrupt::VariantNames()) std::printf("%s\n", name.c_str());
            return 0;
        } else if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const char* text = argv[++i];
            // strtoull accepts a leading minus and wraps the value, so text starting with '-' is
            // rejected on its own. Missing digits or trailing characters also fail.
            options.seed = std::strtoull(text, &end, 10);
            if (end == text || *end != '\0' || text[0] == '-') return Usage();
        } else if (arg == "--only" && i + 1 < argc) {
            options.only.push_back(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    std::vector<corrupt::WrittenVariant> written;
    std::string error;
    // WriteCorruptBackups reports failure through its return value and `error` instead of throwing
    // here.
    if (!corrupt::WriteCorruptBackups(out, options, &written, &error)) {
        std::fprintf(stderr, "make-corrupt-backups: %s\n", error.c_str());
        return 1;
    }
    // On success, each written variant's folder is printed on its own line, for scripts to read.
    for (const corrupt::WrittenVariant& variant : written) std::printf("%s\n", variant.folder.c_str());
    return 0;
}
