/*
 * Resets the simulated machine around each test and turns unscripted message boxes into test
 * failures.
 */
#include "support/WorldTest.h"

#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace plat::test {

void WorldTest::SetUp() {
  World::Reset();
  MessageBoxLog::SetUnscriptedHandler([](const MessageBoxRecord& box) {
    ADD_FAILURE() << "unexpected message box \"" << ToUtf8(box.caption) << "\": "
                  << ToUtf8(box.text);
    // The box still gets an answer, so the code under test runs on after the failure.
    return MessageBoxLog::DefaultButton(box.type);
  });
}

void WorldTest::TearDown() {
  MessageBoxLog::SetUnscriptedHandler(nullptr);
  World::Reset();
}

}  // namespace plat::test
