/*
 * Runs the port-name classifier over a table of names that probes letter case, the trailing colon
 * and near misses.
 */
#include "settings/providers/PortNames.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassifyPortName, GivesTheKindOfEachPortName) {
  struct Case {
    const char16_t* name;
    PortKind kind;
  };
  // LPT or COM with one digit matches with or without the colon, while FILE needs it. Other names
  // ending in a colon, even a lone one, give kNamed.
  const Case cases[] = {
      {u"LPT1:", PortKind::kParallel}, {u"lpt2", PortKind::kParallel},  {u"COM2", PortKind::kSerial},
      {u"cOm9:", PortKind::kSerial},   {u"lpt10", PortKind::kOther},    {u"LPTX:", PortKind::kNamed},
      {u"LPT1;", PortKind::kOther},    {u"FILE:", PortKind::kFile},     {u"file:", PortKind::kFile},
      {u"FILE", PortKind::kOther},     {u"NE01:", PortKind::kNamed},    {u"USB001", PortKind::kOther},
      {u"\\\\x", PortKind::kNetwork},  {u"\\\\srv\\lpt1", PortKind::kNetwork}, {u"\\x:", PortKind::kNamed},
      {u"", PortKind::kOther},         {u":", PortKind::kNamed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyPortName(OLWString(c.name)), c.kind) << std::u16string(c.name).size();
  }
}

}  // namespace
