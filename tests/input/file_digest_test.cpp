// SHA-256 checksums of input files: the standard's test vectors, and a file read from its start again.
#include "input/file_digest.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <cstdio>
#include <string>

#include "read_test_support.h"

namespace lodscan {
namespace {

TEST(FileDigest, KnownChecksums) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Every byte counts, beyond the lines a reader takes too, and the reader then starts at the
// first byte as if the file had just been opened.
TEST(FileDigest, OpenFileIsReadFromItsStartAgain) {
  const std::string content = std::string(100000, 'x') + "\r\nlast line without its end" + std::string(1, '\0') + "NUL";
  std::FILE* file = testing_support::TempFileWith(content);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fgetc(file), 'x');
  EXPECT_EQ(FileSha256Hex(file), Sha256Hex(content));
  EXPECT_EQ(std::ftell(file), 0L);
  EXPECT_EQ(testing_support::Contents(file), content);
  std::fclose(file);
}

// A pipe cannot be read again: no checksum, and nothing of it is taken.
TEST(FileDigest, PipeHasNone) {
  std::FILE* pipe = popen("printf 'abc'", "r");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(FileSha256Hex(pipe), "");
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, pipe), 3u);
  EXPECT_EQ(std::string(text), "abc");
  pclose(pipe);
}

}  // namespace
}  // namespace lodscan
