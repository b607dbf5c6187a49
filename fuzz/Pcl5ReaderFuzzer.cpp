// Reads the input with the tests' PCL 5 reader, the first byte choosing the language the
// stream starts in. The reader must stop cleanly on any input: every command it keeps lies
// inside the input, after the one before it and with a length of its own, an error names a
// byte of the input, and a second read gives the same result.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "FuzzSupport.h"
#include "writers/pcl5/GPclTemplate.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace {

fuzz::Bytes Pcl5ReaderSeed(pcl5test::Language start, std::string_view bytes) {
  fuzz::Bytes seed{static_cast<uint8_t>(start == pcl5test::Language::kVector ? 1 : 0)};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return seed;
}

// A stream made by the template interpreter from the writer's own forms.
fuzz::Bytes Pcl5ReaderTemplateSeed(std::string_view text, std::initializer_list<int32_t> registers) {
  GPclTemplate interpreter;
  interpreter.SetTemplate(text);
  interpreter.SetRegisters(registers);
  fuzz::Bytes buffer(GPclTemplate::kMaxOutput);
  const PclTemplateResult result = interpreter.RunToBuffer(buffer);
  buffer.resize(result.status == PclTemplateStatus::kOk ? static_cast<size_t>(result.count) : 0);
  buffer.insert(buffer.begin(), 0);
  return buffer;
}

void WritePcl5ReaderSeeds() {
  using namespace std::string_view_literals;
  using pcl5test::Language;
  fuzz::WriteSeed(Pcl5ReaderTemplateSeed("#1BE#1B&u%fA%A0D#1B*t%fA%A0R#1B&l%fB%A0A", {600, 26}));
  fuzz::WriteSeed(Pcl5ReaderSeed(Language::kPcl, "\x1B(s1p12.5v0s3T\x1B(8UHello\r\n\x0C"sv));
  fuzz::WriteSeed(Pcl5ReaderSeed(Language::kPcl, "\x1B*r1A\x1B*b2m3W\x01\x02\x03\x1B*b0W\x1B*rC"sv));
  fuzz::WriteSeed(Pcl5ReaderSeed(Language::kPcl, "\x1B%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1B\x45"sv));
  fuzz::WriteSeed(Pcl5ReaderSeed(Language::kPcl,
                                 "\x1B%0BINSP1PW0.35PA10,20PDBZ1,2,3,4,5,6PM0PE=<\xD3\xC6;PE\x47\xC2\xBF\xBF;"
                                 "PM2FP0EP\x1B%0A"sv));
  fuzz::WriteSeed(Pcl5ReaderSeed(Language::kVector, "LBHi\x03" "DT@,1;LBab@SM*;CO\"note\";PE7sGe;PE:\xC3>\xC5\xD3\xC6;"sv));
  fuzz::WriteSeed(Pcl5ReaderTemplateSeed("#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%I2",
                                         {1, 8, 0, 600}));
  fuzz::WriteSeed(Pcl5ReaderTemplateSeed("#1B%%0BIWPU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0FT22,%fE%A0CF2#1B%%0A",
                                         {100, 200, 300, 400, 7}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WritePcl5ReaderSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const pcl5test::Language start = (data[0] & 1) != 0 ? pcl5test::Language::kVector : pcl5test::Language::kPcl;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  const pcl5test::Parsed parsed = pcl5test::Parse(bytes, start);
  size_t next = 0;
  for (const pcl5test::Command& command : parsed.commands) {
    if (command.length == 0) fuzz::Report("a command of no bytes");
    if (command.offset < next) fuzz::Report("a command before the end of the one before it");
    if (command.offset + command.length > bytes.size()) fuzz::Report("a command beyond the input");
    next = command.offset + command.length;
  }
  if (!parsed.ok() && parsed.errorOffset > bytes.size()) fuzz::Report("an error beyond the input");
  if (parsed.ok() != parsed.error.empty()) fuzz::Report("an error without its text");
  if (pcl5test::Dump(pcl5test::Parse(bytes, start)) != pcl5test::Dump(parsed)) fuzz::Report("two reads disagree");
  return 0;
}
