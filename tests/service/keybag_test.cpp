// The backup keybag: its tag-length-value items, damaged and truncated
// forms, and unlocking its class keys with the password.
#include "service/keybag.h"
#include "service/aes_key_wrap.h"
#include "service/backup_keys.h"
#include "service/cancel_switch.h"
#include "service/password_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using service::SecureBytes;

// Builds one keybag item: the first four characters of tag, the value's length as a big-endian
// 32-bit number, then the value. For example, Item("VERS", Number(4)) is "VERS", 00 00 00 04, then
// 00 00 00 04, which makes 12 bytes.
std::string Item(const char* tag, const std::string& value) {
    std::string item(tag, 4);
    for (int shift = 24; shift >= 0; shift -= 8) item.push_back(static_cast<char>((value.size() >> shift) & 0xFF));
    return item + value;
}

// Gives a number as four big-endian bytes, so 0x01020304 becomes 01 02 03 04, the form the
// keybag's numeric items carry.
std::string Number(std::uint32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

// The fields of one class group as Bytes writes them; a wrap of 2 marks a key wrapped by the
// password's key.
struct ClassKey {
    std::uint32_t protection_class;
    std::uint32_t wrap;
    std::string wrapped;
};

// The defaults form a keybag with a 20-byte salt, 3 rounds and the double step at 5 rounds, but no
// class keys. Tests change fields and then call Bytes or Parsed.
struct KeybagParts {
    std::string salt = std::string(20, 's');
    std::uint32_t iterations = 3;
    bool double_step = true;
    std::string double_salt = std::string(20, 'd');
    std::uint32_t double_iterations = 5;
    std::vector<ClassKey> classes;

    // The header items come first, then the three double-step items, then one group per class key.
    // Each group opens with its own UUID item, after the header's UUID.
    std::string Bytes() const {
        std::string bytes = Item("VERS", Number(4)) + Item("TYPE", Number(1)) + Item("UUID", std::string(16, 'u')) +
                            Item("HMCK", std::string(40, 'h')) + Item("WRAP", Number(0)) + Item("SALT", salt) +
                            Item("ITER", Number(iterations));
        // Without the double step, all three items are left out; HeaderAndClassGroups relies on
        // this to see has_double_step turn false.
        if (double_step) {
            bytes += Item("DPWT", Number(1)) + Item("DPIC", Number(double_iterations)) + Item("DPSL", double_salt);
        }
        for (const ClassKey& key : classes) {
            bytes += Item("UUID", std::string(16, 'c')) + Item("CLAS", Number(key.protection_class)) +
                     Item("WRAP", Number(key.wrap)) + Item("KTYP", Number(0)) + Item("WPKY", key.wrapped);
        }
        return bytes;
    }
    // A keybag that fails to parse becomes a default Keybag rather than an empty optional, so
    // callers can hand the result straight to Unlock.
    service::Keybag Parsed() const { return service::ParseKeybag(Bytes()).value_or(service::Keybag()); }
};

// 32 bytes of one letter per class: class 1 gives 32 'B', class 2 gives 32 'C'.
SecureBytes ClassKeyBytes(std::uint32_t protection_class) {
    return SecureBytes(std::string(32, char('A' + protection_class)));
}

// A keybag whose classes 1 to 3 the password's key wraps; class 4 only the
// device would unwrap.
KeybagParts LockedKeybag(const std::string& password, bool double_step) {
    KeybagParts parts;
    parts.double_step = double_step;
    // The password key depends only on the header's salt, rounds and double step, so parsing
    // before any class is added is enough.
    const SecureBytes password_key = *service::DerivePasswordKey(password, parts.Parsed());
    for (std::uint32_t protection_class = 1; protection_class <= 3; ++protection_class) {
        parts.classes.push_back(
            {protection_class, 2, service::AesWrapKey(password_key, ClassKeyBytes(protection_class))});
    }
    // Forty bytes is the length of a wrapped 32-byte key, since the key wrap adds 8 bytes; these
    // bytes are never unwrapped.
    parts.classes.push_back({4, 1, std::string(40, 'x')});
    return parts;
}

// Puts the class before the wrapped key as four little-endian bytes, unlike the big-endian numbers
// inside keybag items. Classed(2, w) starts 02 00 00 00.
std::string Classed(std::uint32_t protection_class, const std::string& wrapped) {
    std::string prefix;
    for (int shift = 0; shift <= 24; shift += 8)
        prefix.push_back(static_cast<char>((protection_class >> shift) & 0xFF));
    return prefix + wrapped;
}

TEST(KeybagTest, HeaderAndClassGroups) {
    KeybagParts parts;
    parts.classes = {{1, 2, std::string(40, '1')}, {11, 3, std::string(40, 'b')}};
    std::optional<service::Keybag> keybag = service::ParseKeybag(parts.Bytes());
    ASSERT_TRUE(keybag);
    EXPECT_EQ(keybag->version, 4u);
    EXPECT_EQ(keybag->type, 1u);
    EXPECT_EQ(keybag->salt, parts.salt);
    EXPECT_EQ(keybag->iterations, 3u);
    EXPECT_TRUE(keybag->has_double_step());
    EXPECT_EQ(keybag->double_salt, parts.double_salt);
    EXPECT_EQ(keybag->double_iterations, 5u);
    ASSERT_EQ(keybag->class_keys.size(), 2u);
    // Reading the second group checks that the first group's fields did not carry over into it.
    EXPECT_EQ(keybag->class_keys[1].protection_class, 11u);
    EXPECT_EQ(keybag->class_keys[1].wrap, 3u);
    EXPECT_EQ(keybag->class_keys[1].wrapped_key, std::string(40, 'b'));

    parts.double_step = false;
    keybag = service::ParseKeybag(parts.Bytes());
    ASSERT_TRUE(keybag);
    EXPECT_FALSE(keybag->has_double_step());
}

// Each case's bytes must make ParseKeybag return nothing.
TEST(KeybagTest, DamagedKeybagsAreRefused) {
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", [] { return std::string(); }},
        {"garbage", [] { return std::string(300, '\xff'); }},
        {"no salt",
         [] {
             KeybagParts p;
             p.salt.clear();
             return p.Bytes();
         }},
        {"no rounds",
         [] {
             KeybagParts p;
             p.iterations = 0;
             return p.Bytes();
         }},
        {"rounds past the limit",
         [] {
             KeybagParts p;
             p.double_iterations = service::kMostKeybagIterations + 1;
             return p.Bytes();
         }},
        // A minute of derivation for a keybag no device writes.
        {"five times today's rounds",
         [] {
             KeybagParts p;
             p.double_iterations = 50000000;
             return p.Bytes();
         }},
        {"SHA-1 step at that count",
         [] {
             KeybagParts p;
             p.iterations = 50000000;
             return p.Bytes();
         }},
        {"DPSL without DPIC",
         [] {
             KeybagParts p;
             p.double_step = false;
             // The salt alone is appended after a complete keybag without the double step; half of
             // the pair is refused.
             return p.Bytes() + Item("DPSL", "x");
         }},
        {"DPIC without DPSL",
         [] {
             KeybagParts p;
             p.double_step = false;
             return p.Bytes() + Item("DPIC", Number(9));
         }},
        {"three-byte number", [] { return KeybagParts().Bytes() + Item("ITER", "abc"); }},
        {"length past the end", [] { return KeybagParts().Bytes() + std::string("WPKY\x7f\xff\xff\xff", 8) + "xx"; }},
    };
    for (const Case& c : cases) EXPECT_FALSE(service::ParseKeybag(c.bytes())) << c.name;
    // The counts of real backups stay well inside the limit.
    KeybagParts real;
    real.iterations = 10000;
    real.double_iterations = 10000000;
    EXPECT_TRUE(service::ParseKeybag(real.Bytes()));

    // Cut anywhere: never a crash; cut inside an item, refused.
    const std::string whole = LockedKeybag("pw", true).Bytes();
    // Walks the items to find where each ends. The length comes from bytes 6 and 7 only, which is
    // enough because every item here is under 65536 bytes; the first item, VERS, ends at 12.
    std::vector<size_t> item_ends;
    for (size_t at = 0; at < whole.size();) {
        const size_t length =
            (static_cast<unsigned char>(whole[at + 6]) << 8) | static_cast<unsigned char>(whole[at + 7]);
        at += 8 + length;
        item_ends.push_back(at);
    }
    // Cuts that land on an item end are skipped, and cut 0 is the empty case already refused
    // above.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const bool at_item_end = std::find(item_ends.begin(), item_ends.end(), cut) != item_ends.end();
        if (!at_item_end && cut > 0) {
            EXPECT_FALSE(service::ParseKeybag(whole.substr(0, cut))) << "cut at " << cut;
        }
    }
}

