#pragma once

#include "pipeline/services/GLock.h"

// Holds a GLock for the lifetime of the scope. A lock that cannot be taken or released
// is a programming error: fatal error 301 or 302 of severity 2, naming the place of the
// scope.
class GLockScope {
 public:
  GLockScope(GLock& lock, const char* file, int line);
  GLockScope(const GLockScope&) = delete;
  GLockScope& operator=(const GLockScope&) = delete;
  ~GLockScope();

 private:
  GLock& lock_;
  const char* file_;
  int line_;
};
