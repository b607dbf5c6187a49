// Feeds arbitrary bytes to the host tool's reader of the installation medium's catalogue, as
// an install reads the catalogue of each folder of its medium. The catalogue is refused (a
// HostFailure naming a line) or read whole. A catalogue read is one the format writes: its
// entries, written again in their order under the heading and closed by the digest of the
// lines, give back the input byte for byte; each name keeps to the format's characters and
// finds its own entry, letter case ignored. A refusal's reason shows the input's bytes on one
// line, cut short. Any other exception is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "HostFailure.h"
#include "HostRefusal.h"
#include "MediumCatalogue.h"
#include "Sha256.h"

namespace {

std::span<const uint8_t> TextBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The catalogue the build writes for files of these names and contents.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string text = "# Z410 medium catalogue 1\n";
  for (const auto& [name, content] : files) text += Sha256::Hex(Sha256::Of(TextBytes(content))) + "  " + name + "\n";
  return text + "# end " + Sha256::Hex(Sha256::Of(TextBytes(text))) + "\n";
}

void WriteSeeds() {
  const std::string catalogues[] = {
      Catalogue({}),
      Catalogue({{"Z410JOB.DLL", "job"}, {"Z410RES.DLL", "resources"}, {"Z410UI.DLL", "module"}}),
      Catalogue({{"z410.gpd", "model"}, {"z410c.gpd", "colour"}}),
      Catalogue({{"Z410UI.DLL", "one"}, {"z410ui.dll", "two"}}),
      Catalogue({{std::string(255, 'n'), "long"}, {"~!#$%&'()*+-.;=@[]^_`{|}", "marks"}}),
      Catalogue({{"Z410UI.DLL", "module"}}).substr(0, 60),
      Catalogue({{"Z410UI.DLL", "module"}}) + "\n",
      "# Z410 medium catalogue 1\r\n",
  };
  for (const std::string& catalogue : catalogues) fuzz::WriteSeed(fuzz::Bytes(catalogue.begin(), catalogue.end()));
}

bool IsCatalogueName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (const char c : name) {
    if (c <= ' ' || c >= 0x7F || c == '/' || c == '\\' || c == ',') return false;
  }
  return true;
}

void CheckCatalogue(const MediumCatalogue& catalogue, std::span<const uint8_t> input) {
  std::string text = "# Z410 medium catalogue 1\n";
  for (const MediumCatalogue::Entry& entry : catalogue.Entries()) {
    if (!IsCatalogueName(entry.name)) fuzz::Report("a catalogue keeps a name the format does not allow");
    std::string shouted = entry.name;
    for (char& c : shouted) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (catalogue.Find(shouted) != &entry) fuzz::Report("a catalogue's name does not find its own entry");
    text += Sha256::Hex(entry.digest) + "  " + entry.name + "\n";
  }
  text += "# end " + Sha256::Hex(Sha256::Of(TextBytes(text))) + "\n";
  if (!std::ranges::equal(TextBytes(text), input)) fuzz::Report("a catalogue read is not the one its entries write");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  try {
    CheckCatalogue(MediumCatalogue::Parse(input, "input"), input);
  } catch (const HostFailure& failure) {
    fuzz::CheckRefusalReason(failure);
  }
  return 0;
}