TEST(BackupKeysTest, RightAndWrongPasswordsInBothGenerations) {
    for (bool double_step : {false, true}) {
        SCOPED_TRACE(double_step ? "DPSL/DPIC keybag" : "SALT/ITER keybag");
        // The right password has a non-ASCII letter, and "password" differs from it only there, so
        // the unlock must use that letter's bytes.
        const service::Keybag keybag = LockedKeybag("pässword", double_step).Parsed();
        std::unique_ptr<service::BackupKeys> keys;
        EXPECT_EQ(service::BackupKeys::Unlock(keybag, "password", &keys), service::UnlockOutcome::kWrongPassword);
        EXPECT_EQ(service::BackupKeys::Unlock(keybag, "", &keys), service::UnlockOutcome::kWrongPassword);
        // A failed unlock must leave keys empty.
        EXPECT_FALSE(keys);
        ASSERT_EQ(service::BackupKeys::Unlock(keybag, "pässword", &keys), service::UnlockOutcome::kUnlocked);
        ASSERT_TRUE(keys);

        // A key wrapped by class 2's key comes back; other classes do not
        // open it, and class 4 (not wrapped by the password) has no key.
        const SecureBytes file_key(std::string(32, 'f'));
        // The file key is wrapped with class 2's key, the same bytes LockedKeybag wrapped under
        // the password.
        const std::string wrapped = service::AesWrapKey(ClassKeyBytes(2), file_key);
        std::optional<SecureBytes> unwrapped = keys->UnwrapClassed(Classed(2, wrapped));
        ASSERT_TRUE(unwrapped);
        EXPECT_EQ(unwrapped->view(), file_key.view());
        EXPECT_FALSE(keys->UnwrapClassed(Classed(3, wrapped)));
        EXPECT_FALSE(keys->UnwrapClassed(Classed(4, wrapped)));
        // Only the four-byte class prefix remains, with no wrapped key after it.
        EXPECT_FALSE(keys->UnwrapClassed(Classed(2, wrapped).substr(0, 4)));
        EXPECT_FALSE(keys->UnwrapClassed(""));
    }
}

