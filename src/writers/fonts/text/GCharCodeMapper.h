#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Turns 16-bit character codes into the compact codes under which a writer downloads
// characters. Codes below 0x100, above 0xFEFF and in 0x2000 to 0x20FF pass unchanged;
// every other code receives the writer's next download code the first time it is seen
// and keeps it until Reset. Each writer chooses its sequence of codes in NewCode.
class GCharCodeMapper {
 public:
  static constexpr uint16_t kFirstDownloadCode = 256;

  GCharCodeMapper() = default;
  GCharCodeMapper(const GCharCodeMapper&) = delete;
  GCharCodeMapper& operator=(const GCharCodeMapper&) = delete;
  virtual ~GCharCodeMapper();

  virtual uint16_t MapCode(uint16_t code);
  // Forgets every code given; the sequence starts again at kFirstDownloadCode.
  virtual void Reset();

 protected:
  // Moves the next code on after it was handed out.
  virtual void NewCode() = 0;
  uint16_t NextCode() const { return nextCode_; }
  void SetNextCode(uint16_t code) { nextCode_ = code; }

 private:
  static constexpr uint32_t kPageCount = 255;
  static constexpr uint32_t kPageSize = 256;
  using Page = std::array<uint16_t, kPageSize>;
  using PageTable = std::array<std::unique_ptr<Page>, kPageCount>;

  // The table and its pages are made on first need.
  std::unique_ptr<PageTable> table_;
  uint16_t nextCode_ = kFirstDownloadCode;
};
