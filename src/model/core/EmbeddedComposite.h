#pragma once

#include "model/core/EmbeddedPart.h"
#include "model/core/MPersistentComposite.h"

// A persistent composite that lives as a member of another object. It is stored and
// restored as a plain composite; a stored reference that names it as anyone's child is
// refused.
class EmbeddedComposite : public MPersistentComposite, public EmbeddedPart {
 public:
  EmbeddedComposite() { MarkEmbedded(); }
  EmbeddedComposite(const EmbeddedComposite& other) : MPersistentComposite(other), EmbeddedPart() {
    MarkEmbedded();
  }
  EmbeddedComposite& operator=(const EmbeddedComposite& other) = default;
};
