#pragma once

#include <string>
#include <string_view>

#include "base/hash.h"

// Bytes are held in strings.
namespace tobrin::core {

class IQuorvelEncoding {
 public:
  virtual ~IQuorvelEncoding() = default;
  virtual std::string Utf8GetBytes(std::string_view text) const = 0;
};

class QuorvelEncoding : public IQuorvelEncoding {
 public:
  std::string Utf8GetBytes(std::string_view text) const override { return std::string(text); }
};

class IQuorvelSha1CryptoServiceProvider {
 public:
  virtual ~IQuorvelSha1CryptoServiceProvider() = default;
  // 20 bytes.
  virtual std::string ComputeHash(std::string_view bytes) const = 0;
};

class QuorvelSha1CryptoServiceProvider : public IQuorvelSha1CryptoServiceProvider {
 public:
  std::string ComputeHash(std::string_view bytes) const override { return Sha1(bytes); }
};

namespace Md5Utilities {

// 32 upper-case hexadecimal digits. Each character outside ASCII counts as one "?", as the servers expect.
std::string CreateMd5(std::string_view input);

}  // namespace Md5Utilities

}  // namespace tobrin::core
