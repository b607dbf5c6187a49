/*
 * Runs whole updates: the session writes its questions as registry values of the printer, asks the
 * agent to answer them, and carries the answers into the device configuration. A test sets the
 * agent's options or behaviour, starts it, calls Update, and checks the result code and the
 * attributes. AutoConfigState shows how far an update came: 0 if a request failed, 1 if the
 * requests went through but the update ended early, 2 if it finished.
 */
#include "settings/agent/GNRASession.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/registry/RegistryApi.h"
#include "settings/agent/AgentTestSupport.h"
#include "settings/providers/GProviderRegistry.h"

namespace nra::test {
namespace {

using Agent = agentsim::RegistryAgent;

std::vector<std::string> Texts(MPersistentObject& list) {
  std::vector<std::string> texts;
  std::unique_ptr<MCountedPtrIterator> items(list.NewIterator());
  // The iterator stands before the first item until Advance is called, so an empty list gives an
  // empty result. An item of another type becomes a marker text, which then shows up in the
  // comparison.
  while (items->Advance()) {
    auto* text = dynamic_cast<GStringAttribute*>(items->Current());
    texts.emplace_back(text == nullptr ? "<not text>" : std::string(text->Value().Data(), text->Value().Length()));
  }
  return texts;
}

TEST_F(AgentTest, AnsweredQuestionsUpdateTheDeviceConfiguration) {
  ASSERT_TRUE(agent_.Start());
  EXPECT_EQ(Update(true), GNRASession::kDone);
  MPersistentObject& device = DeviceOf(*configuration_);
  EXPECT_EQ(ValueOf(device, attr::kInstalledMemory), 64);  // 65536 KB
  EXPECT_EQ(ValueOf(device, attr::kDriverWorkSpaceSetting), 19);  // 200000 bytes, truncated
  EXPECT_EQ(ValueOf(device, attr::kDuplexUnitInstalled), 1);
  EXPECT_EQ(ValueOf(device, attr::kMopierInstalled), 1);
  EXPECT_EQ(ValueOf(device, attr::kAutoConfigItem980), 1);
  EXPECT_EQ(ValueOf(device, attr::kHardDiskInstalled), 1);  // one of the two disks is a hard disk
  EXPECT_EQ(ValueOf(device, attr::kJobRetentionAvailable), 1);
  EXPECT_EQ(ValueOf(device, attr::kScannerInstalled), 1);
  EXPECT_EQ(TextOf(device, attr::kDetectedModelName), OLCString("Z410"));
  // The names arrive in the order of their indexes.
  EXPECT_EQ(Texts(*device.FindById(attr::kMediaTypeList)), (std::vector<std::string>{"Plain", "Glossy", "Labels"}));
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 2);
  // Two rounds of "ready", "answer": the second asks the devices' options.
  EXPECT_EQ(agent_.Requests(), (std::vector<LPARAM>{6, 1, 6, 1}));
  // The request flag is back at 0 after a finished update, just as it is after a failed one.
  EXPECT_EQ(StoredDword(u"KzrdbUpdateRequest"), 0u);
}

TEST_F(AgentTest, TheSessionNamesTheAgentAndAsksInUtf16WithoutTerminator) {
  // The agent is never started in this test. The constructor alone writes the agent's name and the
  // flag checked next.
  GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
  DWORD type = 0;
  // Only the part of the registered name before the space is stored, two bytes for each character
  // with the low byte first: RUZUR makes 10 bytes.
  EXPECT_EQ(StoredBytes(u"RegistryAgentName", &type), (std::vector<uint8_t>{'R', 0, 'U', 0, 'Z', 0, 'U', 0, 'R', 0}));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(StoredDword(u"KzrdbUpdateRequest"), 0u);
  EXPECT_FALSE(session.HasModelName());
  // The questions of an update: a text placeholder is one space, a number 6400.
  EXPECT_EQ(session.Update(configuration_.get(), 0), GNRASession::kRequestFailed);
  EXPECT_EQ(StoredBytes(u"MODEL_NAME", &type), (std::vector<uint8_t>{' ', 0}));
  EXPECT_EQ(StoredDword(u"hrMemorySize"), 6400u);
  EXPECT_EQ(StoredBytes(u"PHD2-DEVICE-MEMORY", &type), std::vector<uint8_t>{});
  EXPECT_EQ(type, REG_BINARY);
}

TEST_F(AgentTest, AModelNameReportedBeforeIsTheSessionsAndThePlaceholderIsNone) {
  // The stored text ends with a two-byte terminator, which does not become part of the session's
  // model name. It has to be stored before the session is made, because the session has the name
  // without any update.
  Store(u"MODEL_NAME", REG_SZ, {'Z', 0, '4', 0, '1', 0, '0', 0, 0, 0});
  {
    GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
    EXPECT_TRUE(session.HasModelName());
    EXPECT_EQ(session.ModelName(), OLCString("Z410"));
  }
  // A single space is the question itself, so a value nobody has answered must not pass for a
  // model name.
  Store(u"MODEL_NAME", REG_SZ, {' ', 0});
  GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
  EXPECT_FALSE(session.HasModelName());
}

TEST_F(AgentTest, MopierModesThreeToFiveMeanAMopier) {
  ASSERT_TRUE(agent_.Start());
  // Modes 2 and 6 lie just outside the range on either side. All cases share one configuration, so
  // the 0 for mode 6 also shows that an earlier 1 is taken back.
  const std::pair<uint32_t, int16_t> cases[] = {{2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {0, 0}};
  for (auto [mode, installed] : cases) {
    agentsim::InstalledOptions options = FullOptions();
    options.mopierMode = mode;
    agent_.Serve(kPrinter, options);
    EXPECT_EQ(Update(), GNRASession::kDone);
    EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kMopierInstalled), installed) << mode;
  }
}

