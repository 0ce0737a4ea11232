#include "velorand/text1252.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace velorand::text1252 {
namespace {

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Runs iconv over `in`; a byte or sequence it refuses is handed to `fallback`,
// which appends what stands for it and says how many input bytes it consumed.
template <typename Fallback>
std::string convert(const char* to, const char* from, std::string_view in, Fallback fallback) {
  iconv_t cd = iconv_open(to, from);
  std::string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.assign(in);
    return out;
  }
  char buf[4096];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      std::size_t used = fallback(out, std::string_view(src, left));
      src += used;
      left -= used;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

// Plain ASCII is the same bytes in both encodings.
bool ascii(std::string_view in) {
  for (const char c : in)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string toUtf8(std::string_view cp1252) {
  if (ascii(cp1252)) return std::string(cp1252);
  return convert("UTF-8", "WINDOWS-1252", cp1252, [](std::string& out, std::string_view rest) {
    appendUtf8(out, static_cast<unsigned char>(rest[0]));  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
    return std::size_t{1};
  });
}

std::string fromUtf8(std::string_view utf8) {
  if (ascii(utf8)) return std::string(utf8);
  return convert("WINDOWS-1252", "UTF-8", utf8, [](std::string& out, std::string_view rest) {
    const auto b = static_cast<unsigned char>(rest[0]);
    std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    bool valid = len > 1 && len <= rest.size();
    for (std::size_t i = 1; valid && i < len; ++i) valid = (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80;
    if (!valid) {
      out += rest[0];  // not UTF-8: already a Windows-1252 byte
      return std::size_t{1};
    }
    unsigned cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(rest[i]) & 0x3F);
    // The five undefined bytes travel as the control characters of the same value.
    const bool undefinedByte = cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D;
    out += undefinedByte ? static_cast<char>(cp) : '?';
    return len;
  });
}

}  // namespace velorand::text1252
