// The encodings and digests the push services' requests are written in, against the
// published test vectors: RFC 4648 (base64), RFC 1321 (MD5), FIPS 180 (SHA-256) and
// RFC 4231 (HMAC-SHA256).
#include <gtest/gtest.h>

#include "digests.h"
#include "text_encodings.h"

namespace {

struct Vector {
    std::string input;
    const char* expected;
};

TEST(NotifyEncodings, Base64Rfc4648) {
    const Vector vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                              // every sextet value and high bytes
                              {std::string("\xff\xfe\xfd\x00\x01", 5), "//79AAE="}};
    for (const Vector& v : vectors) EXPECT_EQ(Base64(v.input), v.expected) << v.input;
}

TEST(NotifyEncodings, Md5Rfc1321) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Hex(Md5(v.input)), v.expected) << v.input;
}

TEST(NotifyEncodings, Sha256Fips180) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Hex(Sha256(v.input)), v.expected) << v.input.substr(0, 60);
}

TEST(NotifyEncodings, HmacSha256Rfc4231) {
    struct Case {
        const char* name;
        std::string key;
        std::string data;
        const char* expected;
    };
    std::string key4;
    for (char c = 1; c <= 25; ++c) key4 += c;
    const Case cases[] = {
        {"1", std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"6: key longer than a block", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7: key and data longer than a block", std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(HmacSha256(c.key, c.data)), c.expected) << "RFC 4231 case " << c.name;
}

TEST(NotifyEncodings, JsonStrings) {
    const Vector vectors[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"夜神模拟器（1）/", "\"夜神模拟器（1）/\""},  // UTF-8 and '/' as they are
    };
    for (const Vector& v : vectors) EXPECT_EQ(JsonString(v.input), v.expected) << v.input;
}

TEST(NotifyEncodings, UrlEncoding) {
    const Vector vectors[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b+c&d=e/f?g%h", "a%20b%2Bc%26d%3De%2Ff%3Fg%25h"},
        {"卡", "%E5%8D%A1"},
        {"\n", "%0A"},
        {"abc+/=", "abc%2B%2F%3D"},  // what a base64 signature needs
    };
    for (const Vector& v : vectors) EXPECT_EQ(UrlEncoded(v.input), v.expected) << v.input;
}

}  // namespace
