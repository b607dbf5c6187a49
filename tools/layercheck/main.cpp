// layercheck <table> <source root>: reports every include under the source root that the
// layer table forbids. Exits 0 when there is none, 1 when there are some, 2 when the
// table or the root cannot be read.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "IncludeChecker.h"
#include "LayerTable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layercheck <table> <source root>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "layercheck: cannot open " << argv[1] << '\n';
    return 2;
  }
  std::string error;
  const std::optional<LayerTable> table = LayerTable::Parse(in, error);
  if (!table) {
    std::cerr << "layercheck: " << argv[1] << ": " << error << '\n';
    return 2;
  }
  if (!std::filesystem::is_directory(argv[2])) {
    std::cerr << "layercheck: no folder " << argv[2] << '\n';
    return 2;
  }
  IncludeChecker checker(*table, std::cout);
  const int found = checker.CheckTree(argv[2]);
  if (found > 0) {
    std::cout << found << " include(s) break the layering of " << std::filesystem::path(argv[1]).filename().string()
              << '\n';
  }
  return found == 0 ? 0 : 1;
}
