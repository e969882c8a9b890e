// The ways the corpus breaks a backup: one row per variant, naming the
// intact backup it starts from and the damage done to its copy.
#ifndef QUILLORY_CORRUPT_VARIANTS_H
#define QUILLORY_CORRUPT_VARIANTS_H

#include "file_damage.h"
#include "sample_random.h"

#include <functional>
#include <string>
#include <vector>

namespace corrupt {

// The intact backups the variants are copied from.
enum class Base { kIos17, kIos17Encrypted, kIos9, kIos5 };

struct BaseBackup {
    Base base;
    int ios;
    bool encrypted;
};
const std::vector<BaseBackup>& BaseBackups();
const BaseBackup& BaseOf(Base base);

// The password of the encrypted base.
extern const char kPassword[];

// A file of a backup by its domain and path.
struct Place {
    const char* domain;
    const char* path;
};

// What a damage works on: the variant's folder and the intact bases.
struct DamageContext {
    std::string folder;
    int ios;
    std::function<std::string(Base)> base_folder;
    sample::SampleRandom* random;

    std::string File(const Place& place) const;
    StoredDatabase Db(const Place& place) const;
    // The database at `place` in another base backup.
    StoredDatabase DbOf(Base base, const Place& place) const;
};

using Damage = std::function<void(const DamageContext&)>;

struct Variant {
    const char* name;
    Base base;
    Damage damage;
};
const std::vector<Variant>& Variants();

}  // namespace corrupt

#endif