TEST(BackupKeysTest, KeybagsWithoutUsableKeys) {
    std::unique_ptr<service::BackupKeys> keys;
    // No class key that the password wraps: nothing to unlock with.
    KeybagParts device_only;
    // The only class has wrap 1, so the password's key wraps nothing.
    device_only.classes = {{1, 1, std::string(40, 'x')}};
    EXPECT_EQ(service::BackupKeys::Unlock(device_only.Parsed(), "pw", &keys), service::UnlockOutcome::kUnreadable);
    // Default parts have no class keys at all.
    EXPECT_EQ(service::BackupKeys::Unlock(KeybagParts().Parsed(), "pw", &keys), service::UnlockOutcome::kUnreadable);

    // One damaged class key: the others still unlock.
    KeybagParts parts = LockedKeybag("pw", false);
    // Flipping one bit of class 1's wrapped key makes its unwrap fail. Classes 2 and 3 still
    // unwrap, so the unlock succeeds, but class 1 has no key.
    parts.classes[0].wrapped[5] ^= 1;
    ASSERT_EQ(service::BackupKeys::Unlock(parts.Parsed(), "pw", &keys), service::UnlockOutcome::kUnlocked);
    const SecureBytes file_key(std::string(32, 'f'));
    EXPECT_FALSE(keys->UnwrapClassed(Classed(1, service::AesWrapKey(ClassKeyBytes(1), file_key))));
    EXPECT_TRUE(keys->UnwrapClassed(Classed(3, service::AesWrapKey(ClassKeyBytes(3), file_key))));
}

// The unlock's busy box offers Cancel: a derivation at the most rounds a
// keybag may ask for (seconds) stops within a moment of the request.
TEST(BackupKeysTest, CancelStopsTheDerivation) {
    KeybagParts parts = LockedKeybag("pw", true);
    // The rounds are raised after wrapping, so a derivation that ran to its end would give a key
    // that does not match; only kCancelled passes the check.
    parts.double_iterations = service::kMostKeybagIterations;
    service::CancelSwitch cancel;
    // The starting value is one the test does not expect, so a thread that never writes outcome
    // fails the test.
    service::UnlockOutcome outcome = service::UnlockOutcome::kUnreadable;
    std::chrono::steady_clock::duration after_cancel{};
    {
        // The switch acts only while a Run exists, as ALateCancelIsForgotten shows.
        service::CancelSwitch::Run run(cancel);
        std::thread unlock([&] {
            std::unique_ptr<service::BackupKeys> keys;
            outcome = service::BackupKeys::Unlock(parts.Parsed(), "pw", &keys, cancel.flag());
        });
        // The wait lets the derivation get under way before the request.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto cancelled = std::chrono::steady_clock::now();
        cancel.Cancel();
        unlock.join();
        // Measures from the request to the thread's end, which must stay under 500 ms.
        after_cancel = std::chrono::steady_clock::now() - cancelled;
    }
    EXPECT_EQ(outcome, service::UnlockOutcome::kCancelled);
    EXPECT_LT(after_cancel, std::chrono::milliseconds(500));
}

// A request while nothing runs, or one left from a run that has ended,
// never stops the next run.
TEST(BackupKeysTest, ALateCancelIsForgotten) {
    service::CancelSwitch cancel;
    cancel.Cancel();
    // A Cancel with no Run in place does not set the flag.
    EXPECT_FALSE(cancel.flag()->load());
    {
        service::CancelSwitch::Run run(cancel);
        EXPECT_FALSE(cancel.flag()->load());
        cancel.Cancel();
        EXPECT_TRUE(cancel.flag()->load());
    }
    // Ending the Run clears a request made during it.
    EXPECT_FALSE(cancel.flag()->load());
    std::unique_ptr<service::BackupKeys> keys;
    // The same switch's flag, now clear, lets a full unlock finish.
    EXPECT_EQ(service::BackupKeys::Unlock(LockedKeybag("pw", true).Parsed(), "pw", &keys, cancel.flag()),
              service::UnlockOutcome::kUnlocked);
}

}  // namespace
