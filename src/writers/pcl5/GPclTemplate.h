#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "writers/pclxl/XLStream.h"

// Why a template run produced no output.
enum class PclTemplateStatus : uint8_t {
  kOk,
  kTruncated,        // the template ends inside an escape, an expression or a format
  kMalformed,        // a "%" form that is none of the known ones
  kStackUnderflow,   // an operator or an expression end without its values
  kStackOverflow,    // more values than the evaluation stack holds
  kValueOutOfRange,  // a number or result that does not fit 32 bits, or is not finite
  kOutputTooLong,    // the template produces more than one run may hold
  kBufferTooSmall,   // the caller's buffer cannot take the output
  kNoStream,         // a run to the stream without a stream
};

struct PclTemplateResult {
  PclTemplateStatus status = PclTemplateStatus::kOk;
  int32_t count = 0;  // bytes produced; 0 when the run failed
};

// Interprets the PCL command templates: text that names control bytes in hexadecimal
// ("#1B"), numeric parameters as reverse-Polish expressions over eight registers A to H
// ("%fA720*C+1-C/%A0") and the output form of each number, with nestable conditionals.
//
// A run first builds the whole output in the interpreter's own bounded area and hands it
// on only when the template ran to its end: a malformed template, an evaluation stack
// overflow or an output longer than kMaxOutput fails with nothing written, never half a
// command. Every read of the template is bounded by its end (or its first NUL).
class GPclTemplate {
 public:
  static constexpr size_t kRegisterCount = 8;
  static constexpr size_t kStackSize = 100;
  static constexpr size_t kMaxOutput = 8192;

  GPclTemplate() = default;

  void SetTemplate(std::string_view text) { text_ = text; }
  void SetStream(XLStream* stream) { stream_ = stream; }
  // Register A is index 0; an index beyond H is ignored.
  void SetRegister(size_t index, int32_t value);
  // Sets A, B, ... from the values in order; the other registers keep theirs.
  void SetRegisters(std::initializer_list<int32_t> values);
  [[nodiscard]] int32_t Register(size_t index) const { return index < kRegisterCount ? registers_[index] : 0; }

  // Runs the template and appends its bytes to the stream. A stream with a recorded
  // error drops them, but they are still counted.
  [[nodiscard]] PclTemplateResult RunToStream();
  // Runs the template into the buffer; the buffer is left untouched when the run fails
  // or the output does not fit.
  [[nodiscard]] PclTemplateResult RunToBuffer(std::span<uint8_t> buffer);

 private:
  [[nodiscard]] PclTemplateResult Run();
  [[nodiscard]] PclTemplateStatus Step();
  [[nodiscard]] PclTemplateStatus Percent();
  [[nodiscard]] PclTemplateStatus HexByte();
  [[nodiscard]] PclTemplateStatus Conditional();
  [[nodiscard]] PclTemplateStatus Evaluate(int32_t& value);
  [[nodiscard]] PclTemplateStatus EvaluateToken(char c);
  [[nodiscard]] PclTemplateStatus PushNumber();
  [[nodiscard]] PclTemplateStatus WriteDirect();
  [[nodiscard]] PclTemplateStatus ReadFormat(char& format, char& width);
  [[nodiscard]] PclTemplateStatus WriteNumber(int32_t value, float floating, char format, char width);
  void WriteDecimal(int32_t value, char width);
  void WriteFixed(float value, char width);
  [[nodiscard]] PclTemplateStatus WriteEncoded(float value, char width);
  void WriteBinary(int32_t value, char width, bool bigEndian);
  void SkipTo(char marker);
  void PutByte(uint8_t byte);
  void PutText(std::string_view text);
  [[nodiscard]] PclTemplateStatus Push(float value);
  [[nodiscard]] PclTemplateStatus Pop(float& value);
  [[nodiscard]] bool AtEnd() const { return cursor_ >= text_.size() || text_[cursor_] == '\0'; }

  std::string_view text_;
  size_t cursor_ = 0;
  XLStream* stream_ = nullptr;
  std::array<int32_t, kRegisterCount> registers_{};
  std::array<float, kStackSize> stack_{};
  size_t depth_ = 0;
  std::array<uint8_t, kMaxOutput> output_{};
  size_t count_ = 0;
  bool overflowed_ = false;
};