TEST_F(AgentTest, AnUnknownModelIsRefusedOnlyWhenTheModelIsChecked) {
  ASSERT_TRUE(agent_.Start());
  agentsim::InstalledOptions options = FullOptions();
  options.modelName = "Y999";
  agent_.Serve(kPrinter, options);
  // The model is checked before anything else is taken over, so a refusal leaves the rest of the
  // device configuration as it was.
  EXPECT_EQ(Update(true), GNRASession::kUnknownModel);
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 1);
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kInstalledMemory), 32);  // the children did not run
  EXPECT_EQ(TextOf(DeviceOf(*configuration_), attr::kDetectedModelName), OLCString(""));

  // Without known model names every checked model is unknown; unchecked any model goes.
  delete DeviceOf(*configuration_).RemoveById(attr::kKnownModelNames);
  // Apart from case this is the known Z410, so the refusal that follows comes from the missing
  // list alone.
  options.modelName = "z410";
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(true), GNRASession::kUnknownModel);
  EXPECT_EQ(Update(false), GNRASession::kDone);
  // The detected name is kept as the agent spelled it.
  EXPECT_EQ(TextOf(DeviceOf(*configuration_), attr::kDetectedModelName), OLCString("z410"));
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 2);
}

TEST_F(AgentTest, TheModelNameIsComparedWithoutRegardToCase) {
  ASSERT_TRUE(agent_.Start());
  agentsim::InstalledOptions options = FullOptions();
  // Both letters differ in case from the known Z410c.
  options.modelName = "z410C";
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(true), GNRASession::kDone);
}

TEST_F(AgentTest, WithoutADeviceConfigurationTheAgentIsNotAsked) {
  ASSERT_TRUE(agent_.Start());
  // The device configuration is looked for before any request is sent, which is why the agent's
  // list stays empty.
  delete configuration_->RemoveById(attr::kDeviceConfiguration);
  EXPECT_EQ(Update(), GNRASession::kValueFailed);
  EXPECT_TRUE(agent_.Requests().empty());
  GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
  // No configuration at all gives the same result as one without a device part.
  EXPECT_EQ(session.Update(nullptr, 0), GNRASession::kValueFailed);
}

TEST_F(AgentTest, MediaNamesAreReadOnlyWhereTheMaskSaysTheyAreValid) {
  ASSERT_TRUE(agent_.Start());
  struct Case {
    std::optional<uint32_t> mask;
    std::vector<std::string> names;
  };
  // Mask 5 is binary 101, so bits 0 and 2 admit names 1 and 3. A mask of 0 is an answer and admits
  // no name, whereas a missing answer admits them all.
  const Case cases[] = {
      {5, {"Plain", "Labels"}},
      {std::nullopt, {"Plain", "Glossy", "Labels"}},  // unanswered: every name
      {0, {}},
  };
  for (const Case& c : cases) {
    agentsim::InstalledOptions options = FullOptions();
    options.mediaNamesMask = c.mask;
    agent_.Serve(kPrinter, options);
    EXPECT_EQ(Update(), GNRASession::kDone);
    // The cases share one configuration, so this also shows that each update replaces the list
    // instead of adding to it.
    EXPECT_EQ(Texts(*DeviceOf(*configuration_).FindById(attr::kMediaTypeList)), c.names);
  }
}

