// Which web addresses may be opened: the same rules for every platform's opener.
#include <cctype>

#include "services/services.h"

namespace hd {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
  return true;
}

}  // namespace

bool hasWebScheme(std::string_view url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

bool isOpenableUrl(std::string_view url) {
  std::size_t rest;
  if (startsWithNoCase(url, "https://"))
    rest = 8;
  else if (startsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest || url.size() > 2048) return false;
  // The host part must not be empty and may not start with a dash (an option
  // to a careless handler).
  if (url[rest] == '/' || url[rest] == '?' || url[rest] == '#' || url[rest] == '-') return false;
  for (unsigned char c : url) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Unreserved and the delimiters a store link uses; no quotes, no ';',
    // no spaces, backslashes, backquotes, brackets or control bytes.
    static constexpr std::string_view kAllowed = "-._~:/?#@!$&()*+,=%";
    if (!alnum && kAllowed.find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace hd
