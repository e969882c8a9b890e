/*
 * Builds a whole sample backup in one call. MakeContent generates the records, and each writer in
 * kDatabaseWriters runs in order against one WriterContext: the writers register their files with
 * the shared BackupWriter and add their counts to a shared summary. After that, the optional
 * encryption is attached and Finish writes the manifest and property lists from device facts
 * derived from the options. Any exception thrown along the way is turned into a false return
 * carrying its message.
 */
#include "sample_backup.h"

#include "backup_writer.h"
#include "sample_content.h"
#include "sample_encryption.h"
#include "sample_message_features.h"
#include "sample_writers.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace sample {
namespace {

// The databases a sample backup holds, and the files messages sent, in the
// order they are written.
using DatabaseWriter = void (*)(WriterContext&);
constexpr DatabaseWriter kDatabaseWriters[] = {
    &WriteCallHistory,
    &WriteAddressBook,
    &WriteMessages,
    &WriteNotes,
    &WriteSafari,
    &WriteCalendar,
    &WriteReminders,
    &WriteVoiceMemos,
    &WritePhotos,
    // Last, so that the files of the databases keep their places in the
    // manifest whatever messages send.
    &WriteAttachmentFiles,
};

constexpr std::int64_t kSmallScale = 200;
constexpr std::int64_t kLargeScale = 200000;

// The serial is "QS", a two-digit iOS version and the seed mod 100000000 padded to 8 digits: iOS
// 17 with seed 1 gives "QS1700000001". The udid is FileId of "udid" and that serial, so the same
// serial always yields the same udid.
DeviceFacts MakeDeviceFacts(const SampleOptions& options, double base_date) {
    DeviceFacts device;
    device.device_name =
        options.device_name.empty() ? "Sample iPhone iOS " + std::to_string(options.ios) : options.device_name;
    char serial[32];
    std::snprintf(serial, sizeof serial, "QS%02d%08llu", options.ios,
                  static_cast<unsigned long long>(options.seed % 100000000ull));
    device.serial = options.serial.empty() ? serial : options.serial;
    device.udid = BackupWriter::FileId("udid", device.serial);
    device.product_version = std::to_string(options.ios) + ".1";
    // A phone of the generation, as the backup list shows its model.
    device.product_type = options.ios <= 6    ? "iPhone4,1"
                          : options.ios <= 9  ? "iPhone8,1"
                          : options.ios <= 12 ? "iPhone11,2"
                          : options.ios <= 15 ? "iPhone13,2"
                                              : "iPhone14,2";
    device.phone_number = options.phone_number;
    // Without an explicit date the backup is dated one day after the content's base_date.
    device.backup_date = options.backup_date > 0 ? options.backup_date : base_date + 86400;
    // Either --encrypted or a password marks the backup encrypted in Manifest.plist.
    device.encrypted = options.encrypted || !options.password.empty();
    return device;
}

std::unique_ptr<SampleEncryption> MakeEncryption(const SampleOptions& options) {
    // A null result leaves the BackupWriter's encryption null.
    if (options.password.empty()) return nullptr;
    // The samples' versions are "N.1": iOS 10 is 10.1, before the double step.
    const bool double_step = options.ios >= 11;
    const KeyDerivation derivation = options.fast_kdf ? KeyDerivation::Fast(double_step) : KeyDerivation{double_step};
    return std::make_unique<SampleEncryption>(options.password, derivation, options.seed);
}

}  // namespace

// "small" gives 200, "large" gives 200000, and any other text must be a non-negative decimal; "-5"
// and "10k" fail and leave bulk_messages untouched.
bool ParseScale(const std::string& text, std::int64_t* bulk_messages) {
    if (text == "small") {
        *bulk_messages = kSmallScale;
        return true;
    }
    if (text == "large") {
        *bulk_messages = kLargeScale;
        return true;
    }
    if (text.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < 0) return false;
    *bulk_messages = value;
    return true;
}

bool WriteSampleBackup(const std::string& folder, const SampleOptions& options, SampleSummary* summary,
                       std::string* error) {
    if (options.ios < 5 || options.ios > 18) {
        if (error) *error = "iOS version must be between 5 and 18";
        return false;
    }
    try {
        const SampleContent content = MakeContent(options);
        // iOS 10 and later get Manifest.db; iOS 5 to 9 get Manifest.mbdb.
        BackupWriter writer(folder, options.ios >= 10 ? ManifestLayout::kManifestDb : ManifestLayout::kManifestMbdb);
        SampleSummary written;
        // Counts go into a local summary that is copied to the caller only after Finish succeeds.
        WriterContext context{writer, content, options, written};
        for (DatabaseWriter write : kDatabaseWriters) write(context);
        // The encryption is created only after all writers have run and lives in this scope
        // through Finish, as EncryptWith requires.
        std::unique_ptr<SampleEncryption> encryption = MakeEncryption(options);
        writer.EncryptWith(encryption.get());
        writer.Finish(MakeDeviceFacts(options, content.base_date));
        if (summary) *summary = written;
        return true;
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return false;
    }
}

}  // namespace sample
