/*
 * Builds the corpus by writing an intact sample backup for each base that a selected variant uses,
 * copying it into a folder named after the variant and running that variant's damage on the copy.
 * IntactBases caches the bases for the whole run under out/.intact and removes that folder when it
 * is destroyed, which also happens when a write throws. Each variant draws from a random stream
 * seeded with the corpus seed XOR a hash of its name.
 */
#include "corrupt_backups.h"

#include "corrupt_variants.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace corrupt {
namespace {

namespace fs = std::filesystem;

// Few records: the corpus is about damage, not volume.
constexpr std::int64_t kBulkMessages = 20;

// FNV-1a: each variant draws its own random bytes, so the others written
// with it do not change them.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

// The intact backups the variants are copied from, each written the first
// time a variant needs it and removed with the folder at the end.
class IntactBases {
public:
    struct Written {
        std::string folder;
        sample::SampleSummary summary;
    };

    IntactBases(std::string folder, std::uint64_t seed) : folder_(std::move(folder)), seed_(seed) {}
    // Errors are ignored because a destructor must not throw, and this one also runs while an
    // exception unwinds.
    ~IntactBases() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    IntactBases(const IntactBases&) = delete;
    IntactBases& operator=(const IntactBases&) = delete;

    // Throws std::runtime_error when the backup cannot be written.
    const Written& Get(Base base) {
        auto found = written_.find(base);
        if (found != written_.end()) return found->second;
        const BaseBackup& facts = BaseOf(base);
        sample::SampleOptions options;
        options.ios = facts.ios;
        options.bulk_messages = kBulkMessages;
        options.seed = seed_;
        if (facts.encrypted) {
            options.password = kPassword;
            options.fast_kdf = true;
        }
        Written written;
        // For example out/.intact/17-encrypted for the encrypted iOS 17 base.
        written.folder = folder_ + "/" + std::to_string(facts.ios) + (facts.encrypted ? "-encrypted" : "");
        std::string error;
        if (!sample::WriteSampleBackup(written.folder, options, &written.summary, &error)) {
            throw std::runtime_error(error);
        }
        // std::map keeps references valid across later inserts, so a caller can hold this one
        // while a damage step calls Get for another base.
        return written_.emplace(base, written).first->second;
    }

private:
    std::string folder_;
    std::uint64_t seed_;
    std::map<Base, Written> written_;
};

bool Wanted(const std::vector<std::string>& only, const char* name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

}  // namespace

std::vector<std::string> VariantNames() {
    std::vector<std::string> names;
    for (const Variant& variant : Variants()) names.push_back(variant.name);
    return names;
}

bool WriteCorruptBackups(const std::string& out, const CorpusOptions& options, std::vector<WrittenVariant>* written,
                         std::string* error) {
    const std::vector<std::string> names = VariantNames();
    // Every name is checked before anything is created, so an unknown name leaves out untouched.
    for (const std::string& name : options.only) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            *error = "no variant \"" + name + "\"";
            return false;
        }
    }
    try {
        fs::create_directories(out);
        IntactBases bases(out + "/.intact", options.seed);
        for (const Variant& variant : Variants()) {
            if (!Wanted(options.only, variant.name)) continue;
            const BaseBackup& base = BaseOf(variant.base);
            const IntactBases::Written& from = bases.Get(variant.base);
            WrittenVariant result;
            result.name = variant.name;
            result.folder = out + "/" + variant.name;
            result.ios = base.ios;
            result.summary = from.summary;
            fs::copy(from.folder, result.folder, fs::copy_options::recursive);
            // XOR with the name's hash gives each variant its own stream, whatever else is written
            // in the same run.
            sample::SampleRandom random(options.seed ^ NameHash(variant.name));
            const DamageContext context{result.folder, base.ios,
                                        [&bases](Base other) { return bases.Get(other).folder; }, &random};
            variant.damage(context);
            // Written after the damage, beside the folder, as one line; ReadPasswordFile reads it
            // back without the newline.
            if (base.encrypted) {
                result.password_file = result.folder + ".password";
                WriteFile(result.password_file, std::string(kPassword) + "\n");
            }
            // written may be null when only the files are wanted.
            if (written) written->push_back(result);
        }
        return true;
    } catch (const std::exception& failure) {
        *error = failure.what();
        return false;
    }
}

}  // namespace corrupt