// The mask has 32 bits: names numbered past 32 (or below 1) are never valid through it,
// and no shift is made by 32 or more.
TEST_F(AgentTest, MediaNamesPastTheMasksBitsAreNotValid) {
  ASSERT_TRUE(agent_.Start());
  // The indexes run across the end of the mask, from 30 to 40.
  SetRange(DeviceOf(*configuration_), attr::kMediaNameIndexRange, 30, 40);
  agentsim::InstalledOptions options = FullOptions();
  // With every bit set, a name can only be left out because it has no bit. Name 32 uses bit 31,
  // the highest, and names 33 to 40 are served but find none.
  options.mediaNamesMask = 0xFFFFFFFFu;
  for (int32_t index = 30; index <= 40; ++index) options.mediaNames[index] = "M" + std::to_string(index);
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(Texts(*DeviceOf(*configuration_).FindById(attr::kMediaTypeList)),
            (std::vector<std::string>{"M30", "M31", "M32"}));
}

TEST_F(AgentTest, MemoryBeyondSixteenBitsIsCappedNotWrapped) {
  ASSERT_TRUE(agent_.Start());
  agentsim::InstalledOptions options = FullOptions();
  // 64 * 1024 * 1024 KB divided by 1024 gives 65536 MB, so the attribute ends at 32767, the most a
  // signed 16-bit value holds.
  options.memoryKilobytes = 64u * 1024 * 1024;  // 65536 MB: cut to 16 bits it would be 0
  options.availableMemoryBytes = 0xFFFFFFFFu;
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kInstalledMemory), 32767);
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kDriverWorkSpaceSetting), 64);  // clamped into the range
}

TEST_F(AgentTest, UnansweredQuestionsLeaveValuesExceptThePresenceOnes) {
  ASSERT_TRUE(agent_.Start());
  agentsim::InstalledOptions options;
  // The model name is still answered, because an update without one ends before it reaches the
  // other values.
  options.modelName = "Z410";
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  MPersistentObject& device = DeviceOf(*configuration_);
  // These three keep the values MakeConfiguration gave them: 32, 16 and 5.
  EXPECT_EQ(ValueOf(device, attr::kInstalledMemory), 32);
  EXPECT_EQ(ValueOf(device, attr::kDriverWorkSpaceSetting), 16);
  EXPECT_EQ(ValueOf(device, attr::kJobRetentionAvailable), 5);
  for (int32_t id : {attr::kDuplexUnitInstalled, attr::kMopierInstalled, attr::kAutoConfigItem980,
                     attr::kHardDiskInstalled, attr::kScannerInstalled}) {
    // For a presence item no answer means not installed, so the initial 7 becomes 0.
    EXPECT_EQ(ValueOf(device, id), 0) << id;
  }
}

TEST_F(AgentTest, AnAgentThatIsNotRunningFailsTheRequestAndClearsTheFlag) {
  agent_.SetBehaviour(Agent::Behaviour::kNotRunning);
  ASSERT_TRUE(agent_.Start());
  // Start succeeds, but with this behaviour the provider finds no agent it could open a session
  // with.
  EXPECT_FALSE(provider_.Supports(GProvider::kDeviceSession));
  EXPECT_EQ(Update(), GNRASession::kRequestFailed);
  EXPECT_EQ(StoredDword(u"KzrdbUpdateRequest"), 0u);
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 0);
  // The flag keeps its 7 because the update never got to the answers; an unanswered question would
  // have made it 0.
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kDuplexUnitInstalled), 7);
}

TEST_F(AgentTest, ARefusedFirstRequestIsNotFollowedByTheSecond) {
  agent_.SetBehaviour(Agent::Behaviour::kRefuses);
  ASSERT_TRUE(agent_.Start());
  EXPECT_EQ(Update(), GNRASession::kRequestFailed);
  // A full round sends 6 and then 1; after the refusal of 6 nothing more is sent.
  EXPECT_EQ(agent_.Requests(), std::vector<LPARAM>{6});
  EXPECT_EQ(StoredDword(u"KzrdbUpdateRequest"), 0u);
  // The refusal also drops the connection, so a later request has to connect again.
  EXPECT_FALSE(provider_.IsConnected());
}

