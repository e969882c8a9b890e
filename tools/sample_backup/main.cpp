// make-sample-backup OUT [--ios N] [--scale small|large|N] [--seed S] [--password P [--fast-kdf]]
//                        [--phone NUMBER] [--camera-roll N]
// Writes a sample backup folder for trying the program and measuring it.
#include "sample_backup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints the option list to stderr and returns 2, which main returns as its exit code whenever an
// argument is unknown, malformed or missing its value.
int Usage() {
    std::fprintf(stderr,
                 "usage: make-sample-backup OUT [--ios N] [--scale small|large|N] [--seed S]\n"
                 "                          [--password P [--fast-kdf]] [--encrypted] [--phone NUMBER]\n"
                 "                          [--camera-roll N]\n"
                 "  OUT         the backup folder to write\n"
                 "  --ios       iOS version 5 to 18 (default 17); 10 and later use Manifest.db\n"
                 "  --scale     small (default), large, or a number of messages\n"
                 "  --seed      seed of the generated records (default 1)\n"
                 "  --password  encrypt the backup under this password, as iTunes does\n"
                 "  --fast-kdf  tiny key-derivation counts (for tests) instead of the real ones\n"
                 "  --encrypted only mark the backup encrypted, leaving it readable\n"
                 "  --phone     the phone number Info.plist gives (default none)\n"
                 "  --camera-roll  this many more camera-roll photos of 1024 x 768 (default 0)\n");
    return 2;
}

// Accepts only whole decimal text: end must have moved past at least one digit and must stop on
// the terminator, so "" and "12x" both fail.
bool ParseNumber(const char* text, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    sample::SampleOptions options;
    std::string out;
    // An option that takes a value first checks that a next argument exists and is valid, and only
    // then consumes it with ++i. A bad value such as "--ios x" matches no branch, so it falls
    // through to Usage.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        long long number = 0;
        // The number is not range-checked here; WriteSampleBackup rejects versions outside 5 to
        // 18.
        if (arg == "--ios" && has_value && ParseNumber(argv[i + 1], &number)) {
            options.ios = static_cast<int>(number);
            ++i;
        } else if (arg == "--scale" && has_value && sample::ParseScale(argv[i + 1], &options.bulk_messages)) {
            ++i;
        } else if (arg == "--seed" && has_value && ParseNumber(argv[i + 1], &number) && number >= 0) {
            options.seed = static_cast<std::uint64_t>(number);
            ++i;
        } else if (arg == "--encrypted") {
            options.encrypted = true;
        } else if (arg == "--password" && has_value && argv[i + 1][0] != '\0') {
            options.password = argv[++i];
        } else if (arg == "--phone" && has_value && argv[i + 1][0] != '\0') {
            options.phone_number = argv[++i];
        } else if (arg == "--camera-roll" && has_value && ParseNumber(argv[i + 1], &number) && number >= 0) {
            options.camera_roll_photos = number;
            ++i;
        } else if (arg == "--fast-kdf") {
            options.fast_kdf = true;
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    sample::SampleSummary summary;
    std::string error;
    // On failure the writer's message is printed and the exit code is 1, unlike the 2 used for bad
    // arguments.
    if (!sample::WriteSampleBackup(out, options, &summary, &error)) {
        std::fprintf(stderr, "make-sample-backup: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %lld calls, %lld contacts, %lld conversations, %lld messages, %lld notes, %lld Safari "
                "records, %lld events, %lld reminders, %lld voice memos, %lld camera-roll files, %lld other "
                "photos\n",
                out.c_str(), static_cast<long long>(summary.calls), static_cast<long long>(summary.contacts),
                static_cast<long long>(summary.conversations), static_cast<long long>(summary.messages),
                static_cast<long long>(summary.notes), static_cast<long long>(summary.safari),
                static_cast<long long>(summary.events), static_cast<long long>(summary.reminders),
                static_cast<long long>(summary.voice_memos), static_cast<long long>(summary.camera_roll),
                static_cast<long long>(summary.photos));
    return 0;
}
