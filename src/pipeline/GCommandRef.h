#pragma once

class GCommand;

// A one-word counted holder of a command. Commands travel between peripherals as plain
// pointers and are taken into such holders; assigning takes a reference on the new
// command and releases the old one (deleting it at its last reference).
class GCommandRef {
 public:
  constexpr GCommandRef() = default;
  explicit GCommandRef(GCommand* command);
  GCommandRef(const GCommandRef& other);
  GCommandRef(GCommandRef&& other) noexcept : command_(other.command_) { other.command_ = nullptr; }
  GCommandRef& operator=(const GCommandRef& other);
  GCommandRef& operator=(GCommandRef&& other) noexcept;
  GCommandRef& operator=(GCommand* command);
  ~GCommandRef();

  // Empties the holder and hands the command back without deleting it. When this holder
  // was its last owner the command is left unheld, so that the caller can take it into
  // a holder of its own (or delete it).
  [[nodiscard]] GCommand* ReleaseWithoutDelete();

  GCommand* Get() const { return command_; }
  GCommand* operator->() const { return command_; }
  explicit operator bool() const { return command_ != nullptr; }

 private:
  GCommand* command_ = nullptr;
};

static_assert(sizeof(GCommandRef) == sizeof(void*), "a command reference is one word");