TEST_F(AgentTest, AnAgentThatAnswersNothingLeavesTheConfiguration) {
  agent_.SetBehaviour(Agent::Behaviour::kAnswersNothing);
  ASSERT_TRUE(agent_.Start());
  EXPECT_EQ(Update(), GNRASession::kValueFailed);  // no model name
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 1);
  // The missing model name ends the update before the presence items, so this one is not set to 0.
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kDuplexUnitInstalled), 7);
}

TEST_F(AgentTest, AnswersThatComeLateAreNotTaken) {
  agent_.SetBehaviour(Agent::Behaviour::kAnswersLate);
  ASSERT_TRUE(agent_.Start());
  // An answer that is not there when the request returns counts as none, so the update ends for
  // want of a model name.
  EXPECT_EQ(Update(), GNRASession::kValueFailed);
  agent_.ReleaseLateAnswers();
  // The late value reaches the registry after the session has gone, so the installed memory keeps
  // its 32.
  EXPECT_EQ(StoredDword(u"hrMemorySize"), 65536u);  // the answer landed after the update
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), attr::kInstalledMemory), 32);
  EXPECT_EQ(ValueOf(*configuration_, attr::kAutoConfigState), 1);
}

// Whatever the agent writes, the update ends with a result code and every value stays a
// value of its attribute.
TEST_F(AgentTest, GarbageAnswersNeverCrashTheUpdate) {
  agent_.SetBehaviour(Agent::Behaviour::kAnswersGarbage);
  ASSERT_TRUE(agent_.Start());
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    agent_.SetGarbageSeed(seed);
    // Each seed gets a fresh configuration, so nothing left by one run can hide or cause a failure
    // in the next.
    configuration_ = MakeConfiguration();
    // Even seeds check the model and odd seeds do not, so the garbage meets both paths.
    const uint16_t result = Update(seed % 2 == 0);
    EXPECT_TRUE(result == GNRASession::kDone || result == GNRASession::kValueFailed ||
                result == GNRASession::kUnknownModel || result == GNRASession::kRequestFailed)
        << seed << ": " << result;
    // This item has a range, 0 to 64, which must hold whatever number the agent wrote.
    const int16_t workSpace = ValueOf(DeviceOf(*configuration_), attr::kDriverWorkSpaceSetting);
    EXPECT_TRUE(workSpace >= 0 && workSpace <= 64) << seed;
  }
}

TEST_F(AgentTest, TheRegisteredProviderTellsWhetherTheAgentRunsAndOpensSessions) {
  GProviderRegistry registry;
  ASSERT_EQ(registry.Register(&provider_, "RUZUR 1.0"), 0);
  // Registering is not enough to be counted: the agent has to be running. Once it is, the count
  // becomes 1 without registering again.
  EXPECT_EQ(registry.CountProviders(GProvider::kDeviceSession), 0);
  ASSERT_TRUE(agent_.Start());
  EXPECT_EQ(registry.CountProviders(GProvider::kDeviceSession), 1);
  // One more bit in the request makes the provider decline, although it supports the session part.
  EXPECT_FALSE(provider_.Supports(GProvider::kDeviceSession | 1));
  std::unique_ptr<GDeviceSession> session = registry.OpenSession(driver_.get(), u"NE01:", GProvider::kDeviceSession);
  ASSERT_NE(session, nullptr);
  // The cast relies on this provider being the only one registered. The session keeps the full
  // registered name, version included, while only its first word is stored for the agent.
  EXPECT_EQ(static_cast<GNRASession&>(*session).RegisteredName(), OLCString("RUZUR 1.0"));
  EXPECT_EQ(session->Driver(), driver_.get());
  EXPECT_EQ(session->Update(configuration_.get(), 1), GNRASession::kDone);
  EXPECT_EQ(registry.Unregister("RUZUR 1.0"), 0);
}

// A window that went away since it was found answers 0 through the window manager, as a
// successful agent would; the request must still fail.
TEST_F(AgentTest, ARequestToAVanishedAgentFails) {
  ASSERT_TRUE(agent_.Start());
  ASSERT_TRUE(provider_.Connect());
  // Stopping only now leaves the provider connected to a window that no longer exists.
  agent_.Stop();
  EXPECT_FALSE(provider_.SendRequest(GNRAProvider::kPrepareCode));
}

}  // namespace
}  // namespace nra::test
