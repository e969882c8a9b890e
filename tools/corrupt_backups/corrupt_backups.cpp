#include "corrupt_backups.h"

#include "corrupt_variants.h"

#include <exception>
#include <filesystem>
#include <map>

namespace corrupt {
namespace {

namespace fs = std::filesystem;

// Few records: the corpus is about damage, not volume.
constexpr std::int64_t kBulkMessages = 20;

struct WrittenBase {
    std::string folder;
    sample::SampleSummary summary;
};

// FNV-1a: each variant draws its own random bytes, so adding a variant
// leaves the others' bytes as they were.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

bool WriteBases(const std::string& folder, std::uint64_t seed, std::map<Base, WrittenBase>* bases,
                std::string* error) {
    for (const BaseBackup& base : BaseBackups()) {
        sample::SampleOptions options;
        options.ios = base.ios;
        options.bulk_messages = kBulkMessages;
        options.seed = seed;
        if (base.encrypted) {
            options.password = kPassword;
            options.fast_kdf = true;
        }
        WrittenBase& written = (*bases)[base.base];
        written.folder = folder + "/" + std::to_string(base.ios) + (base.encrypted ? "-encrypted" : "");
        if (!sample::WriteSampleBackup(written.folder, options, &written.summary, error)) return false;
    }
    return true;
}

// Removes the intact backups once the variants are written.
class ScratchBases {
public:
    explicit ScratchBases(std::string path) : path_(std::move(path)) {}
    ~ScratchBases() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchBases(const ScratchBases&) = delete;
    ScratchBases& operator=(const ScratchBases&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

bool WriteCorruptBackups(const std::string& out, std::uint64_t seed, std::vector<WrittenVariant>* written,
                         std::string* error) {
    try {
        fs::create_directories(out);
        const ScratchBases scratch(out + "/.intact");
        std::map<Base, WrittenBase> bases;
        if (!WriteBases(scratch.path(), seed, &bases, error)) return false;
        for (const Variant& variant : Variants()) {
            const BaseBackup& base = BaseOf(variant.base);
            const WrittenBase& from = bases.at(variant.base);
            WrittenVariant result;
            result.name = variant.name;
            result.folder = out + "/" + variant.name;
            result.ios = base.ios;
            result.summary = from.summary;
            fs::copy(from.folder, result.folder, fs::copy_options::recursive);
            sample::SampleRandom random(seed ^ NameHash(variant.name));
            const DamageContext context{result.folder, base.ios,
                                        [&bases](Base other) { return bases.at(other).folder; }, &random};
            variant.damage(context);
            if (base.encrypted) {
                result.password_file = result.folder + ".password";
                WriteFile(result.password_file, std::string(kPassword) + "\n");
            }
            if (written) written->push_back(result);
        }
        return true;
    } catch (const std::exception& failure) {
        *error = failure.what();
        return false;
    }
}

}  // namespace corrupt
