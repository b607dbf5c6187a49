#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A reader of PCL XL streams (little-endian binding) written for the tests from the
// format's public definition, sharing nothing with the library under test: it splits a
// stream into its header line and operators with their attributes and embedded data,
// checks the session and page nesting and that no byte is left over, and prints a
// stream one operator a line.
namespace xltest {

struct Value {
  enum class Shape { kScalar, kXY, kBox, kArray };
  Shape shape = Shape::kScalar;
  std::string type;  // ub, u16, u32, s16, s32, r
  std::vector<double> numbers;
};

struct Attribute {
  uint16_t id = 0;
  Value value;
};

struct Operation {
  uint8_t op = 0;
  std::vector<Attribute> attributes;
  bool hasData = false;
  std::vector<uint8_t> data;  // the embedded data (or the raw vendor data)
  size_t offset = 0;          // of the operator byte

  const Attribute* Find(uint16_t id) const;
  // The attribute's first number; dies in the test when it is missing.
  double Number(uint16_t id) const;
};

struct Parsed {
  std::string header;  // the header line without its line feed
  std::vector<Operation> operations;
  std::string error;  // empty when the stream is well formed
  bool ok() const { return error.empty(); }
};

// Parses a whole stream. withHeader: the stream starts with the header line.
Parsed Parse(const std::vector<uint8_t>& bytes, bool withHeader = true);
// One operator a line: "Name Attr=type(values) ... [data n]".
std::string Dump(const Parsed& parsed);
std::string Dump(const std::vector<uint8_t>& bytes, bool withHeader = true);
std::string OperatorName(uint8_t op);
std::string AttributeName(uint16_t id);
// The operator names of a parse, in order.
std::vector<std::string> OperatorNames(const Parsed& parsed);
// The order a job prints the sample document's pages in: each sheet "[" the page numbers
// its text shows ("Page n of m"), a "W" where it shows `watermark` (when not empty), "]" and
// its page copies.
std::string SheetOrder(const Parsed& parsed, const std::u16string& watermark = {});

}  // namespace xltest
