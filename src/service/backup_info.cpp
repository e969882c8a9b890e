#include "service/backup_info.h"

#include "service/plist_value.h"
#include "service/stored_file.h"

#include <cstdlib>
#include <filesystem>

namespace service {

bool IsBackupFolder(const std::string& folder) {
    return IsRegularFile(folder + "/Info.plist") &&
           (IsRegularFile(folder + "/Manifest.db") || IsRegularFile(folder + "/Manifest.mbdb"));
}

std::optional<BackupInfo> ReadBackupInfo(const std::string& folder) {
    const std::string info_path = folder + "/Info.plist";
    PlistPtr info = ReadPlistFile(info_path);
    BackupInfo backup;
    backup.folder = folder;
    if (!info || plist_get_node_type(info.get()) != PLIST_DICT) {
        if (!IsRegularFile(info_path)) return std::nullopt;
        backup.readable = false;
        backup.device_name = std::filesystem::path(folder).filename().string();
        return backup;
    }
    backup.device_name = DictString(info.get(), "Device Name");
    if (backup.device_name.empty()) backup.device_name = DictString(info.get(), "Display Name");
    backup.serial = DictString(info.get(), "Serial Number");
    backup.backup_date = DictDate(info.get(), "Last Backup Date");
    // The marketing name is in newer backups only; the model identifier in all.
    backup.model = DictString(info.get(), "Product Name");
    if (backup.model.empty()) backup.model = DictString(info.get(), "Product Type");
    backup.ios_version = DictString(info.get(), "Product Version");
    backup.phone_number = DictString(info.get(), "Phone Number");

    // Manifest.plist is optional for listing; it says whether the contents
    // are encrypted, and its lockdown record names the device when Info.plist
    // does not.
    PlistPtr manifest = ReadPlistFile(folder + "/Manifest.plist");
    if (manifest && plist_get_node_type(manifest.get()) == PLIST_DICT) {
        backup.encrypted = DictBool(manifest.get(), "IsEncrypted").value_or(false);
        plist_t lockdown = plist_dict_get_item(manifest.get(), "Lockdown");
        if (lockdown && plist_get_node_type(lockdown) == PLIST_DICT) {
            if (backup.model.empty()) backup.model = DictString(lockdown, "ProductType");
            if (backup.ios_version.empty()) backup.ios_version = DictString(lockdown, "ProductVersion");
        }
    }
    return backup;
}

}  // namespace service
