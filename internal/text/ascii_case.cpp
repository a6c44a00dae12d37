/*
 * Changes case byte by byte with plain range checks instead of the C library's functions, so the
 * process locale has no influence and the bytes of multibyte UTF-8 characters stay intact.
 */
#include "internal/text/ascii_case.h"

namespace ruvo::text {
namespace {

char upperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperASCII(c);
  return out;
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerASCII(c);
  return out;
}

bool equalFold(std::string_view a, std::string_view b) {
  // Folding keeps the length, so texts of different sizes cannot be equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerASCII(a[i]) != lowerASCII(b[i])) return false;
  }
  return true;
}

}  // namespace ruvo::text
