#include "service/backup_keys.h"

#include "service/aes_key_wrap.h"
#include "service/password_key.h"

namespace service {
namespace {

constexpr std::uint32_t kWrappedByPassword = 2;
constexpr size_t kClassPrefix = 4;

std::uint32_t LittleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

UnlockOutcome BackupKeys::Unlock(const Keybag& keybag, std::string_view password, std::unique_ptr<BackupKeys>* keys,
                                 const std::atomic<bool>* cancel) {
    bool any_wrapped = false;
    for (const KeybagClassKey& class_key : keybag.class_keys) {
        if ((class_key.wrap & kWrappedByPassword) && !class_key.wrapped_key.empty()) any_wrapped = true;
    }
    if (!any_wrapped) return UnlockOutcome::kUnreadable;
    std::optional<SecureBytes> password_key = DerivePasswordKey(password, keybag, cancel);
    if (!password_key) return cancel && cancel->load() ? UnlockOutcome::kCancelled : UnlockOutcome::kUnreadable;

    std::map<std::uint32_t, SecureBytes> unwrapped;
    for (const KeybagClassKey& class_key : keybag.class_keys) {
        if (!(class_key.wrap & kWrappedByPassword) || class_key.wrapped_key.empty()) continue;
        std::optional<SecureBytes> key = AesUnwrapKey(*password_key, class_key.wrapped_key);
        // With the right password every key unwraps; a damaged one is left
        // out, and the files of its class stay unreadable.
        if (key) unwrapped[class_key.protection_class] = std::move(*key);
    }
    // A wrong password unwraps none: the check fails for every key.
    if (unwrapped.empty()) return UnlockOutcome::kWrongPassword;
    *keys = std::make_unique<BackupKeys>(std::move(unwrapped));
    return UnlockOutcome::kUnlocked;
}

std::optional<SecureBytes> BackupKeys::UnwrapClassed(std::string_view classed_key) const {
    if (classed_key.size() <= kClassPrefix) return std::nullopt;
    auto found = class_keys_.find(LittleEndian32(classed_key.substr(0, kClassPrefix)));
    if (found == class_keys_.end()) return std::nullopt;
    return AesUnwrapKey(found->second, classed_key.substr(kClassPrefix));
}

}  // namespace service
