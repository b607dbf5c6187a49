/*
 * Reaches the registry agent by window message and stores two composites of descriptors. The
 * connection is the pair of window and message: Supports and SendRequest set it up on demand
 * through Connect, and Disconnect clears it. Both composites are non-null from construction on,
 * and the comparing and copying code relies on that.
 */
#include "settings/agent/GNRAProvider.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "platform/system/LastError.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"
#include "settings/agent/GNRASession.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNRAProvider>, GNRAProvider::kClassId,
                                       "GNRAProvider");

// The caller owns the copy. The cast relies on DeepCopy returning an object of the composite's own
// class.
std::unique_ptr<MPersistentComposite> DeepCopyOf(const MPersistentComposite& composite) {
  return std::unique_ptr<MPersistentComposite>(static_cast<MPersistentComposite*>(composite.DeepCopy()));
}

// Reads one stored composite, or none: the nil object keeps an empty composite.
template <class Medium>
bool ReadComposite(Medium& medium, std::unique_ptr<MPersistentComposite>& composite) {
  std::unique_ptr<MPersistentComposite> read;
  if (!model::RestoreOptionalOwnedObject(medium, read)) return false;
  // A null pointer must not get through here, since IsEquivalentTo and the copy constructor
  // dereference the composites without a test.
  composite = read ? std::move(read) : std::make_unique<MPersistentComposite>();
  return true;
}

}  // namespace

GNRAProvider::GNRAProvider()
    : first_(std::make_unique<MPersistentComposite>()), second_(std::make_unique<MPersistentComposite>()) {}

GNRAProvider::GNRAProvider(const GNRAProvider& other)
    : Persistable(other), first_(DeepCopyOf(*other.first_)), second_(DeepCopyOf(*other.second_)) {}

GNRAProvider::~GNRAProvider() = default;

uint32_t GNRAProvider::StoredSize() const {
  OLSaveTableScope table;
  return GProvider::StoredSize() + model::kWordBytes + model::kWordBytes + model::ReferenceSize(first_.get()) +
         model::ReferenceSize(second_.get());
}

// The connection counts as well: a connected provider differs from its own fresh copy, whose
// window is still null.
bool GNRAProvider::IsEquivalentTo(const MPersistentObject* other) const {
  const auto* provider = dynamic_cast<const GNRAProvider*>(other);
  return provider != nullptr && provider->ClassId() == ClassId() && provider->window_ == window_ &&
         provider->message_ == message_ && first_->IsEquivalentTo(provider->first_.get()) &&
         second_->IsEquivalentTo(provider->second_.get());
}

std::unique_ptr<GDeviceSession> GNRAProvider::OpenSession(GDriver* driver, const OLCString& registeredName, uint32_t,
                                                          const OLWString& portName) {
  // The session keeps this provider as a plain pointer and sends its requests through it, so the
  // provider must outlive the session.
  return std::make_unique<GNRASession>(this, registeredName, driver, portName);
}

// This is more than a query: when unconnected it searches for the agent's window and keeps what it
// finds for the next SendRequest.
bool GNRAProvider::Supports(uint32_t capability) {
  if (capability != kDeviceSession) return false;
  return IsConnected() || Connect();
}

// If the window is not found, the message stays registered but IsConnected is still false, so the
// next call searches again.
bool GNRAProvider::Connect() {
  message_ = RegisterWindowMessageW(kAgentMessage);
  window_ = FindWindowW(kAgentWindowClass, nullptr);
  return IsConnected();
}

// A window that vanished since it was found answers 0 as the agent's success would; the
// error the window manager leaves tells the two apart.
bool GNRAProvider::SendRequest(LPARAM code) {
  if (!IsConnected() && !Connect()) return false;
  // A successful SendMessageW need not reset the last error, so an old invalid-handle error would
  // make a good answer look like a failure.
  SetLastError(ERROR_SUCCESS);
  // This call blocks until the agent's window procedure has handled the message.
  const LRESULT answer = SendMessageW(window_, message_, kRequestKind, code);
  return answer == 0 && GetLastError() != ERROR_INVALID_WINDOW_HANDLE;
}

void GNRAProvider::Disconnect() {
  window_ = nullptr;
  message_ = 0;
}

template <class Medium>
void GNRAProvider::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, first_.get());
  model::WriteObject(medium, second_.get());
}

// The agent is looked up again after a restore.
template <class Medium>
void GNRAProvider::RestoreOwnPart(Medium& medium) {
  std::unique_ptr<MPersistentComposite> first;
  std::unique_ptr<MPersistentComposite> second;
  // Reading into locals first means that a wrong version or an unreadable second composite leaves
  // both members and the connection as they were.
  if (!model::ReadVersion(medium, kVersion) || !ReadComposite(medium, first) || !ReadComposite(medium, second)) return;
  first_ = std::move(first);
  second_ = std::move(second);
  Disconnect();
}

template class PersistablePart<GNRAProvider, GProvider>;
