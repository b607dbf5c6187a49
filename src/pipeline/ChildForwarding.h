/*
 * Lets a model object answer child operations from a composite it holds. Each call goes through
 * the virtual ForwardedChildren to the composite the derived class names, and the result comes
 * back as the composite gave it. The template keeps no state of its own, so searches, removals,
 * counts and iterators agree as long as that function keeps naming the same composite.
 */
#pragma once

#include <cstdint>

#include "model/core/MPersistentComposite.h"

class MCountedPtrIterator;

// The child operations of a model object that keeps its children in a composite of its
// own: each one is handed to that composite unchanged. The class over it names the
// composite (ForwardedChildren) and overrides what it does differently (adding,
// removing).
template <class Base>
class ChildForwarding : public Base {
 public:
  using Base::Base;

  // Adding is not forwarded here. A derived class has to put new children into the same composite,
  // or the removals, searches and counts below will not see them.
  MPersistentObject* Remove(const MPersistentObject* object) override { return ForwardedChildren().Remove(object); }
  MPersistentObject* RemoveById(const int32_t& id) override { return ForwardedChildren().RemoveById(id); }
  MPersistentObject* RemoveByClassId(const uint16_t& classId) override {
    return ForwardedChildren().RemoveByClassId(classId);
  }
  [[nodiscard]] bool ReplaceById(const int32_t& id, const MPersistentObject* replacement) override {
    return ForwardedChildren().ReplaceById(id, replacement);
  }
  [[nodiscard]] bool ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) override {
    return ForwardedChildren().ReplaceByClassId(classId, replacement);
  }
  [[nodiscard]] bool Replace(const MPersistentObject* object, const MPersistentObject* replacement) override {
    return ForwardedChildren().Replace(object, replacement);
  }
  [[nodiscard]] bool ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) override {
    return ForwardedChildren().ReplaceDerivedFrom(classId, replacement);
  }
  void RemoveAll() override { ForwardedChildren().RemoveAll(); }
  MPersistentObject* FindById(const int32_t& id) override { return ForwardedChildren().FindById(id); }
  MPersistentObject* FindByClassId(const uint16_t& classId) override {
    return ForwardedChildren().FindByClassId(classId);
  }
  MPersistentObject* FindEquivalent(const MPersistentObject* object) override {
    return ForwardedChildren().FindEquivalent(object);
  }
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override {
    return ForwardedChildren().FindDerivedFrom(classId);
  }
  MPersistentObject* CollectByClassId(const uint16_t& classId, MPersistentObject* target) override {
    return ForwardedChildren().CollectByClassId(classId, target);
  }
  MPersistentObject* CollectById(const int32_t& id, MPersistentObject* target) override {
    return ForwardedChildren().CollectById(id, target);
  }
  // The collection is handed straight to the caller and no pointer to it is kept here, so a
  // dropped result cannot be reached again through this object.
  [[nodiscard]] MPersistentObject* NewCollectionById(const int32_t& id) override {
    return ForwardedChildren().NewCollectionById(id);
  }
  [[nodiscard]] MPersistentObject* NewCollectionByClassId(const uint16_t& classId) override {
    return ForwardedChildren().NewCollectionByClassId(classId);
  }
  MPersistentObject* CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) override {
    return ForwardedChildren().CollectDerivedFrom(classId, target);
  }
  [[nodiscard]] MPersistentObject* NewCollectionDerivedFrom(const uint16_t& classId) override {
    return ForwardedChildren().NewCollectionDerivedFrom(classId);
  }
  // Gives out the inner composite, not this object. Changes made through the returned pointer go
  // straight to the composite and bypass whatever the derived class overrides.
  MPersistentObject* AsComposite() override { return &ForwardedChildren(); }
  // The const operations use the const overload below, so both overloads must name the same
  // composite; otherwise the counts would not match what the searches find.
  int32_t Count() const override { return ForwardedChildren().Count(); }
  int32_t NodeCount() const override { return ForwardedChildren().NodeCount(); }
  [[nodiscard]] MCountedPtrIterator* NewIterator() override { return ForwardedChildren().NewIterator(); }

 protected:
  // Returns a reference, so a composite must exist whenever a child operation can be called. Being
  // pure here, it must not be reached while this class's own constructor or destructor runs, when
  // the derived override is not in place.
  virtual MPersistentComposite& ForwardedChildren() = 0;
  virtual const MPersistentComposite& ForwardedChildren() const = 0;
};
