// Damage to the keybag of an encrypted backup (BackupKeyBag in
// Manifest.plist): a run of items, each a four-letter tag, a big-endian
// length and the value; each UUID after the first opens a class key's group.
#ifndef QUILLORY_KEYBAG_DAMAGE_H
#define QUILLORY_KEYBAG_DAMAGE_H

#include <cstdint>
#include <functional>
#include <string>

namespace corrupt {

// Reads the folder's Manifest.plist, lets `change` alter the keybag's bytes
// and writes it back as binary. Throws std::runtime_error when there is no
// keybag to change.
void ChangeKeybag(const std::string& folder, const std::function<void(std::string* keybag)>& change);

// Sets a four-byte number of the keybag's header (ITER, DPIC, ...).
void SetKeybagNumber(std::string* keybag, const std::string& tag, std::uint32_t value);
// Inverts the middle byte of the wrapped key of one protection class.
void FlipWrappedKey(std::string* keybag, std::uint32_t protection_class);

}  // namespace corrupt

#endif
