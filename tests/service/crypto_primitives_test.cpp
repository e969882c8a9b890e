// The ciphers of encrypted backups against published vectors: AES key wrap
// (RFC 3394, section 4), PBKDF2 with HMAC-SHA1 (RFC 6070) and HMAC-SHA256,
// AES-256 (FIPS SP 800-38A, F.1.5) in CBC with a zero initial value, and
// the padding rules of the decryption.
#include "service/aes_cbc.h"
#include "service/aes_key_wrap.h"
#include "service/password_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using service::SecureBytes;

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

SecureBytes Key(const std::string& hex) { return SecureBytes(FromHex(hex)); }

struct WrapVector {
    const char* name;
    const char* kek;
    const char* key;
    const char* wrapped;
};

const WrapVector kWrapVectors[] = {
    {"4.1 128-bit key, 128-bit KEK", "000102030405060708090A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF",
     "1fa68b0a8112b447aef34bd8fb5a7b829d3e862371d2cfe5"},
    {"4.2 192-bit key, 192-bit KEK", "000102030405060708090A0B0C0D0E0F1011121314151617",
     "00112233445566778899AABBCCDDEEFF0001020304050607",
     "031d33264e15d33268f24ec260743edce1c6c7ddee725a936ba814915c6762d2"},
    {"4.3 128-bit key, 256-bit KEK", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
     "00112233445566778899AABBCCDDEEFF", "64e8c3f9ce0f5ba263e9777905818a2a93c8191e7d6e8ae7"},
    {"4.6 256-bit key, 256-bit KEK", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
     "00112233445566778899AABBCCDDEEFF000102030405060708090A0B0C0D0E0F",
     "28c9f404c4b810f4cbccb35cfb87f8263f5786e2d80ed326cbc7f0e71a99f43bfb988b9b7a02dd21"},
};

TEST(AesKeyWrapTest, PublishedVectorsWrapAndUnwrap) {
    for (const WrapVector& vector : kWrapVectors) {
        SCOPED_TRACE(vector.name);
        const SecureBytes kek = Key(vector.kek);
        EXPECT_EQ(ToHex(service::AesWrapKey(kek, Key(vector.key))), vector.wrapped);
        std::optional<SecureBytes> key = service::AesUnwrapKey(kek, FromHex(vector.wrapped));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->view(), FromHex(vector.key));
    }
}

TEST(AesKeyWrapTest, TheIntegrityCheckCatchesAWrongKekOrADamagedKey) {
    const WrapVector& vector = kWrapVectors[3];
    const std::string wrapped = FromHex(vector.wrapped);
    std::string other_kek = FromHex(vector.kek);
    other_kek[31] ^= 1;
    EXPECT_FALSE(service::AesUnwrapKey(SecureBytes(other_kek), wrapped));
    for (size_t i = 0; i < wrapped.size(); i += 7) {
        std::string damaged = wrapped;
        damaged[i] ^= 0x40;
        EXPECT_FALSE(service::AesUnwrapKey(Key(vector.kek), damaged)) << "byte " << i;
    }
    // Sizes no wrap produces, and a KEK of no AES size.
    for (size_t size : {0, 8, 16, 39}) EXPECT_FALSE(service::AesUnwrapKey(Key(vector.kek), wrapped.substr(0, size)));
    EXPECT_FALSE(service::AesUnwrapKey(Key(vector.kek), wrapped + "x"));
    EXPECT_FALSE(service::AesUnwrapKey(SecureBytes(std::string(20, 'k')), wrapped));
}

struct PbkdfVector {
    service::PbkdfHash hash;
    const char* password;
    size_t password_size;
    const char* salt;
    size_t salt_size;
    std::uint32_t rounds;
    const char* key;
};

