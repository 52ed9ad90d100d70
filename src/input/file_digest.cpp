// The SHA-256 checksum of an input file's bytes, as sha256sum shows it.
#include "input/file_digest.h"

#include <openssl/evp.h>

#include <memory>

namespace lodscan {

namespace {

// Lets the context be freed on every return path below, early returns after a failed step
// included.
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Null when the context cannot be made or set up for SHA-256; both callers turn that into an empty
// result.
Context NewSha256() {
  Context context(EVP_MD_CTX_new());
  if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return nullptr;
  return context;
}

// An empty range counts as success without an OpenSSL call, so an empty input still yields a
// digest.
bool Update(EVP_MD_CTX* context, const void* bytes, std::size_t n) {
  return n == 0 || EVP_DigestUpdate(context, bytes, n) == 1;
}

// Finishing consumes the context, so it runs once per digest; each byte gives two digits, high
// nibble first, so 0x3c becomes "3c".
std::string Hex(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1) return "";
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int k = 0; k < length; ++k) {
    hex += DIGITS[digest[k] >> 4];
    hex += DIGITS[digest[k] & 0x0f];
  }
  return hex;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  const Context context = NewSha256();
  if (context == nullptr || !Update(context.get(), bytes.data(), bytes.size())) return "";
  return Hex(context.get());
}

std::string FileSha256Hex(std::FILE* file) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return "";
  const Context context = NewSha256();
  std::string hex;
  if (context != nullptr) {
    char buffer[1 << 16];
    bool ok = true;
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) ok = Update(context.get(), buffer, n);
    if (ok && std::ferror(file) == 0) hex = Hex(context.get());
  }
  // Clears the end-of-file flag the loop leaves set, so the rewound file reads as freshly opened.
  std::clearerr(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return "";
  return hex;
}

}  // namespace lodscan
