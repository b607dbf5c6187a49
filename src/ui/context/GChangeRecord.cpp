/*
 * Deep-copies the attribute so that later replacement cannot alter it; the destructor is defined
 * here, where the saved type is complete.
 */
#include "ui/context/GChangeRecord.h"

#include "model/core/MPersistentObject.h"

GChangeRecord::GChangeRecord(const MPersistentObject& attribute, GAttributePath path)
    : saved_(attribute.DeepCopy()), path_(std::move(path)) {}

GChangeRecord::~GChangeRecord() = default;

int32_t GChangeRecord::Id() const { return saved_->Id(); }