const PbkdfVector kPbkdfVectors[] = {
    {service::PbkdfHash::kSha1, "password", 8, "salt", 4, 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
    {service::PbkdfHash::kSha1, "password", 8, "salt", 4, 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
    {service::PbkdfHash::kSha1, "password", 8, "salt", 4, 4096, "4b007901b765489abead49d926f721d065a429c1"},
    {service::PbkdfHash::kSha1, "passwordPASSWORDpassword", 24, "saltSALTsaltSALTsaltSALTsaltSALTsalt", 36, 4096,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {service::PbkdfHash::kSha1, "pass\0word", 9, "sa\0lt", 5, 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    {service::PbkdfHash::kSha256, "password", 8, "salt", 4, 1,
     "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
    {service::PbkdfHash::kSha256, "password", 8, "salt", 4, 2,
     "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
    {service::PbkdfHash::kSha256, "password", 8, "salt", 4, 4096,
     "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
};

TEST(PasswordKeyTest, Pbkdf2PublishedVectors) {
    for (const PbkdfVector& vector : kPbkdfVectors) {
        SCOPED_TRACE(std::string(vector.password, vector.password_size) + " / " + std::to_string(vector.rounds));
        const size_t length = std::string(vector.key).size() / 2;
        std::optional<SecureBytes> key =
            service::Pbkdf2(vector.hash, std::string_view(vector.password, vector.password_size),
                            std::string_view(vector.salt, vector.salt_size), vector.rounds, length);
        ASSERT_TRUE(key);
        EXPECT_EQ(ToHex(key->view()), vector.key);
    }
    EXPECT_FALSE(service::Pbkdf2(service::PbkdfHash::kSha1, "password", "salt", 0, 32));
}

TEST(PasswordKeyTest, TheKeybagChoosesOneOrTwoSteps) {
    service::Keybag keybag;
    keybag.salt = "salt";
    keybag.iterations = 2;
    // Old keybags: PBKDF2-HMAC-SHA1 over the password alone.
    std::optional<SecureBytes> old_key = service::DerivePasswordKey("password", keybag);
    ASSERT_TRUE(old_key);
    EXPECT_EQ(old_key->view(), service::Pbkdf2(service::PbkdfHash::kSha1, "password", "salt", 2, 32)->view());

    // iOS 10.2 and later: the SHA-256 step first, its result the SHA-1 step's secret.
    keybag.double_salt = "pepper";
    keybag.double_iterations = 3;
    std::optional<SecureBytes> new_key = service::DerivePasswordKey("password", keybag);
    ASSERT_TRUE(new_key);
    const SecureBytes first = *service::Pbkdf2(service::PbkdfHash::kSha256, "password", "pepper", 3, 32);
    EXPECT_EQ(new_key->view(), service::Pbkdf2(service::PbkdfHash::kSha1, first.view(), "salt", 2, 32)->view());
    EXPECT_NE(new_key->view(), old_key->view());
}

const char kCbcKey[] = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

TEST(AesCbcTest, AZeroInitialValueMakesTheFirstBlockTheAesVector) {
    // With a zero initial value the first CBC block is the plain AES block.
    // The vector's plaintext does not end in a valid padding, so it is kept.
    const std::string cipher = FromHex("f3eed1bdb5d2a03c064b5a7e3db181f8");
    std::optional<std::string> plain = service::DecryptCbc(Key(kCbcKey), cipher);
    ASSERT_TRUE(plain);
    EXPECT_EQ(ToHex(*plain), "6bc1bee22e409f96e93d7e117393172a");
    EXPECT_EQ(service::EncryptCbc(Key(kCbcKey), FromHex("6bc1bee22e409f96e93d7e117393172a")).substr(0, 16), cipher);
}

TEST(AesCbcTest, RoundTripsStripOnlyAValidPadding) {
    const SecureBytes key = Key(kCbcKey);
    for (size_t length : {0, 1, 15, 16, 17, 4095, (1 << 20) + 5}) {
        SCOPED_TRACE(length);
        std::string plain(length, '\0');
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<char>(i * 131 + 7);
        const std::string cipher = service::EncryptCbc(key, plain);
        ASSERT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(service::DecryptCbc(key, cipher), plain);

        // The same through the stream form, in pieces of its own size.
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(in && out);
        std::fwrite(cipher.data(), 1, cipher.size(), in);
        std::rewind(in);
        EXPECT_EQ(service::DecryptCbcStream(key, in, out), std::optional<std::uint64_t>(length));
        std::rewind(out);
        std::string streamed(length + 1, '\0');
        streamed.resize(std::fread(&streamed[0], 1, streamed.size(), out));
        EXPECT_EQ(streamed, plain);
        std::fclose(in);
        std::fclose(out);
    }
    // Plaintext whose own last bytes look like padding only loses what the
    // encryption added.
    const std::string looks_padded(16, '\x10');
    EXPECT_EQ(service::DecryptCbc(key, service::EncryptCbc(key, looks_padded)), looks_padded);
}

TEST(AesCbcTest, DamagedCiphertext) {
    const SecureBytes key = Key(kCbcKey);
    const std::string cipher = service::EncryptCbc(key, std::string(100, 'q'));
    // Not whole blocks: refused.
    EXPECT_FALSE(service::DecryptCbc(key, cipher.substr(0, cipher.size() - 1)));
    EXPECT_FALSE(service::DecryptCbc(key, cipher + "x"));
    // Whole blocks whose last one has no valid padding: kept whole, never
    // cut to some guessed length.
    std::optional<std::string> cut = service::DecryptCbc(key, cipher.substr(0, 96));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, std::string(96, 'q'));
    // A key of the wrong size decrypts nothing.
    EXPECT_FALSE(service::DecryptCbc(SecureBytes(std::string(16, 'k')), cipher));
}

}  // namespace
