#pragma once
// One iconv conversion descriptor, closed when it goes out of scope. Opening a
// descriptor loads the conversion's module and costs far more than a short conversion,
// so the text conversions keep one per thread, code page and direction and reuse it.

#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace plat {

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvConverter() {
    if (valid()) iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; `onInvalid` is called at each invalid, incomplete or
  // unconvertible input position with the remaining input, and answers how many input
  // bytes to skip (0 to stop with failure) after appending its replacement to `out`.
  // The descriptor starts from its initial shift state, whatever an earlier conversion
  // that stopped at a fault left in it.
  template <class OnInvalid>
  [[nodiscard]] bool Run(std::string_view in, std::string& out, OnInvalid onInvalid) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      size_t skip = onInvalid(std::string_view(src, srcLeft), out);
      if (skip == 0 || skip > srcLeft) return false;
      src += skip;
      srcLeft -= skip;
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace plat
