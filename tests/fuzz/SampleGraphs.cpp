#include "SampleGraphs.h"

#include <memory>
#include <string>

#include "model/values/GSelectionString.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/lists/OLSlistCollectablesStack.h"

namespace fuzz::test {
namespace {

// A text whose bytes are the same in every run: a new object's serial number counts the
// objects the process made before it.
std::unique_ptr<GSelectionString> Text(const std::string& text, int16_t value, int32_t id) {
  auto made = std::make_unique<GSelectionString>(text.c_str(), value, id);
  made->SetSerialNumber(0);
  return made;
}

}  // namespace

Bytes SharedTextGraph(GraphFormat format) {
  const std::unique_ptr<GSelectionString> text = Text("shared", 7, 11);
  OLSlistCollectables inner;
  inner.Append(text.get());
  OLSlistCollectables outer;
  outer.Append(&inner);
  outer.Append(text.get());
  return SavedGraph(format, &outer);
}

Bytes FiftiethObjectAgainGraph(GraphFormat format) {
  std::vector<std::unique_ptr<GSelectionString>> texts;
  OLSlistCollectables list;
  for (int i = 0; i < 60; ++i) {
    texts.push_back(Text("t" + std::to_string(i), static_cast<int16_t>(i), i));
    list.Append(texts.back().get());
  }
  list.Append(texts[48].get());  // the list is object 1, so the 49th text is object 50
  return SavedGraph(format, &list);
}

Bytes StackGraph(GraphFormat format) {
  const std::unique_ptr<GSelectionString> text = Text("stacked", 3, 5);
  OLSlistCollectablesStack stack;
  stack.Push(text.get());
  return SavedGraph(format, &stack);
}

std::vector<uint16_t> ClassIds(const GraphMarks& marks) {
  std::vector<uint16_t> ids;
  for (const GraphFrame& frame : marks.Frames()) ids.push_back(frame.classId);
  return ids;
}

}  // namespace fuzz::test
